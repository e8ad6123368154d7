// The player's cups and league over the settings store: the leaderboard of a league, the
// opponent of a battle, the promotions with their trophies and analytics.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/trophies/AchievementManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"

using namespace flow;

namespace {

// Sits on the same game object as the AnalyticsManager and keeps each event as one line of text,
// so a test can compare names, parameters and order in a single check.
class RecordingAnalytics final : public engine::Component, public services::IAnalyticsSystem {
 public:
  void Init() override {}
  void LogEvent(const std::string& name, const services::AnalyticsParameters& p) override {
    std::string line = name;
    // Only string parameters reach the line; a value of another type is left out silently. A rank
    // sent as text gives "win_league league_rank=0".
    for (const auto& [key, value] : p)
      if (const auto* text = std::get_if<std::string>(&value)) line += " " + key + "=" + *text;
    events.push_back(line);
  }
  std::vector<std::string> events;
};

// Three designed leagues: 10 people up to 1000, 10 up to 2000, 20 up to 3000.
std::shared_ptr<LeagueManager> ThreeLeagues() {
  // Each rank equals the league's place in the list, and there is one cup sprite per league. Index
  // 3 is therefore the first one past the designed leagues.
  return std::make_shared<LeagueManager>(
      std::vector<LeagueData>{{"league.a", 0, 10, 1000, false}, {"league.b", 1, 10, 2000, false},
                              {"league.c", 2, 20, 3000, false}},
      std::vector<std::string>{"cup_a", "cup_b", "cup_c"});
}

// Indexes run from 0 to 3, which the country tests use as their limits. Three names and two
// postfixes make only six full names, so the nine opponents of a board must contain repeats.
PeopleDesign FourCountries() {
  PeopleDesign d;
  for (const char* iso : {"CZ", "DE", "FR", "JP"}) d.countries.push_back({iso, std::string("flag_") + iso});
  d.names = {"Mila", "Leo", "Nora"};
  d.postfixes = {"_77", "X"};
  return d;
}

// One trophy for each designed league, league_0 to league_2, and one for winning them all. The Id
// is also the store key under which Completed looks for the result.
nlohmann::json PromotionTrophies() {
  using nlohmann::json;
  json list = json::array();
  for (int r = 0; r < 3; ++r)
    list.push_back({{"ID_num", r + 1}, {"Id", "league_" + std::to_string(r)}, {"Kind", "LeaguePromotion"}, {"LeagueRank", r}});
  list.push_back({{"ID_num", 9}, {"Id", "all_leagues"}, {"Kind", "AllLeaguesWin"}});
  return {{"trophies", list}};
}

// The order of the fields matters: settings is built on store, so store has to be declared before
// it.
struct Leagues : ::testing::Test {
  engine::World world;
  engine::MemorySettingsStore store;
  settings::GameSettings settings{store};
  // A fixed seed gives the same people on every run, so the checks that two boards differ cannot
  // pass one time and fail the next.
  engine::SeededRandom random{11};
  RecordingAnalytics* analytics = nullptr;
  // Not owned: both this and analytics are plain pointers to objects held elsewhere, and Boot sets
  // this one again.
  LeaderboardManager* manager = nullptr;
  std::shared_ptr<PeopleManager> people;
  // Passed on by Boot, so a test that changes the rewards calls Boot again afterwards.
  LeagueRewards rewards;

