// The real binary, headless, through a first versus battle from the menu to the league
// leaderboard by its shipped script; a relaunch must find the cups and the league.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

namespace {

int RunBinary(const testsupport::TempDir& dir, const std::string& script, const std::string& name) {
  std::ofstream(dir / (name + ".script")) << script;
  const std::string cmd = (testsupport::BinaryDir() / "app/klondike").string() + " --headless --no-audio --data-dir " +
                          (dir / "data").string() + " --script " + (dir / (name + ".script")).string() +
                          " --screenshots " + (dir / "shots").string() + " --max-frames 20000 --seed 3 2>" +
                          (dir / (name + ".log")).string();
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Log(const testsupport::TempDir& dir, const std::string& name) {
  std::ifstream in(dir / (name + ".log"));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EndToEndVersus, FirstBattleFromTheMenuToTheLeaderboardKeepsItsCupsAfterARelaunch) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  // A machine without a network would dim the versus tile: the developer's switch.
  std::ofstream(dir / "data/developer.json") << R"({"network": "online"})";
  std::ifstream in(testsupport::SourceDir() / "assets/demo/versus.script");
  ASSERT_TRUE(in) << "the shipped versus script";
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(RunBinary(dir, script, "battle"), 0) << Log(dir, "battle");
  EXPECT_TRUE(std::filesystem::exists(dir / "shots/vs-09-leaderboard.png"));

  ASSERT_EQ(RunBinary(dir, "wait 1.0\nexpect state MenuState\nexpect cups 30\nexpect league 0\nquit 0\n", "relaunch"), 0)
      << Log(dir, "relaunch");
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("CUPS_KEY", -1), 30);
  EXPECT_EQ(store->GetInt("LEAGUE_KEY", 0), 0) << "still the first league";
  EXPECT_EQ(store->GetInt("FIRST_VS_CLICK_KEY", 1), 0) << "the identity screen is not shown again";
  EXPECT_EQ(store->GetInt("first_vs_gameplay", 1), 0) << "nor the points explanation";
  EXPECT_EQ(store->GetInt("country_index", -1), 3);
  EXPECT_EQ(store->GetInt("VsGames", 0), 1);
}

// With the network switched off the versus tile takes no tap: the script's way into the
// battle stops at the play choice.
TEST(EndToEndVersus, OfflineTheBattleCannotBeStarted) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data/developer.json") << R"({"network": "offline"})";
  const std::string script =
      "wait 1.5\ntap 1220 240\nwait 1.0\ncall tap-object ClaimButton\nwait 4.0\ncall tap-object PlayButton\nwait 1.0\ncall tap-object NoInternetInfo\n"
      "screenshot offline\ncall tap-object playchoice.versusTile\nwait 2.0\nexpect state MenuState\n"
      "call tap-object playchoice.singleTile\nwait 3.0\nexpect state SingleplayerGameplayState\nquit 0\n";
  ASSERT_EQ(RunBinary(dir, script, "offline"), 0) << Log(dir, "offline");
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("FIRST_VS_CLICK_KEY", 1), 1);
}

}  // namespace
