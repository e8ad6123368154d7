#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/platform/ImageIO.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace {
// A first start's reward comes up over the menu; its claim (25 gold on the shipped
// table) closes the popup three seconds later.
const std::string kTakeDailyReward = "tap 720 205\nwait 4.0\nexpect daily-day 1\n";

// Runs the real game binary headless with a script; returns its exit status.
int RunGame(const testsupport::TempDir& dir, const std::string& script, const std::string& extra = "") {
  std::ofstream(dir / "run.script") << script;
  std::string cmd = (testsupport::BinaryDir() / "app/klondike").string() + " --headless --no-audio --data-dir " +
                    (dir / "data").string() + " --script " + (dir / "run.script").string() + " --screenshots " +
                    (dir / "shots").string() + " --max-frames 20000 " + extra + " 2>" + (dir / "log.txt").string();
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(EndToEndTest, BootsIntoTheMenuCountsLaunchesAndSavesAScreenshot) {
  testsupport::TempDir dir;
  EXPECT_EQ(RunGame(dir, "wait 0.5\nexpect state MenuState\nexpect launches 1\nscreenshot menu\nquit 0\n"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "shots/menu.png"));
  EXPECT_GT(std::filesystem::file_size(dir / "shots/menu.png"), 1000u);
  if (auto menu = engine::LoadImageFile(dir / "shots/menu.png"))
    testsupport::ExpectMatchesGolden(*menu, "app/EndToEnd_BootsIntoTheMenu", testsupport::BinaryDir() / "screens");
  EXPECT_EQ(RunGame(dir, "expect launches 2\nquit 0\n"), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("GameLaunchCountKey", 0), 2);
}

TEST(EndToEndTest, BadScriptsAndFailedExpectationsGiveNonZeroStatus) {
  testsupport::TempDir dir;
  EXPECT_EQ(RunGame(dir, "jump 1 2\n"), 2);
  EXPECT_EQ(RunGame(dir, "expect state NoSuchState\n"), 1);
  EXPECT_EQ(RunGame(dir, "wait 1000\n", "--max-frames 10"), 1);
}

TEST(EndToEndTest, CorruptSettingsFileIsMovedAsideAndTheGameStillStarts) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  {
    std::ofstream out(dir / "data/settings.db", std::ios::binary);
    for (int i = 0; i < 400; ++i) out << "not sqlite at all ";
  }
  EXPECT_EQ(RunGame(dir, "expect state MenuState\nexpect launches 1\nquit 0\n"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "data/settings.db.corrupt-1"));
}

