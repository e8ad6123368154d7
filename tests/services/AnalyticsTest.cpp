#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/vendor/DesktopAnalyticsSdks.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"

using testsupport::StepFrames;

namespace {

using services::AnalyticsManager;
using services::AnalyticsParameters;
using services::AnalyticsValue;

struct Call {
  std::string name;
  AnalyticsParameters parameters;
};

// A back end that records what reaches it.
class RecordingSystem final : public engine::Component, public services::IAnalyticsSystem {
 public:
  RecordingSystem(std::string tag, std::vector<std::string>* initOrder) : tag_(std::move(tag)), initOrder_(initOrder) {}
  void Init() override {
    // Counted rather than flagged, so a second Init() of the same back end would show up as 2.
    ++inits;
    if (initOrder_) initOrder_->push_back(tag_);
  }
  void LogEvent(const std::string& name, const AnalyticsParameters& p) override { calls.push_back({name, p}); }
  int inits = 0;
  std::vector<Call> calls;

 private:
  std::string tag_;
  std::vector<std::string>* initOrder_;
};

// One object stands in for all three vendor SDKs and keeps the history of the consent switches
// only. The two limit switches are the inverse of consent: agreeing gives limitUser and
// limitEvents false and measurement true.
struct RecordingVendors : services::vendor::IPlatformAnalytics,
                          services::vendor::ISocialAnalyticsSdk,
                          services::vendor::IAttributionSdk {
  void SetLimitUserTracking(bool limit) override { limitUser.push_back(limit); }
  void SetLimitEventUsage(bool limit) override { limitEvents.push_back(limit); }
  bool IsInitialized() const override { return true; }
  void Init(std::function<void()>) override {}
  void ActivateApp() override {}
  void LogAppEvent(const std::string&, double, const AnalyticsParameters&) override {}
  void SetMeasurementConsent(bool consent) override { measurement.push_back(consent); }
  void Start(const services::vendor::AttributionConfig&) override {}
  bool IsStarted() const override { return false; }
  std::vector<bool> limitUser, limitEvents, measurement;
};

// One run of the game: a world with the settings and the analytics object carrying two
// recording back ends, built inactive so the back ends are in place when it wakes.
struct GameRun {
  explicit GameRun(engine::ISettingsStore& store) : settings(store) {
    obj = world.CreateObject("Analytics");
    // The object must be inactive before components are added. Otherwise the manager would wake
    // without its settings and vendors, which are set only after it has been added.
    obj->SetActive(false);
    first = &obj->AddComponent<RecordingSystem>("first", &initOrder);
    second = &obj->AddComponent<RecordingSystem>("second", &initOrder);
    manager = &obj->AddComponent<AnalyticsManager>();
    manager->_gameSettings = &settings;
    manager->SetVendors({&vendors, &vendors, &vendors, nullptr});
  }
  void Launch() {
    obj->SetActive(true);
    // This single step runs Start, so frame counts in the tests begin after it: the start_game
    // delay of 3 s is 180 further steps.
    world.Step();  // Start
  }
  // Reads the first back end only, which is enough where a test asks what was let through; the
  // event table checks that both get the same.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& c : first->calls) out.push_back(c.name);
    return out;
  }

  engine::World world;
  settings::GameSettings settings;
  RecordingVendors vendors;
  std::vector<std::string> initOrder;
  engine::GameObject* obj;
  RecordingSystem* first;
  RecordingSystem* second;
  AnalyticsManager* manager;
};

void Answer(settings::GameSettings& s, bool analytics) {
  // The question is marked as answered before the choice is written. With a stored default of
  // "agree" there is thus a moment when the player counts as answered and agreeing, which matters
  // when the run is already launched.
  s.SetPrivacyPolicySet(true);
  s.SetPrivacyPolicyAnalyticsIsAgree(analytics);
}

// ---- The events: names, parameter order and types.

struct EventCase {
  // The label becomes part of the test name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  std::string label;
  std::function<void()> log;
  std::string name;
  AnalyticsParameters parameters;
};
// Found by argument-dependent lookup, so failures print the label instead of the raw bytes of the
// case.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.label; }

class AnalyticsEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnalyticsEvents, ReachEveryBackEndWithTheirNameAndTypedParametersInOrder) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, true);
  run.Launch();
  // Only the one step of Launch() has passed, so the run's own delayed start_game is still pending
  // and the event under test is the single call each back end holds.
  GetParam().log();
  for (RecordingSystem* s : {run.first, run.second}) {
    ASSERT_EQ(s->calls.size(), 1u);
    EXPECT_EQ(s->calls[0].name, GetParam().name);
    // The parameters are an ordered list, so a swapped pair fails as well as a wrong value.
    EXPECT_EQ(s->calls[0].parameters, GetParam().parameters);  // variant equality checks the type too
  }
}

using settings::AdType;
using settings::GameType;
using settings::PackPart;
using settings::PowerUp;
using S = std::string;

// Numbers travel as strings here, except the day of the daily reward, which must stay a 32-bit
// integer; S() names the string type outright so the comparison is exact. A notification id of -1
// gives "No", while 2 gives "Yes_2". For reached games the count is part of the event name: 10
// gives reached_10_games.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsEvents,
    ::testing::Values(
        EventCase{"StartGameNormal", [] { AnalyticsManager::LogStartGame(4, -1); }, "start_game",
                  {{"launchCount", S("4")}, {"byNotification", S("No")}}},
        EventCase{"StartGameByNotification", [] { AnalyticsManager::LogStartGame(1, 2); }, "start_game",
                  {{"launchCount", S("1")}, {"byNotification", S("Yes_2")}}},
        EventCase{"HintUse", [] { AnalyticsManager::LogHintUse(); }, "hint_use", {}},
        EventCase{"MoveToAcePot", [] { AnalyticsManager::LogMoveToAcePot(); }, "move_card_to_foundations", {}},
        EventCase{"WinGame", [] { AnalyticsManager::LogWinGame(1234); }, "win_game", {{"score", S("1234")}}},
        EventCase{"Points", [] { AnalyticsManager::LogPoints(300); }, "game_reached_over_300_points", {}},
        EventCase{"LeagueWin", [] { AnalyticsManager::LogLeagueWin(3); }, "win_league", {{"league_rank", S("3")}}},
        EventCase{"DailyRewardIsAnInteger", [] { AnalyticsManager::LogClaimDailyReward(7); }, "daily_reward_claim",
                  {{"day", std::int32_t{7}}}},
        EventCase{"ReachedGamesSingle", [] { AnalyticsManager::LogReachedGames(1, GameType::Single); },
                  "reached_1_games", {{"gameType", S("Single")}}},
        EventCase{"ReachedGamesVs", [] { AnalyticsManager::LogReachedGames(10, GameType::Vs); }, "reached_10_games",
                  {{"gameType", S("Vs")}}},
        EventCase{"WatchedRewarded", [] { AnalyticsManager::LogWatchedAd(AdType::Rewarded, "Claim Free Gift"); },
                  "watched_ad", {{"type", S("Rewarded")}, {"place", S("Claim Free Gift")}}},
        EventCase{"WatchedInterstitial", [] { AnalyticsManager::LogWatchedAd(AdType::Interstitial, "Summary"); },
                  "watched_ad", {{"type", S("Interstitial")}, {"place", S("Summary")}}},
        EventCase{"BuyPowerUpHint", [] { AnalyticsManager::LogBuyPowerUp(PowerUp::Hint, 40); }, "buy_power_up",
                  {{"type", S("Hint")}, {"cost", S("40")}}},
        EventCase{"BuyPowerUpUndo", [] { AnalyticsManager::LogBuyPowerUp(PowerUp::Undo, 60); }, "buy_power_up",
                  {{"type", S("Undo")}, {"cost", S("60")}}},
        EventCase{"BuyFront", [] { AnalyticsManager::LogBuyInCardsView(PackPart::Front, 2, 500); },
                  "buy_in_cards_view", {{"type", S("Front")}, {"packId", S("2")}, {"cost", S("500")}}},
        EventCase{"BuyBackground", [] { AnalyticsManager::LogBuyInCardsView(PackPart::Background, 5, 900); },
                  "buy_in_cards_view", {{"type", S("Background")}, {"packId", S("5")}, {"cost", S("900")}}},
        EventCase{"AchievementKeepsTheDashboardName", [] { AnalyticsManager::LogAchievement("trophy_win_10"); },
                  "buy_in_cards_view", {{"achievementType", S("trophy_win_10")}}}),
    [](const auto& param_info) { return param_info.param.label; });

