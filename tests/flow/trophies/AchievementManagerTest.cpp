// The trophy set as data, and the manager that completes trophies as the player reaches
// them: every trigger, the win counts, the design unlocks and the promotions.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/packs/PacksManager.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/trophies/AchievementManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using namespace flow;

namespace {

// Feeds the real trophies.json through ParseTrophySet, drives an AchievementManager with triggers
// and pack unlocks, and reads the outcome in three places: the Completed() flags, the integers in
// the settings store and the events that reach a recording analytics component. The manager lives
// in a World, so the tests that use it have one alive before they call Instance() and then Init
// with the store, the packs (or null) and the parsed set. The Trophies fixture holds that wiring,
// and its Boot repeats Init over the same store. Tables of cases feed the parse, one-off and
// win-count tests.
json ShippedSet() {
  std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
  return json::parse(in);
}

// Catches what reaches analytics.
class RecordingAnalytics final : public engine::Component, public services::IAnalyticsSystem {
 public:
  void Init() override {}
  // Flattens an event to "name:type", with "-" when no achievementType came along, so tests can
  // compare whole events as plain strings. The std::get throws if the parameter holds something
  // other than a string, which fails the test.
  void LogEvent(const std::string& name, const services::AnalyticsParameters& p) override {
    std::string type = "-";
    for (const auto& [key, value] : p)
      if (key == "achievementType") type = std::get<std::string>(value);
    events.push_back(name + ":" + type);
  }
  std::vector<std::string> events;
};

// Positions 0, 1 free; 2 and 3 Normal, 4 Premium.
json Catalogue() {
  auto pack = [](int id, const char* type) {
    return json{{"ID", id}, {"PackType", type}, {"CardFacePrice", 100}, {"CardBackPrice", 100}, {"BackgroundPrice", 100}};
  };
  // With the free and premium packs owned from the start, only 2 and 3 are locked. A collection is
  // therefore two unlocks away from complete, which the design tests rely on.
  return {{"packs", {pack(0, "Normal"), pack(1, "Normal"), pack(2, "Normal"), pack(3, "Normal"), pack(4, "Premium")}}};
}

struct Trophies : ::testing::Test {
  engine::World world;
  // Declared before settings and packs because both take it in their initialisers. Members are
  // built in declaration order and destroyed in reverse, so the store outlives the two that use
  // it.
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  economy::PacksManager packs{store};
  // Not owned: the component belongs to the game object made in SetUp and lives as long as the
  // world keeps it.
  RecordingAnalytics* analytics = nullptr;
  AchievementManager* manager = nullptr;