  // The order counts: consent first, then the analytics object, then the trophies, and the manager
  // last, so that a promotion finds its trophies and its event log ready.
  void SetUp() override {
    settings.SetPrivacyPolicySet(true);
    settings.SetPrivacyPolicyAnalyticsIsAgree(true);
    engine::GameObject* obj = world.CreateObject("Analytics");
    // Kept inactive while it is put together, so the components wake only when both are present
    // and _gameSettings is set.
    obj->SetActive(false);
    analytics = &obj->AddComponent<RecordingAnalytics>();
    obj->AddComponent<services::AnalyticsManager>()._gameSettings = &settings;
    obj->SetActive(true);
    world.Step();
    auto trophies = ParseTrophySet(PromotionTrophies());
    // Leaves SetUp before the result is dereferenced if the trophies do not parse.
    ASSERT_TRUE(trophies);
    AchievementManager::Instance().Init({&store, nullptr}, std::move(*trophies));
    Boot();
  }
  // A fresh manager over the same store, as after a restart.
  void Boot() {
    // The random source is not seeded again, so people made after a second Boot continue the
    // sequence and need not match those made before.
    people = std::make_shared<PeopleManager>(FourCountries(), &store, &random);
    manager = &LeaderboardManager::Instance();
    manager->Init({&store, people, ThreeLeagues(), &random, rewards});
  }
  // Reads league and cups anew on each call. The reference leads to the manager's own board, which
  // a later call may sort again or rebuild.
  Leaderboard& Board() { return manager->GetCurrentLeaderboard(manager->LeagueIndex(), manager->GetCups()); }
  // Copies the names from first place to last, so the list outlives a rebuilt board.
  std::vector<std::string> Names(const Leaderboard& b) {
    std::vector<std::string> out;
    for (const auto& s : b.Scores) out.push_back(s->GetPerson().Name);
    return out;
  }
  bool Completed(const char* id) { return store.GetInt(id, 0) == 1; }
};

TEST_F(Leagues, AFreshPlayerIsLastOfTenBelowTheSecondStep) {
  Leaderboard& b = Board();
  ASSERT_EQ(b.Scores.size(), 10u);
  EXPECT_EQ(b.League.Rank, 0);
  EXPECT_EQ(manager->GetYourRanking(), 10);
  std::vector<int> results;
  for (const auto& s : b.Scores) results.push_back(s->Result);
  // 1000 cups over ten people make steps of 100. The top entry is 995 instead of 1000, the rest go
  // from 900 down to 200, and the player takes the tenth place, so nobody stands at 100.
  EXPECT_EQ(results, (std::vector<int>{995, 900, 800, 700, 600, 500, 400, 300, 200, 0}));
  EXPECT_EQ(b.Scores.back().get(), manager->YourScore());
  EXPECT_EQ(manager->YourScore()->GetPerson().Name, "You");
  const int slot = LeaderboardManager::GetYourSlotIndex(9, 10);
  // Positions count from 0, so rank 10 is index 9. The first row goes to the leader and the other
  // five to a window, which here stops at the end of the list and leaves the player in the last
  // row.
  EXPECT_EQ(LeaderboardManager::GetNeighboursIndexes(slot, 9, 10), (std::vector<int>{0, 5, 6, 7, 8, 9}));
}

TEST_F(Leagues, GeneratedPeopleAreMadeOfTheDesignedParts) {
  const std::set<std::string> allowed = {"Mila_77", "MilaX", "Leo_77", "LeoX", "Nora_77", "NoraX"};
  for (const auto& s : Board().Scores) {
    if (s.get() == manager->YourScore()) continue;
    EXPECT_TRUE(allowed.count(s->GetPerson().Name)) << s->GetPerson().Name;
    // Index and key are stored side by side in a person and must point at the same country.
    const Country* c = people->GetCountry(s->GetPerson().CountryIndex);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Key, s->GetPerson().CountryKey);
  }
}

TEST_F(Leagues, TheMiddleOfAHundredShowsTwoAboveAndTwoBelow) {
  manager->GetLeagueManager();  // league of 100, step 100
  auto big = std::make_shared<LeagueManager>(std::vector<LeagueData>{{"league.big", 0, 100, 10000, false}},
                                             std::vector<std::string>{"cup"});
  // Init is run again on the same manager to swap in the single large league.
  manager->Init({&store, people, big, &random, rewards});
  Leaderboard& b = manager->GetCurrentLeaderboard(0, 5000);  // ties the 5000 entry: the player goes first
  // Above the player stand 9995 and the 49 entries from 9900 down to 5100, 50 in all, which makes
  // rank 51 and index 50.
  EXPECT_EQ(manager->GetYourRanking(), 51);
  const int L = manager->GetYourRanking() - 1;
  const int slot = LeaderboardManager::GetYourSlotIndex(L, b.League.PeopleCount);
  const std::vector<int> rows = LeaderboardManager::GetNeighboursIndexes(slot, L, b.League.PeopleCount);
  EXPECT_EQ(rows, (std::vector<int>{0, 48, 49, 50, 51, 52}));
  EXPECT_EQ(b.Scores[static_cast<std::size_t>(rows[3])].get(), manager->YourScore()) << "the player in the fourth row";
  EXPECT_EQ(b.Scores[static_cast<std::size_t>(rows[4])]->Result, 5000);
}