// From the menu to a won deal and the gold paid, as a player would tap it: the privacy
// answer, play, single player, then a scripted solution (the deal is laid out one card
// from its end and that card is tapped home), the summary's collect button.
TEST(EndToEndTest, MenuToAWonDealPaysTheSummaryGoldOnce) {
  testsupport::TempDir dir;
  const std::string script =
      "wait 1.5\ntap 1220 240\nwait 1.0\n" + kTakeDailyReward + "tap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
      "expect state SingleplayerGameplayState\ncall near-win\nframes 30\ncall tap-card KC\nwait 10.0\n"
      "expect state SingleplayerWinState\nscreenshot summary\ntap 660 200\nwait 2.0\n"
      "expect gold-above 190\nquit 0\n";
  ASSERT_EQ(RunGame(dir, script, "--seed 3"), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  const int gold = store->GetInt("GOLD_KEY", 190);
  EXPECT_GT(gold, 190 + 20);  // at least the fast-game bonus
  EXPECT_EQ(store->GetInt("Single_wins", 0), 1);
  EXPECT_EQ(store->GetInt("Single_total_games", 0), 1);
  EXPECT_EQ(store->GetInt("PrivacyPolicyKey", 0), 1);
  // The next launch reads the same balance: nothing was paid twice or lost.
  EXPECT_EQ(RunGame(dir, "expect gold " + std::to_string(gold) + "\nquit 0\n"), 0);
}

// No pointer at all: consent, menu, play choice, the winning move and the summary all
// answer the keys, each screen taking the focus as it comes up.
TEST(EndToEndTest, KeyboardAloneGoesFromConsentToACollectedWin) {
  testsupport::TempDir dir;
  const std::string script =
      "wait 1.5\nkey Return\nwait 1.0\nexpect state MenuState\nkey Return\nwait 4.0\nexpect daily-day 1\n"
      "key Return\nwait 1.0\nkey Return\nwait 3.0\n"
      "expect state SingleplayerGameplayState\ncall near-win\nwait 1.0\nkey Right\nwait 0.3\nkey M\nwait 12.0\n"
      "expect state SingleplayerWinState\nkey Return\nwait 2.0\nexpect gold-above 190\nquit 0\n";
  ASSERT_EQ(RunGame(dir, script, "--seed 3"), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("Single_wins", 0), 1);
  EXPECT_EQ(store->GetInt("PrivacyPolicyKey", 0), 1);
}

// A laid-out lost board: the solver proves it and the notice is up by the next second.
TEST(EndToEndTest, AProvedLostBoardShowsTheNotice) {
  testsupport::TempDir dir;
  std::ifstream in(testsupport::SourceDir() / "assets/demo/dead-position.script");
  ASSERT_TRUE(in);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(RunGame(dir, script, "--seed 3"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "shots/dead-position.png"));
}

// The README's first command without a display: the shipped demo plays its deal to the
// win, collects the summary and leaves a picture of every step.
TEST(EndToEndTest, TheDemoPlaysItsDealToTheWinAndTheSummary) {
  testsupport::TempDir dir;
  std::ifstream in(testsupport::SourceDir() / "assets/demo/demo.script");
  ASSERT_TRUE(in);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(RunGame(dir, script, "--seed 4"), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("Single_wins", 0), 1);
  for (const char* shot : {"01-first-launch-privacy", "04-dealt", "05-after-20-moves", "11-win-banner", "12-summary",
                           "13-result"})
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / (std::string(shot) + ".png"))) << shot;
}

