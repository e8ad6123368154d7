/*
 * Launches the built game as a separate process with a script, then checks what the run left
 * behind: exit code, log, reminder file and settings database. Launches that share a TempDir share
 * its data folder, which is how state carries from one to the next. The script and log are
 * overwritten by each RunGame, so Log must be read before the next launch.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

// The device services of a real launch over their desktop stand-ins: the reminder file,
// the sign-in the developer chose, the launch from a reminder and the one store review.
namespace {
int RunGame(const testsupport::TempDir& dir, const std::string& script, const std::string& extra = "") {
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game starts.
  std::ofstream(dir / "run.script") << script;
  std::string cmd = (testsupport::BinaryDir() / "app/klondike").string() + " --headless --no-audio --data-dir " +
                    (dir / "data").string() + " --script " + (dir / "run.script").string() + " --screenshots " +
                    (dir / "shots").string() + " --max-frames 20000 " + extra + " 2>" + (dir / "log.txt").string();
  int status = std::system(cmd.c_str());
  // A command that did not exit normally gives -1, which cannot pass for the expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
std::string Log(const testsupport::TempDir& dir) { return engine::ReadFileText(dir / "log.txt").value_or(""); }
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Matches do not overlap, since the search resumes after the whole match: "aa" is found twice in
  // "aaaa". The searched text must not be empty, or the position would never advance.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}
}  // namespace

TEST(EndToEndDeviceServices, LaunchWritesTheComingRemindersAndALaunchFromOneIsKnown) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGame(dir, "wait 0.5\nquit 0\n"), 0);
  auto text = engine::ReadFileText(dir / "data/notifications.json");
  ASSERT_TRUE(text);
  // With exceptions off, malformed JSON gives a discarded value, so the next check fails and
  // prints the text instead of throwing.
  nlohmann::json file = nlohmann::json::parse(*text, nullptr, false);
  ASSERT_TRUE(file.is_object()) << *text;
  // The shipped design: four true days, three texts.
  ASSERT_EQ(file["pending"].size(), 3u) << *text;
  for (const auto& n : file["pending"]) {
    // Skips the ten characters of the date and the separator: "2027-03-10 13:00:00" leaves
    // "13:00:00".
    EXPECT_EQ(n["deliveryTime"].get<std::string>().substr(11), "13:00:00");
    EXPECT_EQ(n["largeIcon"], "icon_large_0");
    EXPECT_FALSE(n["title"].get<std::string>().empty());
  }
  // Copied out as strings because file is parsed anew after the second launch.
  const std::string data = file["pending"][0]["data"];
  const std::string title = file["pending"][0]["title"];

  ASSERT_EQ(RunGame(dir, "wait 0.5\nquit 0\n", "--launched-from-notification " + data), 0);
  EXPECT_NE(Log(dir).find("Game launched from notification: " + title), std::string::npos) << Log(dir);
  // The relaunch replaced the three with three new ones.
  file = nlohmann::json::parse(engine::ReadFileText(dir / "data/notifications.json").value_or(""), nullptr, false);
  EXPECT_EQ(file["pending"].size(), 3u);
}

TEST(EndToEndDeviceServices, RefusedSignInIsRememberedAcrossLaunches) {
  testsupport::TempDir dir;
  // An output stream does not create missing folders, so the data folder has to exist before the
  // choice is written, ahead of the first launch.
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data/developer.json") << R"({"leaderboardSignIn": "refuse"})";
  ASSERT_EQ(RunGame(dir, "wait 0.5\nquit 0\n"), 0);
  EXPECT_EQ(Count(Log(dir), "GameCenter Android: Failed to authenticate!"), 1) << Log(dir);
  ASSERT_EQ(RunGame(dir, "wait 0.5\nquit 0\n"), 0);
  // The log now holds the second launch alone, so zero means that this start did not mention the
  // sign-in screen.
  EXPECT_EQ(Count(Log(dir), "sign-in screen"), 0) << Log(dir);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("Android_authenSkipKey", 0), 1);
}

TEST(EndToEndDeviceServices, FirstWinAsksTheStoreForAReviewOnce) {
  testsupport::TempDir dir;
  // The expect lines tie the blind screen taps to known states: the deal must be open before
  // near-win and the king of clubs finish it, and the win state must follow.
  const std::string win =
      "wait 1.5\ntap 1220 240\nwait 1.0\ntap 720 205\nwait 4.0\ntap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
      "expect state SingleplayerGameplayState\ncall near-win\nframes 30\ncall tap-card KC\nwait 10.0\n"
      "expect state SingleplayerWinState\ntap 660 200\nwait 2.0\nquit 0\n";
  ASSERT_EQ(RunGame(dir, win, "--seed 3"), 0);  // the privacy answer, the first day's reward, a won deal
  EXPECT_EQ(Count(Log(dir), "RequestAndroid review"), 1) << Log(dir);
  EXPECT_EQ(Count(Log(dir), "the store's review form would show now"), 1);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("ReviewsShowCount", 0), 1);
}
