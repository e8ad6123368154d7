#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/store/SettingsStore.h"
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