// ---- Start-up and consent.

TEST(AnalyticsStart, AnsweredAndAgreedInitsBackEndsInOrderAndLogsStartGameAfterThreeSeconds) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, true);
  run.settings.SetGameLaunchCount(5);
  // Set before Launch(), so the delayed event can report them: count 5 and id 2 must come out as
  // "5" and "Yes_2".
  run.settings.GameLaunchedByNotificationId = 2;
  run.Launch();
  EXPECT_EQ(run.initOrder, (std::vector<std::string>{"first", "second"}));
  // Whole vectors are compared, so consent must reach each SDK exactly once at start, and never
  // with a refusing value first.
  EXPECT_EQ(run.vendors.limitUser, std::vector<bool>{false});
  EXPECT_EQ(run.vendors.limitEvents, std::vector<bool>{false});
  EXPECT_EQ(run.vendors.measurement, std::vector<bool>{true});
  // At 60 frames per second 179 steps end one frame short of 3 s, and the next step reaches it.
  // The pair pins the delay to a single frame in both directions.
  StepFrames(run.world, 179);
  EXPECT_TRUE(run.first->calls.empty()) << "start_game came before 3 s";
  StepFrames(run.world, 1);
  ASSERT_EQ(run.first->calls.size(), 1u);
  EXPECT_EQ(run.first->calls[0].parameters,
            (AnalyticsParameters{{"launchCount", S("5")}, {"byNotification", S("Yes_2")}}));
}

// The pending start_game routine dies with its component and later events find no instance.
TEST(AnalyticsStart, DestroyedWithinTheDelayLeavesNothingBehind) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, true);
  run.Launch();
  StepFrames(run.world, 60);
  // The object goes after 1 s, while start_game is still waiting. The 200 steps that follow bring
  // the total to 260, past the 180 at which a surviving routine would have run on a destroyed
  // component.
  run.world.Destroy(run.obj);
  StepFrames(run.world, 200);
  EXPECT_EQ(AnalyticsManager::Current(), nullptr);
  engine::LogCapture log;
  AnalyticsManager::LogHintUse();
  EXPECT_TRUE(log.Contains("before the component exists"));
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(false);  // the listener was unregistered
}

// Until the question is answered the stored default does not count: the SDKs are told "no
// consent", no back end is initialised and events are dropped with a log line. The answer then
// starts everything in the same call, without a restart.
TEST(AnalyticsConsent, FirstLaunchStartsNothingAndDropsEventsUntilTheAnswerThenStartsAtOnce) {
  engine::MemorySettingsStore store;  // a new player: the stored defaults say "agree"
  GameRun run(store);
  engine::LogCapture log;
  run.Launch();
  EXPECT_EQ(run.first->inits + run.second->inits, 0);
  EXPECT_EQ(run.vendors.measurement, std::vector<bool>{false}) << "the defaults reached the SDKs before the question";
  EXPECT_EQ(run.vendors.limitUser, std::vector<bool>{true});
  EXPECT_TRUE(log.Contains("<color=blue>ANALYTICS MANAGER:</color> trying to init 2 analytics systems, but "
                           "analytics is not allowed by user"));

  AnalyticsManager::LogHintUse();
  EXPECT_TRUE(run.first->calls.empty());
  EXPECT_TRUE(log.Contains(
      "<color=blue>ANALYTICS MANAGER:</color> trying to log hint_use event, but analytics is not allowed by user"));

  // Switches flipped on the consent pages before the answer still send nothing.
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(false);
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(true);
  // One entry comes from the launch and one from each flip. Even the flip to true is passed on as
  // false, because the question is still open.
  EXPECT_EQ(run.vendors.measurement, (std::vector<bool>{false, false, false}));
  // 300 steps are 5 s, well past the 3 s delay, so a start_game scheduled at launch would have
  // shown up by now.
  StepFrames(run.world, 300);
  EXPECT_TRUE(run.first->calls.empty()) << "start_game went out before the answer";

  Answer(run.settings, true);
  EXPECT_EQ(run.vendors.measurement.back(), true);
  EXPECT_EQ(run.first->inits, 1);
  EXPECT_EQ(run.second->inits, 1);
  // Sent right after the answer, so it overtakes start_game, whose 3 s count from the answer and
  // not from the launch.
  AnalyticsManager::LogHintUse();
  EXPECT_EQ(run.Names(), std::vector<std::string>{"hint_use"});
  StepFrames(run.world, 180);
  EXPECT_EQ(run.Names(), (std::vector<std::string>{"hint_use", "start_game"}));
}