TEST_F(Leagues, TyingTheTopEntryPutsThePlayerFirstAndPromotes) {
  // Builds the board before the cups are added, so the call below has to move the player within a
  // board that already exists.
  Board();
  manager->AddCups(995);
  manager->GetCurrentLeaderboard(0, manager->GetCups());
  EXPECT_EQ(manager->GetYourRanking(), 1);
  // The pair tells whether the league won was a designed one, and its index. The league entered is
  // read from the store.
  EXPECT_EQ(manager->GetNextLeague(), (std::pair<bool, int>{true, 0}));
  EXPECT_EQ(store.GetInt(LeaderboardManager::kLeagueKey, -1), 1);
  EXPECT_EQ(manager->GetCups(), 0);
  EXPECT_TRUE(Completed("league_0"));
  EXPECT_FALSE(Completed("all_leagues"));
  // The trophy is reported before the win itself.
  EXPECT_EQ(analytics->events,
            (std::vector<std::string>{"buy_in_cards_view achievementType=league_0", "win_league league_rank=0"}));
}

TEST_F(Leagues, APromotionRebuildsTheBoardOfTheNewLeagueWithNoCups) {
  manager->AddCups(995);
  // The names are copied before the promotion, because the entries they come from are replaced by
  // it.
  const std::vector<std::string> before = Names(Board());
  manager->GetNextLeague();
  // Read as the menu does, without asking for a board.
  Score* you = manager->YourScore();
  ASSERT_NE(you, nullptr);
  EXPECT_EQ(you->Result, 0);
  EXPECT_EQ(manager->GetYourRanking(), 10);
  const Leaderboard& b = manager->GetCurrentLeaderboard(1, 0);
  EXPECT_EQ(b.League.Rank, 1);
  // The new league goes up to 2000, so its top entry is 5 less.
  EXPECT_EQ(b.Scores.front()->Result, 1995);
  EXPECT_NE(Names(b), before) << "new people for the new league";
}

TEST_F(Leagues, PromotionFromTheLastDesignedLeagueEntersTheGeneratedZ) {
  // Stored before Boot, so the manager starts in the last designed league, as after a restart.
  store.SetInt(LeaderboardManager::kLeagueKey, 2);
  Boot();
  // GetNextLeague does not ask whether the player has earned it: there are no cups here and the
  // promotion still happens.
  EXPECT_EQ(manager->GetNextLeague(), (std::pair<bool, int>{true, 2}));
  EXPECT_TRUE(Completed("league_2"));
  EXPECT_TRUE(Completed("all_leagues"));
  const LeagueData& z = manager->GetCurrentLeague();
  EXPECT_EQ(z.Name, "Z");
  EXPECT_EQ(z.Rank, 3);
  EXPECT_EQ(z.PeopleCount, 100);
  // The generated league takes over the limit of the last designed one, 3000, but has 100 people.
  EXPECT_EQ(z.MaxScore, 3000);
  EXPECT_TRUE(z.IsDummy);
  EXPECT_EQ(manager->GetYourRanking(), 100);
  EXPECT_EQ(manager->YourScore()->Result, 0);
  EXPECT_EQ(manager->GetCurrentLeagueSprite(), "cup_a") << "cups repeat by rank";
  // Beyond the designed list a promotion is not a designed one and gives no trophy.
  analytics->events.clear();
  // Index 3 is a generated league, so the flag is false; only the win is logged. The letters then
  // run backwards, from Z to Y.
  EXPECT_EQ(manager->GetNextLeague(), (std::pair<bool, int>{false, 3}));
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"win_league league_rank=3"}));
  EXPECT_EQ(manager->GetCurrentLeague().Name, "Y");
}

TEST_F(Leagues, TheAllLeaguesFlagHoldsBackItsTrophy) {
  store.SetInt(LeaderboardManager::kLeagueKey, 2);
  // With this flag already set, winning the last league still gives that league's own trophy but
  // not the one for all leagues.
  store.SetInt(LeaderboardManager::kWinAllLeaguesKey, 1);
  Boot();
  manager->GetNextLeague();
  EXPECT_TRUE(Completed("league_2"));
  EXPECT_FALSE(Completed("all_leagues"));
}