  void SetUp() override {
    settings.SetPrivacyPolicySet(true);
    settings.SetPrivacyPolicyAnalyticsIsAgree(true);
    engine::GameObject* obj = world.CreateObject("Analytics");
    // The object stays off while it is put together, so the recorder and _gameSettings are both in
    // place before SetActive(true) switches it on.
    obj->SetActive(false);
    analytics = &obj->AddComponent<RecordingAnalytics>();
    obj->AddComponent<services::AnalyticsManager>()._gameSettings = &settings;
    obj->SetActive(true);
    // The analytics object goes through a step before the manager boots, ahead of the first trophy
    // that could be logged.
    world.Step();
    // A fatal failure here leaves SetUp before Boot, with manager still null. GoogleTest then
    // skips the test body, so nothing dereferences it.
    ASSERT_TRUE(packs.LoadCatalogue(Catalogue()));
    packs.LoadProducts();
    Boot();
  }
  // A fresh manager over the same store, as after a restart.
  void Boot() {
    // Parsed anew on each boot, because Init takes the set by move and nothing is left to hand
    // over a second time.
    auto set = ParseTrophySet(ShippedSet());
    ASSERT_TRUE(set);
    manager = &AchievementManager::Instance();
    manager->Init({&store, &packs}, std::move(*set));
  }
  // Reads each trophy's flag at the time of the call. The sorted set makes comparisons independent
  // of the order of the trophies.
  std::set<std::string> Completed() const {
    std::set<std::string> out;
    for (const auto& t : manager->All())
      if (t->Completed()) out.insert(t->Id);
    return out;
  }
  // Drains the record: a call returns only what was logged since the previous call. That lets a
  // loop check one win or one promotion at a time, and lets a later check prove that nothing more
  // was logged.
  std::vector<std::string> Logged() {
    std::vector<std::string> out = analytics->events;
    analytics->events.clear();
    return out;
  }
};

// Builds a completion as RecordingAnalytics writes it down, for example
// "buy_in_cards_view:vs_wins_1" for the first versus win.
std::string Event(const std::string& id) { return "buy_in_cards_view:" + id; }

// ---- The set as data --------------------------------------------------------------------

TEST(TrophySet, ShippedSetHasEveryKindAndLeagueIndexEqualsRank) {
  auto set = ParseTrophySet(ShippedSet());
  ASSERT_TRUE(set);
  // The size and the kinds are read before Init below moves the set away.
  EXPECT_EQ(set->size(), 23u);
  std::set<TrophyKind> kinds;
  for (const auto& t : *set) kinds.insert(t->Kind());
  EXPECT_EQ(kinds.size(), 10u) << "every kind of trophy is designed";

  engine::World world;
  engine::MemorySettingsStore store;
  auto& m = AchievementManager::Instance();
  // Init takes a null PacksManager; looking up promotions needs no packs.
  m.Init({&store, nullptr}, std::move(*set));
  // Ranks run from 0 to 9. Comparing LeagueRank with the rank asked for catches a lookup that is
  // off by one or that merely follows file order.
  for (int r = 0; r < 10; ++r) {
    const LeaguePromotionAchievement* t = m.GetAchievementForPromotion(r);
    ASSERT_NE(t, nullptr) << r;
    EXPECT_EQ(t->LeagueRank, r);
  }
}

// Each row damages the valid shipped set in one way and names a fragment of the error it expects.
// The rest of the document stays good, so the refusal can be traced to that one change.
struct RefusedCase {
  const char* label;
  std::function<void(json&)> spoil;
  const char* reason;  // part of the error text
};
// GoogleTest finds this by argument lookup and prints the label for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }
class TrophySetRefused : public ::testing::TestWithParam<RefusedCase> {};

// Returns a reference into the document, so callers edit it in place. When no trophy has the kind
// it falls back to the first one, so the "trophies" array must not be empty.
json& First(json& d, const char* kind) {
  for (json& t : d["trophies"])
    if (t["Kind"] == kind) return t;
  return d["trophies"][0];
}

TEST_P(TrophySetRefused, WholeSetRefusedWithTheReason) {
  json doc = ShippedSet();
  GetParam().spoil(doc);
  std::string error;
  EXPECT_FALSE(ParseTrophySet(doc, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The rows mark the limits of a valid set: ID_num and WinCounts start above 0, numbers, keys and
// ranks are unique, and ranks are neither negative nor gapped. Moving one promotion to rank 12
// leaves a hole behind, while rank 1 collides with the promotion already there. The labels become
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TrophySetRefused,
    ::testing::Values(
        RefusedCase{"NoList", [](json& d) { d = json::object(); }, "no \"trophies\""},
        RefusedCase{"UnknownKind", [](json& d) { d["trophies"][0]["Kind"] = "Sometimes"; }, "unknown kind"},
        RefusedCase{"NumberRepeats", [](json& d) { d["trophies"][1]["ID_num"] = d["trophies"][0]["ID_num"]; },
                    "repeats"},
        RefusedCase{"KeyRepeats", [](json& d) { d["trophies"][1]["Id"] = d["trophies"][0]["Id"]; }, "repeats"},
        RefusedCase{"NumberNotPositive", [](json& d) { d["trophies"][0]["ID_num"] = 0; }, "ID_num"},
        RefusedCase{"WinCountMissing", [](json& d) { First(d, "VsWin").erase("WinCounts"); }, "WinCounts"},
        RefusedCase{"WinCountZero", [](json& d) { First(d, "SingleplayerWin")["WinCounts"] = 0; }, "WinCounts"},
        RefusedCase{"SecondOneOff",
                    [](json& d) {
                      // Copied by value, since push_back may reallocate the array that First
                      // points into. The new ID_num and Id keep the repeat checks from firing, so
                      // the second trophy of this kind is what gets refused.
                      json copy = First(d, "AllCardFaces");
                      copy["ID_num"] = 99;
                      copy["Id"] = "faces_again";
                      d["trophies"].push_back(copy);
                    },
                    "a second AllCardFaces"},
        RefusedCase{"LeagueGap", [](json& d) { First(d, "LeaguePromotion")["LeagueRank"] = 12; }, "league ranks"},
        RefusedCase{"LeagueRepeats", [](json& d) { First(d, "LeaguePromotion")["LeagueRank"] = 1; }, "repeats"},
        RefusedCase{"NegativeLeague", [](json& d) { First(d, "LeaguePromotion")["LeagueRank"] = -1; }, "LeagueRank"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(Achievement, CompletedReadsTheStoreAndIsNeverUndone) {
  engine::MemorySettingsStore store;
  Achievement t(TrophyKind::AllLeaguesWin, 13, "all_leagues_win", "ui/trophies/trophy_13");
  // The flag is read from and written to this store under the trophy's Id, so it has to be
  // attached first.
  t.SetStore(&store);
  EXPECT_FALSE(t.Completed());
  store.SetInt("all_leagues_win", 2);  // only 1 means completed
  EXPECT_FALSE(t.Completed());
  t.SetCompleted(true);
  EXPECT_EQ(store.GetInt("all_leagues_win", 0), 1);
  // Completion is one-way through this setter: false is ignored and the stored 1 stays. Only a
  // direct write to the store, as further down, takes it back.
  t.SetCompleted(false);
  EXPECT_TRUE(t.Completed());
  EXPECT_EQ(store.GetInt("all_leagues_win", 0), 1);
  store.SetInt("all_leagues_win", 0);  // another writer: the next get sees it
  EXPECT_FALSE(t.Completed());
}

TEST(AchievementManagerSetup, MissingSetLeavesNoTrophiesAndTriggersDoNothing) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  engine::World world;
  engine::MemorySettingsStore store;
  auto& m = AchievementManager::Instance();
  // With an empty set every trigger has to find no trophy and return. TriggerBuyCardFace must also
  // manage without packs, since the pointer is null.
  m.Init({&store, nullptr}, {});
  m.TriggerFirstSingleplayerGame();
  m.TriggerFirstLose(rules::DrawMode::Single);
  m.TriggerBuyCardFace();
  m.TriggerLeagueWin(0);
  EXPECT_EQ(m.GetAchievementForPromotion(0), nullptr);
  EXPECT_EQ(m.CompletedCount(), 0);
}

// ---- The one-off triggers ------------------------------------------------------------------

struct OneOffCase {
  const char* label;
  std::function<void(AchievementManager&)> trigger;
  // Doubles as the trophy's Id and its key in the store, where 1 means completed.
  const char* id;
};
void PrintTo(const OneOffCase& c, std::ostream* os) { *os << c.label; }
class OneOffTrophies : public Trophies, public ::testing::WithParamInterface<OneOffCase> {};

TEST_P(OneOffTrophies, CompleteOnceAndLogOnceThenStayQuiet) {
  GetParam().trigger(*manager);
  // Comparing the whole set, not just one flag, also catches a trigger that completes a
  // neighbouring trophy.
  EXPECT_EQ(Completed(), std::set<std::string>{GetParam().id});
  // This empties the record, so the last check in the test sees only what the two repeated
  // triggers logged.
  EXPECT_EQ(Logged(), std::vector<std::string>{Event(GetParam().id)});
  EXPECT_EQ(store.GetInt(GetParam().id, 0), 1);

  GetParam().trigger(*manager);
  Boot();  // also after a restart
  GetParam().trigger(*manager);
  EXPECT_EQ(Completed(), std::set<std::string>{GetParam().id});
  EXPECT_TRUE(Logged().empty()) << "a completed trophy is not logged again";
}

// TriggerLeagueWin counts ranks from 0 while the ids count from 1: rank 0 earns league_promotion_1
// and rank 4 earns league_promotion_5.
INSTANTIATE_TEST_SUITE_P(
    Table, OneOffTrophies,
    ::testing::Values(
        OneOffCase{"FirstGame", [](AchievementManager& m) { m.TriggerFirstSingleplayerGame(); }, "first_singleplayer_game"},
        OneOffCase{"FirstLoseDrawOne", [](AchievementManager& m) { m.TriggerFirstLose(rules::DrawMode::Single); },
                   "first_lose_draw_one"},
        OneOffCase{"FirstLoseDrawThree", [](AchievementManager& m) { m.TriggerFirstLose(rules::DrawMode::Triple); },
                   "first_lose_draw_three"},
        OneOffCase{"AllLeagues", [](AchievementManager& m) { m.TriggerWinLastLeague(); }, "all_leagues_win"},
        OneOffCase{"FirstLeague", [](AchievementManager& m) { m.TriggerLeagueWin(0); }, "league_promotion_1"},
        OneOffCase{"LastDesignedLeague", [](AchievementManager& m) { m.TriggerLeagueWin(4); }, "league_promotion_5"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(Trophies, UnknownDrawModeCompletesNoLossTrophy) {
  // A value that is neither Single nor Triple must not fall through to one of the two loss
  // trophies.
  manager->TriggerFirstLose(static_cast<rules::DrawMode>(7));
  EXPECT_TRUE(Completed().empty());
  EXPECT_TRUE(Logged().empty());
}

// ---- Win counts -----------------------------------------------------------------------

struct WinCase {
  const char* label;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*win)(AchievementManager&);
  const char* counterKey;
  std::vector<std::pair<int, const char*>> milestones;  // the win that completes each
};
void PrintTo(const WinCase& c, std::ostream* os) { *os << c.label; }
class WinCounts : public Trophies, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinCounts, CompleteOnExactlyTheirWinAcrossRestarts) {
  const WinCase& c = GetParam();
  // The milestones must be listed in ascending order: back() sets the length of the run and
  // front() the moment of the restart.
  const int last = c.milestones.back().first;
  // Runs five wins past the last milestone, so versus plays 55 and single-player 105. The extra
  // wins show that the counter keeps rising while nothing more is logged.
  for (int win = 1; win <= last + 5; ++win) {
    c.win(*manager);
    std::vector<std::string> expected;
    for (auto [at, id] : c.milestones)
      if (at == win) expected.push_back(Event(id));
    EXPECT_EQ(Logged(), expected) << "win " << win;
    EXPECT_EQ(store.GetInt(c.counterKey, 0), win);
    // Versus restarts after win 2 and single-player after win 11. The first milestone is then done
    // and must not be logged again, while the later ones still depend on the stored count.
    if (win == c.milestones.front().first + 1) Boot();  // the count goes on from the store
  }
  std::set<std::string> all;
  for (auto [at, id] : c.milestones) all.insert(id);
  EXPECT_EQ(Completed(), all);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WinCounts,
    ::testing::Values(WinCase{"Versus", [](AchievementManager& m) { m.TriggerVsWin(); }, "vs_wins",
                              {{1, "vs_wins_1"}, {10, "vs_wins_10"}, {50, "vs_wins_50"}}},
                      WinCase{"Singleplayer", [](AchievementManager& m) { m.TriggerSingleplayerWin(); }, "single_wins",
                              {{10, "singleplayer_wins_10"}, {50, "singleplayer_wins_50"}, {100, "singleplayer_wins_100"}}}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(Trophies, WinsOfOneKindDoNotCountForTheOther) {
  // Ten wins reach the first single-player milestone. A shared counter would also have completed
  // vs_wins_1 and vs_wins_10.
  for (int i = 0; i < 10; ++i) manager->TriggerSingleplayerWin();
  EXPECT_EQ(manager->VsWins(), 0);
  EXPECT_EQ(Completed(), std::set<std::string>{"singleplayer_wins_10"});
}

TEST_F(Trophies, DamagedNegativeCounterStartsFromZero) {
  store.SetInt("vs_wins", -40);
  // Init has to run after the bad value is written, so that the new manager is the one to meet it.
  // Counting on from -40 would store -39; starting from zero stores 1 and earns vs_wins_1.
  Boot();
  manager->TriggerVsWin();
  EXPECT_EQ(store.GetInt("vs_wins", 0), 1);
  EXPECT_EQ(Completed(), std::set<std::string>{"vs_wins_1"});
}

// ---- Design unlocks ---------------------------------------------------------------------

TEST_F(Trophies, CollectionTrophiesWhenEveryDesignOfTheirKindIsUnlocked) {
  packs.SetUnlockedCardFace(2, true);
  EXPECT_TRUE(Completed().empty()) << "pack 3's faces are still locked";
  // The backs are unlocked in the opposite order, 3 before 2, as the order does not matter: the
  // trophy comes with whichever unlock is last.
  packs.SetUnlockedCardBack(3, true);
  packs.SetUnlockedCardBack(2, true);
  EXPECT_EQ(Completed(), std::set<std::string>{"all_card_backs"});
  packs.SetUnlockedCardFace(3, true);
  EXPECT_EQ(Completed(), (std::set<std::string>{"all_card_backs", "all_card_faces"}));
  packs.SetPackUnlocked(2, true);  // only the background is new
  packs.SetUnlockedBackground(3, false);
  EXPECT_EQ(Completed(), (std::set<std::string>{"all_card_backs", "all_card_faces", "all_backgrounds"}));
  EXPECT_EQ(Logged(), (std::vector<std::string>{Event("all_card_backs"), Event("all_card_faces"),
                                                Event("all_backgrounds")}));
}

TEST_F(Trophies, ExplicitTriggersCheckTheUnlocksToo) {
  // A trigger is only a prompt to look at the packs. Packs 2 and 3 are still locked here, so none
  // of the three collections is complete.
  manager->TriggerBuyCardFace();
  manager->TriggerBuyCardBack();
  manager->TriggerBuyBackground();
  EXPECT_TRUE(Completed().empty());
  EXPECT_TRUE(Logged().empty());
}

TEST_F(Trophies, UnlockEventOnlyOnLockedToUnlocked) {
  std::vector<std::pair<settings::PackPart, int>> seen;
  // The returned handle keeps the handler subscribed while it lives. The vector is declared first,
  // so it outlives the handler that writes to it.
  engine::Subscription s = packs.OnUnlocked.Subscribe([&](settings::PackPart p, int i) { seen.push_back({p, i}); });
  packs.SetUnlockedCardFace(0, true);  // free: already unlocked
  packs.SetUnlockedCardBack(4, true);  // premium: owned from the start
  // Locking a part that is already locked changes nothing, so the next line is the only real
  // change from locked to unlocked.
  packs.SetUnlockedBackground(2, false);
  packs.SetUnlockedBackground(2, true);
  {
    testsupport::LogSettingsGuard logs;
    logs.SetConsoleEnabled(false);
    packs.SetUnlockedCardFace(9, true);  // outside the catalogue
  }
  EXPECT_EQ(seen, (std::vector<std::pair<settings::PackPart, int>>{{settings::PackPart::Background, 2}}));
}

TEST_F(Trophies, ManagerStopsListeningWhenItGoes) {
  // After the step the manager pointer must not be used again, so the test looks only at the
  // analytics record, which sits on another object.
  world.Destroy(&manager->gameObject());
  world.Step();
  packs.SetPackUnlocked(2, true);
  packs.SetPackUnlocked(3, true);  // would complete all three
  EXPECT_TRUE(Logged().empty());
}

// ---- Promotions -----------------------------------------------------------------------

TEST_F(Trophies, PromotionBeyondTheDesignedLeaguesEarnsAndShowsNothing) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  std::vector<std::string> lines;
  logs.AddSink([&](const engine::LogRecord& r) { lines.push_back(r.text); });
  // Rank 10 is the first beyond the designed 0 to 9, and -1 lies below them. Rank 10 comes first
  // because the log check below reads the first line.
  for (int rank : {10, 11, 40, -1}) {
    manager->TriggerLeagueWin(rank);
    EXPECT_EQ(manager->GetAchievementForPromotion(rank), nullptr) << rank;
  }
  EXPECT_TRUE(Completed().empty());
  EXPECT_TRUE(Logged().empty());
  // Fatal on purpose: front() on an empty vector is undefined behaviour.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "AchievementManager: no promotion trophy for league 10 (10 designed leagues)");
}

TEST_F(Trophies, EachPromotionCompletesItsOwnLeague) {
  for (int rank = 0; rank < 5; ++rank) {
    manager->TriggerLeagueWin(rank);
    const LeaguePromotionAchievement* shown = manager->GetAchievementForPromotion(rank);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Completed());
    // The record is drained on every turn, so a win that also completed or logged another league
    // would show up here.
    EXPECT_EQ(Logged(), std::vector<std::string>{Event(shown->Id)});
    EXPECT_EQ(manager->CompletedCount(), rank + 1);
  }
}

}  // namespace