TEST(AnalyticsConsent, FirstLaunchAnsweredWithAnalyticsOffStaysSilent) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  run.Launch();
  // Switching off first matters: Answer() marks the question as answered before it writes the
  // choice, and the stored default still says "agree" until this line changes it.
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(false);
  Answer(run.settings, false);
  AnalyticsManager::LogWinGame(10);
  StepFrames(run.world, 200);
  EXPECT_EQ(run.first->inits, 0);
  EXPECT_TRUE(run.first->calls.empty());
  EXPECT_EQ(run.vendors.measurement.back(), false);
}

// Consent is looked at in two places. Each event checks the current setting, so a later change
// lets events through or stops them at once, while initialising the back ends and scheduling
// start_game belong to the start and are not made up for in the same run.
TEST(AnalyticsConsent, OffAtStartOnLaterSendsEventsButNeverInitsInThisRun) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, false);
  run.Launch();
  AnalyticsManager::LogHintUse();
  EXPECT_TRUE(run.first->calls.empty());

  run.settings.SetPrivacyPolicyAnalyticsIsAgree(true);
  EXPECT_EQ(run.vendors.measurement.back(), true);
  AnalyticsManager::LogHintUse();
  EXPECT_EQ(run.Names(), std::vector<std::string>{"hint_use"});
  // The recording back end stores events whether or not it was initialised, which is why hint_use
  // arrives although inits is 0.
  EXPECT_EQ(run.first->inits, 0);
  StepFrames(run.world, 200);
  EXPECT_EQ(run.Names(), std::vector<std::string>{"hint_use"}) << "no start_game without a start";

  // Switched off again: the very next event is dropped.
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(false);
  AnalyticsManager::LogHintUse();
  EXPECT_EQ(run.first->calls.size(), 1u);
}

TEST(AnalyticsConsent, ConsentLineNamesTheValueThatReachesTheSdks) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, true);
  run.Launch();
  // Capturing starts after Launch(), so the consent line written at start is not counted and each
  // flip below accounts for exactly one line.
  engine::LogCapture log;
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(false);
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(true);
  EXPECT_EQ(log.Count("AnalyticsManager: SetTrackingConsent(False)"), 1);
  EXPECT_EQ(log.Count("AnalyticsManager: SetTrackingConsent(True)"), 1);
}

TEST(AnalyticsWithoutComponent, StaticOperationsDropTheEventWithALine) {
  engine::World world;
  engine::LogCapture log;
  // A precondition for the rest: a manager left registered by an earlier test would take the
  // events instead of the path for a missing component.
  ASSERT_EQ(AnalyticsManager::Current(), nullptr);
  AnalyticsManager::LogHintUse();
  AnalyticsManager::LogExitGame();
  AnalyticsManager::SetTrackingConsent(true);
  EXPECT_TRUE(log.Contains("trying to log hint_use event before the component exists"));
  EXPECT_TRUE(log.Contains("trying to log exit_game event before the component exists"));
  EXPECT_TRUE(log.Contains("SetTrackingConsent(True) before the component exists"));
}

// ---- The exit counter.

TEST(AnalyticsExitCounter, CountsAcrossRunsInTheRealStore) {
  // Uses a database file instead of the memory store because the count has to survive closing and
  // reopening. Each block destroys its run and then its store before the next one opens the same
  // file.
  testsupport::TempDir dir;
  std::vector<AnalyticsValue> counts;
  // Collects the first parameter of each exit_game event as a variant, so the type is kept for the
  // comparison at the end.
  auto collect = [&](GameRun& run) {
    for (auto& c : run.first->calls)
      if (c.name == "exit_game") counts.push_back(c.parameters.at(0).second);
  };
  {
    auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(store);
    GameRun run(*store);
    Answer(run.settings, true);
    run.Launch();
    AnalyticsManager::LogExitGame();
    AnalyticsManager::LogExitGame();
    collect(run);
  }
  {
    auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
    ASSERT_TRUE(store);
    GameRun run(*store);
    // Answer() is not called again: the consent given in the first run is read from the same
    // database. If it were not stored, the third event would be dropped and the list would end at
    // 2.
    run.Launch();
    AnalyticsManager::LogExitGame();
    collect(run);
  }
  EXPECT_EQ(counts, (std::vector<AnalyticsValue>{std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}));
}