TEST_F(Leagues, AStoredLeagueBeyondTheListIsAGeneratedLeague) {
  // The 26 single letters cover indexes 3 to 28, from Z back to A. Index 29 is the first to need
  // two letters and starts again at ZZ.
  store.SetInt(LeaderboardManager::kLeagueKey, 3 + 26);
  store.SetInt(LeaderboardManager::kCupsKey, 40);
  Boot();
  const Leaderboard& b = Board();
  EXPECT_EQ(b.League.Name, "ZZ");
  EXPECT_TRUE(b.League.IsDummy);
  EXPECT_EQ(b.Scores.size(), 100u);
  EXPECT_EQ(manager->YourScore()->Result, 40);
  // Three cups are used in turn: 29 divided by 3 leaves 2, the third sprite.
  EXPECT_EQ(manager->GetCurrentLeagueSprite(), "cup_c");
}

TEST_F(Leagues, ANegativeStoredLeagueReadsAsTheFirst) {
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  // Must not be used as a position in the list, so it is read as 0 both for the board and for the
  // current league.
  store.SetInt(LeaderboardManager::kLeagueKey, -4);
  Boot();
  EXPECT_EQ(Board().League.Rank, 0);
  EXPECT_EQ(manager->GetCurrentLeague().Name, "league.a");
}

TEST_F(Leagues, CurrentLeagueIsLogged) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  std::vector<std::string> lines;
  logs.AddSink([&](const engine::LogRecord& r) { lines.push_back(r.text); });
  // No Boot follows: the manager takes the league from the store at the time of the call.
  store.SetInt(LeaderboardManager::kLeagueKey, 1);
  EXPECT_EQ(manager->GetCurrentLeague().Name, "league.b");
  EXPECT_EQ(lines, (std::vector<std::string>{"try get league 1"}));
}

TEST_F(Leagues, PeopleStayWhileTheLeagueStaysAndChangeWithIt) {
  const std::vector<std::string> first = Names(Board());
  // Kept as an address, which tells the same entry from a new one that happens to have an equal
  // result.
  const Score* top = Board().Scores.front().get();
  Leaderboard& again = manager->GetCurrentLeaderboard(0, 850);
  EXPECT_EQ(again.Scores[0].get(), top) << "the same entries, sorted again";
  EXPECT_EQ(manager->GetYourRanking(), 3);
  // 850 falls between 900 and 800, so the player leaves the last place and goes in at index 2. The
  // nine opponents must keep their order among themselves.
  std::vector<std::string> expected = first;
  expected.erase(expected.end() - 1);
  expected.insert(expected.begin() + 2, "You");
  EXPECT_EQ(Names(again), expected);
  // A different league number replaces the people. The first league's board is not kept aside, so
  // going back to it makes new entries too.
  const std::vector<std::string> other = Names(manager->GetCurrentLeaderboard(1, 0));
  EXPECT_NE(other, first);
  // Back to the first league: generated anew, as at start-up.
  EXPECT_NE(manager->GetCurrentLeaderboard(0, 0).Scores.front().get(), top);
}

TEST_F(Leagues, NegativeCupsAreClearedOnTheNextRead) {
  manager->AddCups(10);
  manager->AddCups(-50);
  // Holds the amount as it was passed in, not the change that remains after clamping.
  EXPECT_EQ(manager->LastAddedCups, -50);
  EXPECT_EQ(store.GetInt(LeaderboardManager::kCupsKey, 0), -40);
  // This read is what repairs the store: -40 stays there until GetCups turns it into 0 and writes
  // it back, so the two checks cannot change places.
  EXPECT_EQ(manager->GetCups(), 0);
  EXPECT_EQ(store.GetInt(LeaderboardManager::kCupsKey, 99), 0) << "the clamped value is stored";
  manager->AddCups(25);
  manager->ResetCups();
  EXPECT_EQ(manager->GetCups(), 0);
}

struct AddCase {
  int stored, added, expectedStored, expectedRead;
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.stored << " + " << c.added; }