// The walk of a player who cannot see the screen: keys alone from the first launch to
// the result, and a record of what was said that is enough to follow the deal.
TEST(EndToEndTest, TheSpeechWalkWinsByKeysAndItsRecordTellsTheGame) {
  testsupport::TempDir dir;
  std::ifstream in(testsupport::SourceDir() / "assets/demo/speech.script");
  ASSERT_TRUE(in);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(RunGame(dir, script, "--seed 4 --speech-log " + (dir / "speech.txt").string()), 0);
  std::ifstream record(dir / "speech.txt");
  const std::string said((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
  for (const char* line : {"focus: Your privacy, I agree\n", "focus: Klondike Solitaire, Play\n",
                           "focus: Choose a game, Single player\n", "event: hint: ace of clubs to foundation 1\n",
                           "event: picked up ace of clubs\n",
                           "event: ace of clubs to foundation 1, turned over two of clubs on tableau 7\n",
                           "event: king of spades to foundation 4\n", "event: You win!, score",
                           "focus: Game summary, Score,", "focus: You win!, Moves, 127,"})
    EXPECT_NE(said.find(line), std::string::npos) << line;
  EXPECT_EQ(said.find("speech."), std::string::npos);
}

// The calendar's first month through the real binary: the first launch's reward, the
// next day's doubled by the ad, then one a day to day 30, whose design the "Cards"
// screen then holds (the script checks balance and days on the way).
TEST(EndToEndTest, TheDailyDemoTakesAMonthOfRewardsAndUnlocksTheDay30Design) {
  testsupport::TempDir dir;
  std::ifstream in(testsupport::SourceDir() / "assets/demo/daily.script");
  ASSERT_TRUE(in);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(RunGame(dir, script), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("DailyRewardDayKey", 0), 30);
  EXPECT_EQ(store->GetString("LastDailyRewardClaimDateKey", ""), "2027-01-30 00:00:00");
  for (const char* key : {"CardFaceKey6", "CardBackKey6", "BackgroundKey6"}) EXPECT_EQ(store->GetInt(key, 0), 1) << key;
  EXPECT_EQ(store->GetInt("CardFaceKey7", 0), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "shots/daily-06-cards.png"));
}

namespace {
int RunBinary(const testsupport::TempDir& dir, const std::string& args) {
  std::string cmd = (testsupport::BinaryDir() / "app/klondike").string() + " --headless --no-audio --data-dir " +
                    (dir / "data").string() + " " + args + " 2>" + (dir / "log.txt").string();
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
std::string ReadLog(const testsupport::TempDir& dir) {
  std::ifstream in(dir / "log.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

struct BadRunCase {
  const char* name;
  std::string (*args)(const testsupport::TempDir& dir);
  const char* message;
};
void PrintTo(const BadRunCase& c, std::ostream* os) { *os << c.name; }
class EndToEndBadRunTest : public ::testing::TestWithParam<BadRunCase> {};

// Each refused before the game boots: status 2 and a line naming what was wrong.
TEST_P(EndToEndBadRunTest, RefusedWithStatus2) {
  testsupport::TempDir dir;
  std::ofstream(dir / "ok.script") << "quit 0\n";
  std::ofstream(dir / "a-file") << "x";
  EXPECT_EQ(RunBinary(dir, GetParam().args(dir)), 2) << ReadLog(dir);
  EXPECT_NE(ReadLog(dir).find(GetParam().message), std::string::npos) << ReadLog(dir);
  EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db")) << "nothing ran";
}
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, EndToEndBadRunTest,
    ::testing::Values(
        BadRunCase{"ScreenshotFolderUnderAFile",
                   [](const testsupport::TempDir& d) {
                     return "--script " + (d / "ok.script").string() + " --screenshots " + (d / "a-file/shots").string();
                   },
                   "--screenshots"},
        BadRunCase{"GalleryFolderIsAFile",
                   [](const testsupport::TempDir& d) { return "--gallery --screenshots " + (d / "a-file").string(); },
                   "--screenshots"},
        BadRunCase{"ScriptIsAFolder", [](const testsupport::TempDir& d) { return "--script " + d.Path().string(); },
                   "is not a readable file"},
        BadRunCase{"MaxFramesAboveInt",
                   [](const testsupport::TempDir& d) {
                     return "--script " + (d / "ok.script").string() + " --max-frames 4294967296";
                   },
                   "--max-frames needs a whole number from 0 to 2147483647"},
        BadRunCase{"ScreenshotNameLeavesItsFolder",
                   [](const testsupport::TempDir& d) {
                     std::ofstream(d / "bad.script") << "screenshot ../escaped\nquit 0\n";
                     return "--script " + (d / "bad.script").string() + " --screenshots " + (d / "shots").string();
                   },
                   "line 1: screenshot needs a plain file name"},
        BadRunCase{"WaitForever",
                   [](const testsupport::TempDir& d) {
                     std::ofstream(d / "bad.script") << "wait 1\nwait inf\n";
                     return "--script " + (d / "bad.script").string();
                   },
                   "line 2: wait"},
        BadRunCase{"DateNotADay", [](const testsupport::TempDir&) { return std::string("--date 2027-02-30"); },
                   "--date needs yyyy-MM-dd"},
        BadRunCase{"ContentServerWithAPath",
                   [](const testsupport::TempDir&) { return std::string("--content-server http://127.0.0.1:8080/test"); },
                   "--content-server needs http://host[:port]"},
        BadRunCase{"DateWithoutSeconds", [](const testsupport::TempDir&) { return std::string("--date '2027-02-03 10:00'"); },
                   "--date needs yyyy-MM-dd"}),
    [](const auto& p) { return std::string(p.param.name); });

// A developer's date: the run's today is that day, a script can move it on, and the
// calendar books its claims on those days.
TEST(EndToEndTest, TheRunsDateComesFromTheCommandLineAndTheScript) {
  testsupport::TempDir dir;
  const std::string firstDay = "wait 1.5\ntap 1220 240\nwait 1.0\n" + kTakeDailyReward + "quit 0\n";
  ASSERT_EQ(RunGame(dir, firstDay, "--date 2030-06-15"), 0);
  auto stored = [&] {
    return engine::SqliteSettingsStore::Open(dir / "data/settings.db")->GetString("LastDailyRewardClaimDateKey", "");
  };
  EXPECT_EQ(stored(), "2030-06-15 00:00:00");
  // The same day again: nothing waits; a script's next day does.
  ASSERT_EQ(RunGame(dir, "wait 2.0\nexpect daily-day 1\ncall set-date 2030-06-16 23:59:00\nwait 1.5\n"
                         "tap 720 205\nwait 4.0\nexpect daily-day 2\nquit 0\n",
                    "--date 2030-06-15"),
            0);
  EXPECT_EQ(stored(), "2030-06-16 00:00:00");
}

// SIGTERM ends a headless run, a scripted run and the gallery through the normal
// shutdown: status 143, promptly, the settings file closed with the launch counted.
struct SignalCase {
  const char* name;
  const char* args;  // after the data folder; "SCRIPT" is replaced with a long script
  bool usesTheStore;  // the gallery runs on a store of its own in memory
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
class EndToEndSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndToEndSignalTest, SigtermEndsTheRunCleanly) {
  testsupport::TempDir dir;
  std::ofstream(dir / "long.script") << "wait 3600\nquit 0\n";
  std::string args = GetParam().args;
  if (auto at = args.find("SCRIPT"); at != std::string::npos) args.replace(at, 6, (dir / "long.script").string());
  std::string cmd = "exec " + (testsupport::BinaryDir() / "app/klondike").string() + " --headless --no-audio --data-dir " +
                    (dir / "data").string() + " --screenshots " + (dir / "shots").string() + " " + args + " 2>" +
                    (dir / "log.txt").string();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait for the boot to finish (the launch is counted in the store), then signal.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && ReadLog(dir).find("ANALYTICS MANAGER") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(child, SIGTERM);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 200 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "still running 10 s after SIGTERM\n" << ReadLog(dir);
  }
  ASSERT_TRUE(WIFEXITED(status)) << ReadLog(dir);
  EXPECT_EQ(WEXITSTATUS(status), 143) << ReadLog(dir);
  EXPECT_NE(ReadLog(dir).find("Terminated by a signal"), std::string::npos) << ReadLog(dir);
  // Closed cleanly: the write-ahead file was folded back into the database.
  EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db-wal"));
  EXPECT_EQ(engine::SqliteSettingsStore::Open(dir / "data/settings.db")->GetInt("GameLaunchCountKey", 0),
            GetParam().usesTheStore ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndSignalTest,
                         ::testing::Values(SignalCase{"Headless", "", true},
                                           SignalCase{"Script", "--script SCRIPT", true},
                                           SignalCase{"Gallery", "--gallery", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The launch count at the top of the range: the boot counts it without wrapping.
TEST(EndToEndTest, LaunchCountAtTheTopOfTheRangeStaysThere) {
  testsupport::TempDir dir;
  engine::SqliteSettingsStore::Open(dir / "data/settings.db")->SetInt("GameLaunchCountKey", 2147483647);
  EXPECT_EQ(RunGame(dir, "wait 0.5\nexpect launches 2147483647\nquit 0\n"), 0);
}

// Ended on the summary without a press (as a killed game is): the next start shows the
// same summary, its button pays it, and the start after that pays nothing more.
TEST(EndToEndTest, SummaryLeftUnpaidIsShownAtTheNextStartAndPaidOnce) {
  testsupport::TempDir dir;
  const std::string toSummary =
      "wait 1.5\ntap 1220 240\nwait 1.0\n" + kTakeDailyReward + "tap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
      "expect state SingleplayerGameplayState\ncall near-win\nframes 30\ncall tap-card KC\nwait 10.0\n"
      "expect state SingleplayerWinState\nexpect gold 215\nquit 0\n";
  ASSERT_EQ(RunGame(dir, toSummary, "--seed 3"), 0);
  EXPECT_EQ(RunGame(dir, "wait 2.0\nexpect state SingleplayerWinState\nexpect gold 215\ntap 660 200\nwait 2.0\n"
                         "expect gold-above 235\nquit 0\n"),
            0);
  const int gold = engine::SqliteSettingsStore::Open(dir / "data/settings.db")->GetInt("GOLD_KEY", 0);
  EXPECT_EQ(RunGame(dir, "wait 1.0\nexpect state MenuState\nexpect gold " + std::to_string(gold) + "\nquit 0\n"), 0);
}