TEST(AnalyticsExitCounter, CountsWithConsentOffAndRestartsFromACorruptValue) {
  engine::MemorySettingsStore store;
  // A negative count cannot be real, so it is treated as no count: the first exit gives 1, not -6,
  // and the second gives 2.
  store.SetInt(AnalyticsManager::EXIT_GAME_COUNTER_KEY, -7);
  GameRun run(store);
  Answer(run.settings, false);
  run.Launch();
  AnalyticsManager::LogExitGame();
  EXPECT_EQ(store.GetInt(AnalyticsManager::EXIT_GAME_COUNTER_KEY, 0), 1);
  AnalyticsManager::LogExitGame();
  EXPECT_EQ(store.GetInt(AnalyticsManager::EXIT_GAME_COUNTER_KEY, 0), 2);
  // The counter moves on although both events were dropped, so the numbers stay right if consent
  // is given later.
  EXPECT_TRUE(run.first->calls.empty());
}

// ---- Debug lines.

struct DebugCase {
  // The label names the test, and line is the complete text expected in the log, markup included.
  std::string label;
  std::function<void()> log;
  std::string line;
};
void PrintTo(const DebugCase& c, std::ostream* os) { *os << c.label; }
class AnalyticsDebugLines : public ::testing::TestWithParam<DebugCase> {};

TEST_P(AnalyticsDebugLines, WriteTheEventAndItsParameters) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  // Set before Launch(); the capture begins after it, so start-up lines stay out of the records.
  run.manager->_debugLogs = true;
  Answer(run.settings, true);
  run.Launch();
  engine::LogCapture log;
  GetParam().log();
  int matches = 0;
  // Compares whole lines, since a substring search would also accept extra text at the end. The
  // count must be 1 although two back ends receive the event: the line is written per event, not
  // per back end.
  for (auto& r : log.Records()) matches += r.text == GetParam().line;
  EXPECT_EQ(matches, 1) << log.Dump();
}

// Without parameters the line ends at the event name. Otherwise a line break follows the name, and
// the pairs come as "key : value" joined by a comma and a space, with numbers and strings both
// written without quotes.
INSTANTIATE_TEST_SUITE_P(
    Formats, AnalyticsDebugLines,
    ::testing::Values(
        DebugCase{"NoParameters", [] { AnalyticsManager::LogHintUse(); }, "<color=blue>Logging an event :</color> hint_use"},
        DebugCase{"OneParameter", [] { AnalyticsManager::LogClaimDailyReward(3); },
                  "<color=blue>Logging an event :</color> daily_reward_claim\nday : 3"},
        DebugCase{"LaterParametersAfterCommas", [] { AnalyticsManager::LogBuyInCardsView(PackPart::Back, 1, 250); },
                  "<color=blue>Logging an event :</color> buy_in_cards_view\ntype : Back, packId : 1, cost : 250"}),
    [](const auto& param_info) { return param_info.param.label; });

TEST(AnalyticsDebugLinesOff, WriteNoEventLine) {
  engine::MemorySettingsStore store;
  GameRun run(store);
  Answer(run.settings, true);
  run.Launch();
  engine::LogCapture log;
  // The debug switch was left at its default here, which must be off.
  AnalyticsManager::LogHintUse();
  EXPECT_FALSE(log.Contains("Logging an event"));
}

// ---- The desktop stand-ins and their JSON Lines file.

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  // parse() throws on a malformed line, so each test that reads the file also checks that every
  // line is a complete JSON document.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The game's real back ends over the desktop stand-ins.