class AddCups : public Leagues, public ::testing::WithParamInterface<AddCase> {};
// INT_MAX - 5 plus 10 would overflow an int and must stop at INT_MAX; INT_MIN + 5 minus 10 stops
// at INT_MIN. INT_MIN plus INT_MAX fits and gives -1. Negative totals are stored as they are and
// read as 0.
TEST_P(AddCups, AddsInSixtyFourBitsAndClampsToInt) {
  store.SetInt(LeaderboardManager::kCupsKey, GetParam().stored);
  manager->AddCups(GetParam().added);
  // Looked up before GetCups, which would overwrite a negative value with 0.
  EXPECT_EQ(store.GetInt(LeaderboardManager::kCupsKey, 0), GetParam().expectedStored);
  EXPECT_EQ(manager->GetCups(), GetParam().expectedRead);
}
INSTANTIATE_TEST_SUITE_P(Table, AddCups,
                         ::testing::Values(AddCase{10, 20, 30, 30}, AddCase{INT_MAX - 5, 10, INT_MAX, INT_MAX},
                                           AddCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                           AddCase{INT_MIN + 5, -10, INT_MIN, 0}, AddCase{INT_MIN, INT_MAX, -1, 0}));

TEST_F(Leagues, CupsPerResult) {
  EXPECT_EQ(manager->GetCupsForResult(VsGameResult::Win), rewards.cupsForWin);
  EXPECT_EQ(manager->GetCupsForResult(VsGameResult::Draw), rewards.cupsForDraw);
  EXPECT_EQ(manager->GetCupsForResult(VsGameResult::Lose), rewards.cupsForLose);
  // 7 lies outside the three results named above and must still give a defined reward.
  EXPECT_EQ(manager->GetCupsForResult(static_cast<VsGameResult>(7)), rewards.cupsForWin) << "anything else is a win";
}

struct RangeCase {
  int min, max;
  // The complete set of results that may be drawn, compared for equality, so a missing value fails
  // as well as a stray one.
  std::set<int> expected;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << "[" << c.min << ", " << c.max << ")"; }

class ScoreToBeat : public Leagues, public ::testing::WithParamInterface<RangeCase> {};
// The maximum is excluded: 100 to 103 gives 100, 101 and 102. An empty or reversed range, such as
// 200 to 200 or 300 to 100, gives its minimum. With 200 draws from a fixed seed, three values all
// turn up.
TEST_P(ScoreToBeat, DrawnFromTheHalfOpenRangeOrItsMinimum) {
  rewards.minScoreToBeat = GetParam().min;
  rewards.maxScoreToBeat = GetParam().max;
  Boot();
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    const Score& s = manager->GetNewScoreToBeat();
    // The opponent is returned as a reference to one member, so the next draw overwrites it. The
    // test therefore collects the results, not the references.
    EXPECT_EQ(&s, &manager->CurrentScoreToBeat);
    EXPECT_FALSE(s.GetPerson().IsYou());
    seen.insert(s.Result);
  }
  EXPECT_EQ(seen, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, ScoreToBeat,
                         ::testing::Values(RangeCase{100, 103, {100, 101, 102}}, RangeCase{250, 251, {250}},
                                           RangeCase{200, 200, {200}}, RangeCase{300, 100, {300}}));

TEST_F(Leagues, AScriptedSourceDrawsTheOpponent) {
  engine::ScriptedRandom scripted(0);
  rewards.minScoreToBeat = 120;
  rewards.maxScoreToBeat = 400;
  // People and manager must both get the scripted source, since one makes the person and the other
  // draws the score.
  people = std::make_shared<PeopleManager>(FourCountries(), &store, &scripted);
  manager->Init({&store, people, ThreeLeagues(), &scripted, rewards});
  const Score& s = manager->GetNewScoreToBeat();
  // With this source each choice falls on its first option: the minimum score, the first name with
  // the first postfix, and the first country.
  EXPECT_EQ(s.Result, 120);
  EXPECT_EQ(s.GetPerson().Name, "Mila_77");
  EXPECT_EQ(s.GetPerson().CountryKey, "CZ");
}

TEST_F(Leagues, BeforeInitTheManagerRunsOnBuiltInData) {
  // The test counts on a new world giving Instance a manager that has not been through Init.
  engine::World other;
  LeaderboardManager& fresh = LeaderboardManager::Instance();
  EXPECT_EQ(fresh.GetCups(), 0);
  EXPECT_GE(fresh.GetLeagueManager().LeaguesCount(), 10);
  // Without cups the player is last, so the rank equals the number of people in the league.
  EXPECT_EQ(fresh.GetYourRanking(), fresh.GetCurrentLeague().PeopleCount);
  EXPECT_GT(fresh.GetPeopleManager().CountriesCount(), 0);
}

