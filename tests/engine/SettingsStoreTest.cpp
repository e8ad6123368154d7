#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

using namespace engine;

TEST(SqliteSettingsStoreTest, DefaultsThenPersistsAcrossReopen) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  {
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("GOLD_KEY", 190), 190);
    EXPECT_EQ(store->GetString("PlayerNicknameKey", ""), "");
    EXPECT_FALSE(store->HasKey("GOLD_KEY"));
    store->SetInt("GOLD_KEY", 250);
    store->SetString("PlayerNicknameKey", "Ann's \"deck\"; DROP TABLE settings;--");
    store->SetInt("Flip", 1);
    store->SetString("Flip", "now text");
    store->SetInt("Gone", 3);
    store->DeleteKey("Gone");
  }
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 250);
  EXPECT_EQ(store->GetString("PlayerNicknameKey", ""), "Ann's \"deck\"; DROP TABLE settings;--");
  EXPECT_EQ(store->GetString("Flip", ""), "now text");
  EXPECT_EQ(store->GetInt("Flip", -7), -7);  // a key read as the other type gives the default
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(store->GetInt("INT_LIMITS", INT32_MIN), INT32_MIN);
}

TEST(SqliteSettingsStoreTest, CorruptFileIsMovedAsideAndReplaced) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  {
    std::ofstream out(file, std::ios::binary);
    out << "this is not a database, just some bytes that happen to be here\n";
    for (int i = 0; i < 500; ++i) out << "garbage garbage garbage\n";
  }
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_TRUE(cap.Contains("moved aside")) << cap.Dump();
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.corrupt-1"));
  EXPECT_EQ(store->GetInt("GOLD_KEY", 190), 190);
  store->SetInt("GOLD_KEY", 5);
  EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("GOLD_KEY", 0), 5);
}

// A child process writes increasing values and reports each completed set through a
// pipe; it is killed mid-stream. Every set it reported must be in the file.
TEST(SqliteSettingsStoreTest, KilledProcessLosesNoCompletedSet) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto store = SqliteSettingsStore::Open(file);
    for (int i = 1;; ++i) {
      store->SetInt("counter", i);
      store->SetString("text", std::to_string(i));
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(fds[1]);
  int last = 0, value = 0;
  while (last < 300 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
  kill(child, SIGKILL);
  while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_GE(store->GetInt("counter", 0), last);
  EXPECT_GE(std::stoi(store->GetString("text", "0")), last);
}
