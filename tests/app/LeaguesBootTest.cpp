// The booted game's leagues: the shipped design reaches the shared objects of the world,
// the stored progress is read at start-up, and a promotion outlives a relaunch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/platform/Application.h"
#include "engine/store/SettingsStore.h"
#include "flow/leagues/LeaderboardManager.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Both launches of the test call this with the same folder, which is what lets the second one find
// the progress the first one stored.
app::GameOptions Options(const testsupport::TempDir& dir) {
  app::GameOptions options;
  options.headless = true;
  options.audio = false;
  options.dataDir = dir / "data";
  options.seed = 5;
  return options;
}

TEST(EndToEndLeagues, TheShippedDesignAndTheStoredProgressMeetAtStartUp) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Error);
  std::vector<std::string> refusals;
  // Collects the log lines that begin with "Leagues: "; rfind with position 0 is a test for the
  // prefix. The minimum level set above concerns the console.
  logs.AddSink([&](const engine::LogRecord& r) {
    if (r.text.rfind("Leagues: ", 0) == 0) refusals.push_back(r.text);
  });
  testsupport::TempDir dir;
  {
    // Progress is written before the first boot, and the block closes the store again before the
    // game opens the same file.
    auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
    store->SetInt("PrivacyPolicyKey", 1);
    // The league is stored as an index from 0, so 2 is the third league; the sprite cup_2 checked
    // below carries the same index.
    store->SetInt(flow::LeaderboardManager::kLeagueKey, 2);
    store->SetInt(flow::LeaderboardManager::kCupsKey, 120);
    store->SetInt(flow::PeopleManager::kCountryIndexKey, 3);
  }
  {
    app::Game game(Options(dir));
    ASSERT_TRUE(game.Boot());
    game.App().StepFrames(2);
    auto* people = game.World().Resolve<flow::PeopleManager>();
    auto* leagues = game.World().Resolve<flow::LeagueManager>();
    ASSERT_NE(people, nullptr);
    ASSERT_NE(leagues, nullptr);
    EXPECT_GE(people->CountriesCount(), 30);
    EXPECT_GE(leagues->LeaguesCount(), 10);
    auto& manager = flow::LeaderboardManager::Instance();
    // Addresses are compared, not contents: the manager has to work on the very objects the world
    // hands out, not on a second set with equal data.
    EXPECT_EQ(&manager.GetPeopleManager(), people);
    EXPECT_EQ(&manager.GetLeagueManager(), leagues);
    EXPECT_EQ(manager.GetCurrentLeague().Name, "league.copper");
    EXPECT_EQ(manager.YourScore()->Result, 120);
    EXPECT_EQ(manager.YourScore()->GetPerson().CountryKey, people->GetCountry(3)->Key);
    EXPECT_EQ(manager.GetCurrentLeagueSprite(), "ui/leagues/cup_2");
    EXPECT_EQ(manager.CupsForWin(), 30);
    // Called for its effect, with the result dropped: this is the promotion that the second launch
    // must find.
    manager.GetNextLeague();
  }
  // Checked once the first game is gone, so complaints from its boot through its shutdown are
  // covered.
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  {
    app::Game game(Options(dir));
    ASSERT_TRUE(game.Boot());
    auto& manager = flow::LeaderboardManager::Instance();
    EXPECT_EQ(manager.GetCurrentLeague().Name, "league.bronze");
    // The 120 cups do not carry over into the new league. With none, the player stands last, and
    // the last rank equals the number of people in the league.
    EXPECT_EQ(manager.GetCups(), 0);
    EXPECT_EQ(manager.GetYourRanking(), manager.GetCurrentLeague().PeopleCount);
  }
  // Opened after both games have been destroyed, so this reads what was really stored and not what
  // a running game holds.
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("league_promotion_3", 0), 1) << "the promotion trophy of the third league";
}

}  // namespace