// A screen may ask for the people or the leagues before anything else has touched the manager.
TEST_F(Leagues, ItsDataIsThereWhenAskedForFirst) {
  engine::World other;
  EXPECT_GT(LeaderboardManager::Instance().GetPeopleManager().CountriesCount(), 0);
  // A second world, so that the leagues too are asked of an untouched manager; in the first one,
  // the question about people might already have loaded them.
  engine::World another;
  EXPECT_GE(LeaderboardManager::Instance().GetLeagueManager().LeaguesCount(), 10);
}

// The player's country over the stored choice.
struct Identity : Leagues {};

// -1 stands for no choice. The person shown still needs a country and gets the last one, index 3
// of four.
TEST_F(Identity, NoChoiceShowsTheLastCountry) {
  EXPECT_EQ(people->GetYourId(), -1);
  EXPECT_EQ(people->GetYourPerson().CountryIndex, 3);
  EXPECT_EQ(people->GetYourPerson().CountryKey, "JP");
  EXPECT_EQ(people->GetYourPerson().Name, "You");
}

TEST_F(Identity, AChoiceIsStoredAndReadBackAfterARestart) {
  people->SetYourId(1);
  EXPECT_EQ(store.GetInt(PeopleManager::kCountryIndexKey, -1), 1);
  Boot();
  EXPECT_EQ(people->GetYourPerson().CountryKey, "DE") << "the manager's start-up sets the country";
  EXPECT_EQ(manager->YourScore()->GetPerson().CountryKey, "DE");
  EXPECT_EQ(people->GetYourId(), 1);
}

TEST_F(Identity, AChoiceMadeLaterReachesTheBoard) {
  // Builds the board before the choice, so the new country has to reach an entry that already
  // exists.
  Board();
  people->SetYourId(2);
  EXPECT_EQ(Board().Scores.back()->GetPerson().CountryKey, "FR");
}

struct StoredCase {
  int stored;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class StoredCountryOutside : public Identity, public ::testing::WithParamInterface<StoredCase> {};
// Valid indexes are 0 to 3, so 4 is the first one too high. The value is treated as no choice but
// is not corrected in the store.
TEST_P(StoredCountryOutside, ReadsAsNoChoice) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  int warnings = 0;
  logs.AddSink([&](const engine::LogRecord& r) { warnings += r.level == engine::LogLevel::Warning; });
  store.SetInt(PeopleManager::kCountryIndexKey, GetParam().stored);
  EXPECT_EQ(people->GetYourId(), -1);
  EXPECT_EQ(people->GetYourPerson().CountryKey, "JP");
  // Two calls read the country above, yet the bad value is reported only once.
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(store.GetInt(PeopleManager::kCountryIndexKey, 0), GetParam().stored) << "stored data is not lost";
}
// -1 is not in this table because it is what GetYourId returns for no choice.
INSTANTIATE_TEST_SUITE_P(Table, StoredCountryOutside,
                         ::testing::Values(StoredCase{4}, StoredCase{99}, StoredCase{-2}, StoredCase{INT_MIN}));

class SetCountryOutside : public Identity, public ::testing::WithParamInterface<StoredCase> {};
TEST_P(SetCountryOutside, IsLoggedAndChangesNothing) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  int warnings = 0;
  logs.AddSink([&](const engine::LogRecord& r) { warnings += r.level == engine::LogLevel::Warning; });
  // A valid choice comes first, so that a refused call which still changed something would show up
  // as a country other than FR.
  people->SetYourId(2);
  people->SetYourId(GetParam().stored);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(store.GetInt(PeopleManager::kCountryIndexKey, -9), 2);
  EXPECT_EQ(people->GetYourPerson().CountryKey, "FR");
  EXPECT_EQ(people->GetYourId(), 2);
}
// -1 is refused too, so a choice once made cannot be cleared through SetYourId.
INSTANTIATE_TEST_SUITE_P(Table, SetCountryOutside,
                         ::testing::Values(StoredCase{4}, StoredCase{-1}, StoredCase{INT_MAX}));

}  // namespace