struct DesktopRun {
  DesktopRun(engine::ISettingsStore& store, const std::filesystem::path& data, std::string token = "ab3de6gh9jk2")
      : settings(store), sdks(data, &clock) {
    obj = world.CreateObject("Analytics");
    obj->SetActive(false);
    // Attribution is added before social, and the back ends start in that order, which the
    // expected call list of the desktop test relies on.
    obj->AddComponent<services::AttributionAnalytics>(&sdks.Attribution, std::move(token));
    obj->AddComponent<services::SocialAnalytics>(&sdks.Social);
    auto* m = &obj->AddComponent<AnalyticsManager>();
    m->_gameSettings = &settings;
    m->SetVendors({&sdks.Platform, &sdks.Social, &sdks.Attribution, [this] { sdks.Update(); }});
  }
  void Launch() {
    obj->SetActive(true);
    world.Step();
  }
  // The clock stands still at a fixed moment, so time stamps in the file can be compared exactly.
  engine::ManualLocalClock clock{engine::DateTime::FromEpochSeconds(1'700'000'000)};
  engine::World world;
  settings::GameSettings settings;
  services::vendor::DesktopAnalyticsSdks sdks;
  engine::GameObject* obj;
};

TEST(AnalyticsDesktop, NothingReachesTheDataFolderBeforeTheAnswer) {
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  DesktopRun run(store, dir.Path());
  run.Launch();
  AnalyticsManager::LogHintUse();
  for (int i = 0; i < 200; ++i) run.world.Step();
  // The file must be absent, not just empty: refusing consent at launch may not create it either.
  EXPECT_FALSE(std::filesystem::exists(services::vendor::DesktopAnalyticsSdks::EventsFile(dir.Path())));
  EXPECT_FALSE(run.sdks.Attribution.IsStarted());
}

TEST(AnalyticsDesktop, AnswerWritesConsentStartsAndTypedEventsWithTheTokenMasked) {
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  DesktopRun run(store, dir.Path());
  run.Launch();
  // The answer comes after the launch, so this also covers starting both SDKs in the middle of a
  // run.
  Answer(run.settings, true);
  EXPECT_TRUE(run.sdks.Attribution.IsStarted());
  run.world.Step();  // the social SDK completes its initialisation on a later frame
  AnalyticsManager::LogClaimDailyReward(4);

  auto lines = ReadLines(services::vendor::DesktopAnalyticsSdks::EventsFile(dir.Path()));
  std::vector<std::string> calls;
  nlohmann::json start, event;
  for (auto& l : lines) {
    calls.push_back(l["backend"].get<std::string>() + "." + l["call"].get<std::string>());
    if (l["call"] == "Start") start = l;
    if (l["call"] == "LogAppEvent") event = l;
  }
  // The order is the point: the three consent switches are written before either SDK starts, so
  // none of them begins without knowing the player's choice. InitComplete and ActivateApp come
  // from the extra step, and only then does the event follow.
  EXPECT_EQ(calls, (std::vector<std::string>{"platform.SetLimitUserTracking", "social.SetLimitEventUsage",
                                             "attribution.SetMeasurementConsent", "attribution.Start", "social.Init",
                                             "social.InitComplete", "social.ActivateApp", "social.LogAppEvent"}));
  // The first two and last two characters stay readable and the eight between them become stars.
  EXPECT_EQ(start["appToken"], "ab********k2");
  EXPECT_EQ(start["environment"], "production");
  EXPECT_EQ(start["logLevel"], "info");
  EXPECT_EQ(start["sendInBackground"], true);
  // Searches the raw text of the whole file, since the token could appear in any call or field and
  // not only in the Start record.
  std::ifstream in(services::vendor::DesktopAnalyticsSdks::EventsFile(dir.Path()));
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all.find("ab3de6gh9jk2"), std::string::npos) << "the token leaked";
  EXPECT_EQ(event["name"], "daily_reward_claim");
  EXPECT_EQ(event["valueToSum"], 1.0);
  EXPECT_EQ(event["params"], nlohmann::json::parse(R"([{"name":"day","type":"int","value":4}])"));
  EXPECT_EQ(lines.front()["ts"], engine::DateTime::FromEpochSeconds(1'700'000'000).ToString());
}

TEST(AnalyticsDesktop, FirstEventToAnUninitialisedSocialSdkIsLostAndStartsIt) {
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  DesktopRun run(store, dir.Path());
  // Refusing before the launch leaves the social SDK uninitialised. Consent given later lets
  // hint_use through to a back end that cannot send it yet, so that event only triggers the
  // initialisation; after one more step win_game is the first to be written.
  Answer(run.settings, false);
  run.Launch();
  run.settings.SetPrivacyPolicyAnalyticsIsAgree(true);
  engine::LogCapture log;
  AnalyticsManager::LogHintUse();
  EXPECT_TRUE(log.Contains("SocialAnalytics: the SDK is not initialised; hint_use is lost while it starts"));
  run.world.Step();
  AnalyticsManager::LogWinGame(77);
  std::vector<std::string> events;
  for (auto& l : ReadLines(services::vendor::DesktopAnalyticsSdks::EventsFile(dir.Path())))
    if (l["call"] == "LogAppEvent") events.push_back(l["name"]);
  EXPECT_EQ(events, std::vector<std::string>{"win_game"});
  EXPECT_FALSE(run.sdks.Attribution.IsStarted()) << "attribution starts only at a start with consent";
}

TEST(AnalyticsDesktop, MalformedTokenKeepsAttributionStopped) {
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  // The last three tokens each break a single rule: one has 13 characters, one is in upper case,
  // and one has the right length but contains a hyphen.
  for (const char* token : {"", "SHORT", "ab3de6gh9jk2x", "AB3DE6GH9JK2", "ab3de6gh9j-2"}) {
    DesktopRun run(store, dir.Path(), token);
    Answer(run.settings, true);
    // Created before Launch(), because the token is checked and the message written while the back
    // ends start.
    engine::LogCapture log;
    run.Launch();
    EXPECT_FALSE(run.sdks.Attribution.IsStarted()) << token;
    EXPECT_TRUE(log.Contains("the app token is not 12 lower-case letters and digits")) << token;
  }
}

TEST(AnalyticsDesktop, HostileEventTextIsWrittenAsValidJson) {
  testsupport::TempDir dir;
  engine::MemorySettingsStore store;
  DesktopRun run(store, dir.Path());
  Answer(run.settings, true);
  run.Launch();
  // Lets the social SDK finish its initialisation; without this step the event below would be lost
  // and never reach the file.
  run.world.Step();
  // The quote and the line breaks must be escaped, or the record would split into broken lines.
  // The byte 0xff is not valid UTF-8, which the JSON library refuses to write by default, so the
  // sink has to cope with it. The space after it also ends the hex escape in the literal.
  AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, "quote\" newline\n bad\xff utf8");
  auto lines = ReadLines(services::vendor::DesktopAnalyticsSdks::EventsFile(dir.Path()));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["name"], "watched_ad");
}

}  // namespace

