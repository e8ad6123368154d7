/*
 * Runs the SQLite-backed settings store against real files: values across a reopen, batches, a
 * killed writer, damaged files, full or read-only disks and locks held by another connection.
 * Tests typically prepare the file, open the store, write through it, check its mode, unsaved
 * count or log lines, then close it and open the file again to see what reached the disk. Closing
 * matters, because it is also when changes still kept in memory are written. The small-disk tests
 * mount their own tmpfs and are skipped where that is not allowed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

using namespace engine;

TEST(SqliteSettingsStoreTest, DefaultsThenPersistsAcrossReopen) {
  // Declared before the store, so the folder outlives the open database.
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  {
    // The inner scope closes this store, so the values checked further down must come from the
    // file.
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("GOLD_KEY", 190), 190);
    EXPECT_EQ(store->GetString("PlayerNicknameKey", ""), "");
    // Reading with a default must not create the key.
    EXPECT_FALSE(store->HasKey("GOLD_KEY"));
    store->SetInt("GOLD_KEY", 250);
    // The quotes and the SQL in this value would break a statement built by joining strings. It
    // has to come back unchanged.
    store->SetString("PlayerNicknameKey", "Ann's \"deck\"; DROP TABLE settings;--");
    store->SetInt("Flip", 1);
    // Setting the same key with another type replaces the number, so the key holds one value and
    // not one per type.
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
  // This key was never set: the lowest int goes in as the default and must come out without being
  // clipped.
  EXPECT_EQ(store->GetInt("INT_LIMITS", INT32_MIN), INT32_MIN);
}

// A payment writes gold, counters and the end of a kept record: in a batch they reach
// the file together, so another reader (or a start after a kill) sees all or none.
TEST(SqliteSettingsStoreTest, BatchReachesTheFileAsOne) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  auto store = SqliteSettingsStore::Open(file);
  store->SetInt("GOLD_KEY", 190);
  store->SetString("PendingGameSummaryKey", "{}");
  // Opens a separate read-only connection at each call. It sees just what has been committed,
  // never the changes the store still holds back.
  auto inFile = [&](const char* key) {
    SQLite::Database reader(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(reader, "SELECT COUNT(*) FROM settings WHERE key = ?");
    q.bind(1, key);
    q.executeStep();
    return q.getColumn(0).getInt() > 0;
  };
  {
    // Batches nest. Changes are held until the outermost one ends, so the inner scope below must
    // not write on its own.
    StoreBatch outer(*store);
    store->SetInt("GOLD_KEY", 377);
    {
      StoreBatch inner(*store);
      store->SetInt("HINTS_KEY", 7);
    }
    store->DeleteKey("PendingGameSummaryKey");
    EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 377) << "the store itself reads its own changes at once";
    // Three changes are waiting: the new gold value, the hints value and the deleted key.
    // Deletions count as well.
    EXPECT_EQ(store->UnsavedCount(), 3u) << "an inner batch ending writes nothing";
    EXPECT_TRUE(inFile("PendingGameSummaryKey"));
    EXPECT_FALSE(inFile("HINTS_KEY"));
  }
  // The end of the outer batch has written the three changes together.
  EXPECT_EQ(store->UnsavedCount(), 0u);
  EXPECT_FALSE(inFile("PendingGameSummaryKey"));
  EXPECT_TRUE(inFile("HINTS_KEY"));
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("GOLD_KEY", 0), 377);
}

// A child process writes increasing values and reports each completed set through a
// pipe; it is killed mid-stream. Every set it reported must be in the file.
TEST(SqliteSettingsStoreTest, KilledProcessLosesNoCompletedSet) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The fork comes before either side opens the store, because an SQLite connection must not be
  // carried into a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto store = SqliteSettingsStore::Open(file);
    for (int i = 1;; ++i) {
      store->SetInt("counter", i);
      store->SetString("text", std::to_string(i));
      // The number goes into the pipe after both sets have returned, so a number the parent reads
      // stands for a finished pair. _exit leaves without running the exit handlers inherited from
      // the test process.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  // The parent's copy of the write end must be closed, or the read loop after the kill would wait
  // forever for an end of file.
  close(fds[1]);
  int last = 0, value = 0;
  while (last < 300 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
  // The child is stopped at an arbitrary point after about 300 reports. The pipe can still hold
  // some, so the loop below drains it until last is the newest number reported.
  kill(child, SIGKILL);
  while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
  int status = 0;
  // Waits until the child is gone, and its file locks with it, before the file is opened again.
  waitpid(child, &status, 0);
  close(fds[0]);
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store);
  // Greater is allowed: the child may have finished a set and been killed before it could report
  // it.
  EXPECT_GE(store->GetInt("counter", 0), last);
  EXPECT_GE(std::stoi(store->GetString("text", "0")), last);
}

// ---- Damage, and only damage, moves a file aside ----

struct DamageCase {
  const char* name;
  // Gets a path where no file exists yet and has to leave a damaged one there.
  void (*damage)(const std::filesystem::path& file);
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void WriteGarbage(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "this is not a database, just some bytes that happen to be here\n";
  for (int i = 0; i < 500; ++i) out << "garbage garbage garbage\n";
}

// A real database whose table pages are overwritten: SQLite opens it and the quick
// check (or the first read) reports the damage.
void OverwriteTablePages(const std::filesystem::path& file) {
  {
    auto store = SqliteSettingsStore::Open(file);
    // 400 rows of 40 characters plus their keys take more than 17,000 bytes, so the table reaches
    // past the 16,384 bytes that the loop below writes into.
    for (int i = 0; i < 400; ++i) store->SetString("k" + std::to_string(i), std::string(40, 'x'));
  }
  // Opened for reading and writing, since an output stream alone would cut the file to zero
  // length.
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  // Begins at byte 4104, which leaves the first 4096 bytes and the SQLite header in them whole.
  // The file is still recognised as a database and the damage shows up later, inside the table.
  for (std::streamoff at = 4096 + 8; at < 4 * 4096; at += 97) {
    f.seekp(at);
    f.write("\xff\x13\x7f\x00", 4);
  }
}

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndReplaced) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  GetParam().damage(file);
  // Taken before the open, to show that the file was moved as it was and not rewritten.
  auto damagedSize = std::filesystem::file_size(file);
  // Must exist before Open, which is where the messages are logged.
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_TRUE(cap.Contains("is damaged")) << cap.Dump();
  EXPECT_TRUE(cap.Contains("moved aside to")) << cap.Dump();
  // An assert, because file_size on the next line throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(dir / "settings.db.corrupt-1"));
  EXPECT_EQ(std::filesystem::file_size(dir / "settings.db.corrupt-1"), damagedSize);
  // The replacement is an ordinary empty store: writable, with defaults for missing keys, and its
  // values last across a reopen.
  EXPECT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::Writable);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 190), 190);
  store->SetInt("GOLD_KEY", 5);
  EXPECT_EQ(store->UnsavedCount(), 0u);
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("GOLD_KEY", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest,
                         ::testing::Values(DamageCase{"NotADatabase", WriteGarbage},
                                           DamageCase{"CorruptPages", OverwriteTablePages}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SqliteSettingsStoreTest, SecondDamagedFileTakesTheNextFreeName) {
  testsupport::TempDir dir;
  auto file = dir / "settings.db";
  WriteGarbage(file);
  // Opening is what moves the damaged file, so the store is dropped at once and the path is ready
  // for the next one.
  SqliteSettingsStore::Open(file).reset();
  WriteGarbage(file);
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  // "corrupt-1" is already taken here. The second file must get the next number and not overwrite
  // the first.
  SqliteSettingsStore::Open(file).reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.corrupt-1"));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.corrupt-2"));
}

// ---- A healthy file that cannot be written keeps every value ----

void WriteProgress(const std::filesystem::path& file) {
  auto store = SqliteSettingsStore::Open(file);
  // A failed assert in a helper returns from the helper alone; the calling test goes on.
  ASSERT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::Writable);
  store->SetInt("GOLD_KEY", 4321);
  store->SetString("CardFaceKey3", "1");
  store->SetInt("PrivacyPolicyKey", 1);
  store->SetString("PlayerNicknameKey", "Ann");
}

void ExpectProgress(const ISettingsStore& store) {
  // The default differs from the stored value, 190 against 4321, so a lost key cannot pass
  // unnoticed.
  EXPECT_EQ(store.GetInt("GOLD_KEY", 190), 4321);
  EXPECT_EQ(store.GetString("CardFaceKey3", ""), "1");
  EXPECT_EQ(store.GetInt("PrivacyPolicyKey", 0), 1);
  EXPECT_EQ(store.GetString("PlayerNicknameKey", ""), "Ann");
}

std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A tmpfs of a few hundred KiB mounted in a mount namespace of this test process, so
// the mount ends with the process. Needs root; skipped elsewhere.
class SmallDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the process enters its own namespace once. Mounts there can still be shared with
    // the outside, so the whole tree is first made private; otherwise the tmpfs would appear there
    // as well.
    static const bool privateMounts =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!privateMounts) GTEST_SKIP() << "no private mount namespace (needs root)";
    if (mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, "size=512k") != 0) GTEST_SKIP() << "tmpfs not mounted";
    // Set after the mount succeeded. gtest calls TearDown even when SetUp skips, and then nothing
    // may be unmounted.
    mounted_ = true;
  }
  void TearDown() override {
    // Detaching works even while a file on the disk is still open. It happens before dir_ is
    // destroyed.
    if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  // Fills the disk to its last byte.
  void FillDisk() {
    std::ofstream out(dir_ / "filler", std::ios::binary);
    // Flushing after each block hands it to the system, so running out of space puts the stream in
    // a failed state and ends the loop.
    std::string block(4096, 'f');
    while (out.write(block.data(), block.size())) out.flush();
  }
  void FreeDisk() { std::filesystem::remove(dir_ / "filler"); }
  void RemountReadOnly() {
    // Linux refuses this while a file on the mount is open for writing, so the tests close their
    // stores and streams first.
    ASSERT_EQ(mount(nullptr, dir_.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << strerror(errno);
  }
  void RemountWritable() {
    // The remount without the read-only flag clears it; the files stay in place.
    ASSERT_EQ(mount(nullptr, dir_.Path().c_str(), nullptr, MS_REMOUNT, nullptr), 0) << strerror(errno);
  }
  std::filesystem::path File() const { return dir_ / "settings.db"; }

  testsupport::TempDir dir_;
  bool mounted_ = false;
};

TEST_F(SmallDiskTest, FullDiskAtStartKeepsTheFileAndEveryValue) {
  WriteProgress(File());
  // Measured while there is still room, to show that opening on a full disk leaves the file's size
  // alone.
  const auto size = std::filesystem::file_size(File());
  FillDisk();
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(File());
  EXPECT_FALSE(cap.Contains("moved aside")) << cap.Dump();
  EXPECT_TRUE(cap.Contains("cannot be written")) << cap.Dump();
  EXPECT_EQ(std::filesystem::file_size(File()), size);
  for (const std::string& name : FolderEntries(dir_.Path())) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  ExpectProgress(*store);

  // A won deal while the disk is full: kept, and the player told once.
  int told = 0;
  store->SetOnSaveFailed([&] { ++told; });
  store->SetInt("GOLD_KEY", 4400);
  store->SetInt("single_wins", 1);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 4400);
  // Two different keys are waiting, yet the callback ran once: it reports the start of a failing
  // streak, not each failed set.
  EXPECT_EQ(store->UnsavedCount(), 2u);
  EXPECT_EQ(told, 1);

  FreeDisk();
  // A new set also retries what was kept, so this one carries the two earlier changes to the disk
  // and the count falls from 2 to 0.
  store->SetInt("SingleGames", 7);
  EXPECT_EQ(store->UnsavedCount(), 0u) << cap.Dump();
  EXPECT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::Writable);
  EXPECT_EQ(told, 1);
  store.reset();

  auto reopened = SqliteSettingsStore::Open(File());
  EXPECT_EQ(reopened->GetInt("GOLD_KEY", 0), 4400);
  EXPECT_EQ(reopened->GetInt("single_wins", 0), 1);
  EXPECT_EQ(reopened->GetInt("SingleGames", 0), 7);
  EXPECT_EQ(reopened->GetString("PlayerNicknameKey", ""), "Ann");
}

TEST_F(SmallDiskTest, DiskFillingDuringPlayKeepsChangesUntilExit) {
  auto store = SqliteSettingsStore::Open(File());
  store->SetInt("GOLD_KEY", 100);
  LogCapture cap;
  // Filled after the store opened normally, so the failure comes in the middle of a session.
  FillDisk();
  // Enough writes that the write-ahead file must grow.
  for (int i = 0; i < 200; ++i) store->SetString("k" + std::to_string(i), std::string(200, 'v'));
  // Overrides the 100 already in the file, so a reopen that gave 100 would show that the kept
  // change was lost.
  store->SetInt("GOLD_KEY", 300);
  EXPECT_GT(store->UnsavedCount(), 0u) << cap.Dump();
  EXPECT_TRUE(cap.Contains("kept in memory")) << cap.Dump();
  EXPECT_EQ(cap.Count("Settings store write failed"), 1) << "one line per failure streak";
  // Space must be free before the store closes, because closing makes the last attempt to write.
  FreeDisk();
  store.reset();  // the changes go at exit
  auto reopened = SqliteSettingsStore::Open(File());
  EXPECT_EQ(reopened->GetInt("GOLD_KEY", 0), 300);
  EXPECT_EQ(reopened->GetString("k199", ""), std::string(200, 'v'));
}

TEST_F(SmallDiskTest, ReadOnlyFolderIsReadNotMovedAside) {
  WriteProgress(File());
  RemountReadOnly();
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(File());
  EXPECT_FALSE(cap.Contains("moved aside")) << cap.Dump();
  EXPECT_TRUE(cap.Contains("opened read-only")) << cap.Dump();
  EXPECT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::ReadOnly);
  ExpectProgress(*store);
  // Accepted in memory even though the file is read-only, and readable at once.
  store->SetInt("GOLD_KEY", 5000);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 5000);
  EXPECT_EQ(store->UnsavedCount(), 1u);
  // Writable again before the reset, so the one waiting change can still go out as the store
  // closes.
  RemountWritable();
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::Open(File())->GetInt("GOLD_KEY", 0), 5000);
}

TEST_F(SmallDiskTest, DamagedFileThatCannotBeMovedIsLeftInPlace) {
  WriteGarbage(File());
  auto size = std::filesystem::file_size(File());
  // The garbage can be detected but not renamed on a read-only mount. The store must still open
  // and serve defaults.
  RemountReadOnly();
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(File());
  EXPECT_TRUE(cap.Contains("could not be moved aside")) << cap.Dump();
  ASSERT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(std::filesystem::file_size(File()), size);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 190), 190);
}

TEST(SqliteSettingsStoreTest, DataFolderThatIsAFileRunsInMemoryAndTouchesNothing) {
  testsupport::TempDir dir;
  // A plain file stands where the folder should be, so neither a folder nor a database can be made
  // beneath it.
  auto notAFolder = dir / "data";
  { std::ofstream(notAFolder) << "a file"; }
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(notAFolder / "settings.db");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::MemoryOnly);
  EXPECT_FALSE(cap.Contains("moved aside")) << cap.Dump();
  EXPECT_TRUE(cap.Contains("could not be opened")) << cap.Dump();
  store->SetInt("GOLD_KEY", 7);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 7);
  // The folder still holds its one entry: no database was created somewhere else instead.
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"data"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(notAFolder));
}

// Another process (here: another connection) holds the file's write lock.
class LockedStoreTest : public ::testing::Test {
 protected:
  void Lock() {
    other_ = std::make_unique<SQLite::Database>(file_.string(), SQLite::OPEN_READWRITE);
    // Takes the write lock at once, before any change is made. A store in WAL mode can still read
    // meanwhile.
    other_->exec("BEGIN EXCLUSIVE");
  }
  void Unlock() {
    other_->exec("COMMIT");
    other_.reset();
  }
  testsupport::TempDir dir_;
  // Built from dir_, so it must be declared after it. other_ comes last and is closed first.
  std::filesystem::path file_ = dir_ / "settings.db";
  std::unique_ptr<SQLite::Database> other_;
};

TEST_F(LockedStoreTest, WriteWaitsForAShortLock) {
  // Opened before Lock, because the store creates the file and the other connection does not.
  auto store = SqliteSettingsStore::Open(file_);
  Lock();
  // SetInt blocks this thread while it waits, so the lock has to be released from another one.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Unlock();
  });
  store->SetInt("GOLD_KEY", 250);
  // Joined before the checks; a thread still joinable when destroyed would end the program.
  release.join();
  EXPECT_EQ(store->UnsavedCount(), 0u);
}

TEST_F(LockedStoreTest, WriteUnderALongLockIsKeptAndWrittenLater) {
  SqliteSettingsStore::Options quick;
  // Short, so that a write under the lock gives up after 50 ms instead of slowing the test.
  quick.busyTimeoutMs = 50;
  auto store = SqliteSettingsStore::Open(file_, quick);
  store->SetInt("GOLD_KEY", 200);
  int told = 0;
  store->SetOnSaveFailed([&] { ++told; });
  Lock();
  LogCapture cap;
  store->SetInt("GOLD_KEY", 260);
  store->SetString("LastWinDateKey", "2026-12-25 10:00:00");
  EXPECT_EQ(store->UnsavedCount(), 2u);
  EXPECT_EQ(store->GetInt("GOLD_KEY", 0), 260);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(cap.Contains("kept in memory")) << cap.Dump();
  Unlock();
  // The key does not exist, but the delete is still a write and takes the two kept changes along.
  store->DeleteKey("Gone");
  EXPECT_EQ(store->UnsavedCount(), 0u);
  EXPECT_TRUE(cap.Contains("unsaved changes written")) << cap.Dump();
  store.reset();
  auto reopened = SqliteSettingsStore::Open(file_);
  EXPECT_EQ(reopened->GetInt("GOLD_KEY", 0), 260);
  EXPECT_EQ(reopened->GetString("LastWinDateKey", ""), "2026-12-25 10:00:00");
}

TEST_F(LockedStoreTest, LockedAtStartStillServesTheStoredValues) {
  WriteProgress(file_);
  SqliteSettingsStore::Options quick;
  quick.busyTimeoutMs = 50;
  Lock();
  LogCapture cap;
  auto store = SqliteSettingsStore::Open(file_, quick);
  EXPECT_FALSE(cap.Contains("moved aside")) << cap.Dump();
  EXPECT_TRUE(std::filesystem::exists(file_));
  // A reader of a WAL file is not blocked by a writer's lock.
  ExpectProgress(*store);
  store->SetInt("GOLD_KEY", 9);
  // Released before the store closes, so that the waiting value 9 can be written then.
  Unlock();
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::Open(file_)->GetInt("GOLD_KEY", 0), 9);
}

// While another process holds the lock, only the first write waits out the busy
// timeout: the game does not freeze at every set of a failing streak.
TEST_F(LockedStoreTest, OnlyTheFirstFailingWriteWaits) {
  SqliteSettingsStore::Options patient;
  patient.busyTimeoutMs = 1500;
  auto store = SqliteSettingsStore::Open(file_, patient);
  Lock();
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  // Measures how long one set holds up the caller. The steady clock does not jump when the system
  // time is changed.
  auto timed = [&](int value) {
    auto t0 = std::chrono::steady_clock::now();
    store->SetInt("GOLD_KEY", value);
    return std::chrono::steady_clock::now() - t0;
  };
  // Margins of half the timeout: this tells waiting from not waiting, it times nothing.
  EXPECT_GE(timed(1), std::chrono::milliseconds(1400));
  // The first failure began the streak, so the next sets are tried without the 1500 ms wait.
  EXPECT_LT(timed(2), std::chrono::milliseconds(750));
  EXPECT_LT(timed(3), std::chrono::milliseconds(750));
  Unlock();
  store.reset();
  // The three sets went to one key, so the last value, 3, is what reaches the file.
  EXPECT_EQ(SqliteSettingsStore::Open(file_)->GetInt("GOLD_KEY", 0), 3);
}

TEST_F(SmallDiskTest, FolderThatCouldNotBeMadeIsMadeOnceThereIsRoom) {
  FillDisk();
  testsupport::LogSettingsGuard quiet;
  quiet.SetConsoleEnabled(false);
  // The subfolder does not exist yet, and making it needs space that the full disk lacks.
  const auto file = dir_ / "klondike/settings.db";
  auto store = SqliteSettingsStore::Open(file);
  EXPECT_EQ(store->CurrentMode(), SqliteSettingsStore::Mode::MemoryOnly);
  store->SetInt("GOLD_KEY", 1);
  EXPECT_EQ(store->UnsavedCount(), 1u);
  FreeDisk();
  // This set retries from the beginning: the folder and the database are made, then both values
  // are written.
  store->SetInt("GameLaunchCountKey", 1);
  EXPECT_EQ(store->UnsavedCount(), 0u);
  store.reset();
  EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("GOLD_KEY", 0), 1);
}
