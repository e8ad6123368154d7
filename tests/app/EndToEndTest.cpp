#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/ImageIO.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace {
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
      "wait 1.5\ntap 1220 240\nwait 1.0\ntap 990 363\nwait 1.0\ntap 690 650\nwait 3.0\n"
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
      "wait 1.5\nkey Return\nwait 1.0\nexpect state MenuState\nkey Return\nwait 1.0\nkey Return\nwait 3.0\n"
      "expect state SingleplayerGameplayState\ncall near-win\nwait 1.0\nkey Right\nwait 0.3\nkey M\nwait 12.0\n"
      "expect state SingleplayerWinState\nkey Return\nwait 2.0\nexpect gold-above 190\nquit 0\n";
  ASSERT_EQ(RunGame(dir, script, "--seed 3"), 0);
  auto store = engine::SqliteSettingsStore::Open(dir / "data/settings.db");
  EXPECT_EQ(store->GetInt("Single_wins", 0), 1);
  EXPECT_EQ(store->GetInt("PrivacyPolicyKey", 0), 1);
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