// The record file stops growing: two files of at most the limit each, the newest
// records in the current one, across restarts of the sink.
TEST(AnalyticsRecordFile, RotatesAtItsSizeLimit) {
  testsupport::TempDir dir;
  const auto file = dir / "analytics/events.jsonl";
  auto older = file;
  // Appends to the full name, giving events.jsonl.1; replacing the extension would name a
  // different file.
  older += ".1";
  constexpr std::uintmax_t kLimit = 2000;
  // Returns the newest record, as the sink appends at the end, or an empty string when the file
  // has no lines.
  auto lastLine = [](const std::filesystem::path& f) {
    std::ifstream in(f);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  };
  for (int run = 0; run < 2; ++run) {
    // A new sink over the same path acts as a restart. It has to count what the file already
    // holds, or the second run could push the current file past the limit.
    services::vendor::JsonLinesSink sink(file, nullptr, kLimit);
    // A record is longer than 40 bytes, so 100 of them exceed 4000 bytes and each run has to
    // rotate on its own.
    for (int i = 0; i < 100; ++i) sink.Write("test", "event", {{"run", run}, {"n", i}});
  }
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(file), kLimit);
  EXPECT_LE(std::filesystem::file_size(older), kLimit);
  // Guards against rotating too early: a file may be moved aside only when it is nearly full, so
  // the older one must hold more than 1000 bytes.
  EXPECT_GT(std::filesystem::file_size(older), kLimit / 2);
  EXPECT_NE(lastLine(file).find("\"n\":99"), std::string::npos) << lastLine(file);
  EXPECT_NE(lastLine(file).find("\"run\":1"), std::string::npos) << lastLine(file);
  // Exactly two entries may remain, so a rotation replaces the previous older file instead of
  // adding another one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "analytics"), {}), 2);
}
