#include "engine/store/SettingsStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <map>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/store/DataKeeper.h"

namespace engine {

using Value = std::variant<std::int32_t, std::string>;

// ---- memory ----
std::int32_t MemorySettingsStore::GetInt(std::string_view key, std::int32_t def) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !std::holds_alternative<std::int32_t>(it->second)) return def;
  return std::get<std::int32_t>(it->second);
}
void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) { values_[std::string(key)] = value; }
std::string MemorySettingsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
  return std::get<std::string>(it->second);
}
void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}
bool MemorySettingsStore::HasKey(std::string_view key) const { return values_.count(std::string(key)) > 0; }
void MemorySettingsStore::DeleteKey(std::string_view key) { values_.erase(std::string(key)); }

// ---- sqlite ----
namespace {
namespace fs = std::filesystem;

// A file whose pages fail the quick check: damaged, like SQLITE_CORRUPT.
struct DamagedFile : SQLite::Exception {
  DamagedFile() : SQLite::Exception("settings database failed its quick check", SQLITE_CORRUPT) {}
};

// Only damage justifies moving a player's file aside; a full disk, an I/O error, a lock
// or a read-only folder says nothing about the file's contents.
bool IsDamage(const std::exception& e) {
  auto* se = dynamic_cast<const SQLite::Exception*>(&e);
  if (!se) return false;
  int code = se->getErrorCode() & 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::unique_ptr<SQLite::Database> OpenWritable(const fs::path& file, int busyTimeoutMs) {
  auto db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                               busyTimeoutMs);
#ifdef __EMSCRIPTEN__
  // The browser keeps copies of whole files taken between transactions: one file that is
  // whole after every commit, not a log beside it that grows to megabytes.
  db->exec("PRAGMA journal_mode=DELETE");
#else
  db->exec("PRAGMA journal_mode=WAL");
#endif
  db->exec("PRAGMA synchronous=NORMAL");
  db->exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
           "ivalue INTEGER, tvalue TEXT)");
  // Reads every page: a damaged file fails here rather than on a later set.
  SQLite::Statement check(*db, "PRAGMA quick_check");
  if (!check.executeStep() || check.getColumn(0).getString() != "ok") throw DamagedFile();
  return db;
}

void ReadAll(SQLite::Database& db, std::unordered_map<std::string, Value>& into) {
  std::unordered_map<std::string, Value> values;
  SQLite::Statement read(db, "SELECT key, kind, ivalue, tvalue FROM settings");
  while (read.executeStep()) {
    std::string key = read.getColumn(0).getString();
    if (read.getColumn(1).getInt() == 0) {
      // Written by this store as 32-bit; anything wider is clamped, never wrapped.
      long long v = read.getColumn(2).getInt64();
      values[key] = static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    } else {
      values[key] = read.getColumn(3).getString();
    }
  }
  into = std::move(values);
}

// A healthy file that cannot be written is still read: first as a plain read-only
// connection (which needs the WAL index), then as an immutable file, which reads the
// main file alone when not even the index can be made.
bool ReadOnlyLoad(const fs::path& file, int busyTimeoutMs, std::unordered_map<std::string, Value>& into,
                  std::string& how, std::string& error) {
  try {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY, busyTimeoutMs);
    ReadAll(db, into);
    how = "opened read-only";
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  try {
    std::string uri = "file:" + file.string() + "?immutable=1";
    SQLite::Database db(uri, SQLite::OPEN_READONLY | SQLite::OPEN_URI, busyTimeoutMs);
    ReadAll(db, into);
    how = "opened read-only as an unchanging file";
    return true;
  } catch (const std::exception& e) {
    error += std::string("; ") + e.what();
  }
  return false;
}

fs::path FreeAsideName(const fs::path& file) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec)) return aside;
  }
}

// Moves a damaged file and its side files aside. Never deletes: when the rename fails
// the file stays where it is.
bool MoveAside(const fs::path& file, const std::string& why) {
  fs::path aside = FreeAsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    Log::Error("Settings store " + file.string() + " is damaged (" + why + ") but could not be moved aside (" +
               ec.message() + "); it is left in place and settings are kept in memory for this run");
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file, sideAside = aside;
    side += suffix;
    sideAside += suffix;
    if (fs::exists(side, ec)) fs::rename(side, sideAside, ec);
  }
  Log::Error("Settings store " + file.string() + " is damaged (" + why + "); moved aside to " + aside.string() +
             " and starting with fresh settings");
  return true;
}
}  // namespace

struct SqliteSettingsStore::Impl {
  Options options;
  std::unique_ptr<SQLite::Database> writer;
  bool fileRead = false;     // the mirror holds the file's values
  bool retryWriter = true;   // a writable connection may still be opened later
  std::unordered_map<std::string, Value> mirror;
  // Key -> value to write (nullopt: delete), in key order so a flush is repeatable.
  std::map<std::string, std::optional<Value>> unsaved;
  std::function<void()> onSaveFailed;
  bool saveFailureReported = false;
  bool failing = false;
  bool notKept = false;  // the browser keeps nothing: the file lasts as long as the page
  keeper::ListenerId keeperListener = 0;
  int batchDepth = 0;  // open StoreBatch scopes; changes wait for the outermost to end

  void WriteUnsaved() {
    SQLite::Transaction t(*writer, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement upsertInt(*writer,
                                "INSERT INTO settings(key, kind, ivalue, tvalue) VALUES(?, 0, ?, NULL) "
                                "ON CONFLICT(key) DO UPDATE SET kind=0, ivalue=excluded.ivalue, tvalue=NULL");
    SQLite::Statement upsertText(*writer,
                                 "INSERT INTO settings(key, kind, ivalue, tvalue) VALUES(?, 1, NULL, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET kind=1, ivalue=NULL, tvalue=excluded.tvalue");
    SQLite::Statement remove(*writer, "DELETE FROM settings WHERE key = ?");
    for (const auto& [key, value] : unsaved) {
      SQLite::Statement& st = !value ? remove : std::holds_alternative<std::int32_t>(*value) ? upsertInt : upsertText;
      st.reset();
      st.bind(1, key);
      if (value && std::holds_alternative<std::int32_t>(*value)) st.bind(2, std::get<std::int32_t>(*value));
      if (value && std::holds_alternative<std::string>(*value)) st.bind(2, std::get<std::string>(*value));
      st.exec();
    }
    t.commit();
  }

  // The player hears of it as of a write that failed: once.
  void BrowserRefused(const fs::path& file) {
    if (notKept) return;
    notKept = true;
    Log::Error("Settings store " + file.string() +
               ": the browser keeps no data for this page (private browsing, no space); changes last only "
               "while the page is open");
    if (!saveFailureReported && onSaveFailed) {
      saveFailureReported = true;
      onSaveFailed();
    }
  }
};

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, std::unique_ptr<Impl> impl)
    : file_(std::move(file)), impl_(std::move(impl)) {
  if (keeper::Refused()) impl_->BrowserRefused(file_);
  impl_->keeperListener = keeper::AddRefusedListener([impl = impl_.get(), f = file_] { impl->BrowserRefused(f); });
}

SqliteSettingsStore::~SqliteSettingsStore() {
  keeper::RemoveRefusedListener(impl_->keeperListener);
  impl_->onSaveFailed = nullptr;  // whoever listened may be going away too
  if (impl_->unsaved.empty()) return;
  if (!FlushWaiting(true))
    Log::Error("Settings store " + file_.string() + ": " + std::to_string(impl_->unsaved.size()) +
               " changes could not be saved before closing");
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
  return Open(file, Options{});
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file,
                                                               const Options& options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    try {
      impl->writer = OpenWritable(file, options.busyTimeoutMs);
      ReadAll(*impl->writer, impl->mirror);
      impl->fileRead = true;
      break;
    } catch (const std::exception& e) {
      impl->writer.reset();
      why = e.what();
      if (IsDamage(e) && attempt == 0) {
        if (MoveAside(file, why)) continue;
        impl->retryWriter = false;
        break;
      }
    }
    // Healthy as far as anyone can tell, but not writable now: read what it holds and
    // leave it where it is.
    std::string how, readError;
    if (fs::exists(file, ec) && ReadOnlyLoad(file, options.busyTimeoutMs, impl->mirror, how, readError)) {
      impl->fileRead = true;
      Log::Error("Settings store " + file.string() + " cannot be written (" + why + "); " + how + " with " +
                 std::to_string(impl->mirror.size()) +
                 " stored values; changes are kept in memory until they can be saved");
    } else {
      Log::Error("Settings store " + file.string() + " could not be opened (" + why +
                 (readError.empty() ? "" : "; " + readError) +
                 "); nothing was moved or deleted and settings are kept in memory until it can be written");
    }
    break;
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(file, std::move(impl)));
}

SqliteSettingsStore::Mode SqliteSettingsStore::CurrentMode() const {
  if (impl_->writer) return Mode::Writable;
  return impl_->fileRead ? Mode::ReadOnly : Mode::MemoryOnly;
}

std::size_t SqliteSettingsStore::UnsavedCount() const { return impl_->unsaved.size(); }

void SqliteSettingsStore::SetOnSaveFailed(std::function<void()> callback) {
  impl_->onSaveFailed = std::move(callback);
  if ((impl_->failing || impl_->notKept) && !impl_->saveFailureReported && impl_->onSaveFailed) {
    impl_->saveFailureReported = true;
    impl_->onSaveFailed();
  }
}

bool SqliteSettingsStore::Flush() { return FlushWaiting(!impl_->failing); }

// Once a write has failed the next tries do not wait out the busy timeout at every set
// (that would freeze the game while another process holds the lock); the last try at
// close waits again.
bool SqliteSettingsStore::FlushWaiting(bool patient) {
  Impl& m = *impl_;
  if (m.unsaved.empty()) return true;
  if (m.writer) m.writer->setBusyTimeout(patient ? m.options.busyTimeoutMs : 0);
  std::string why;
  if (!m.writer && m.retryWriter) {
    try {
      // The folder may not have been makeable at the start (a full disk) either.
      std::error_code ec;
      if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
      auto db = OpenWritable(file_, patient ? m.options.busyTimeoutMs : 0);
      // Values this store never read (it started in memory) must not be overwritten by
      // the defaults it served: take the file's values, then lay the changes over them.
      if (!m.fileRead) {
        std::unordered_map<std::string, Value> stored;
        ReadAll(*db, stored);
        for (auto& [k, v] : stored)
          if (!m.unsaved.count(k)) m.mirror.emplace(k, v);
        m.fileRead = true;
      }
      m.writer = std::move(db);
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  if (m.writer) {
    try {
      m.WriteUnsaved();
      keeper::Written(file_);
      if (m.failing) {
        Log::Info("Settings store " + file_.string() + ": " + std::to_string(m.unsaved.size()) +
                  " unsaved changes written");
        m.failing = false;
      }
      m.unsaved.clear();
      return true;
    } catch (const std::exception& e) {
      why = e.what();
    }
  } else if (why.empty()) {
    why = "no writable file";
  }
  if (!m.failing) {
    Log::Error("Settings store write failed (" + why + "); " + std::to_string(m.unsaved.size()) +
               " changes are kept in memory and written at the next successful write");
    m.failing = true;
  }
  if (!m.saveFailureReported && m.onSaveFailed) {
    m.saveFailureReported = true;
    m.onSaveFailed();
  }
  return false;
}

void SqliteSettingsStore::Change(std::string key, std::optional<Value> value) {
  if (value)
    impl_->mirror[key] = *value;
  else
    impl_->mirror.erase(key);
  impl_->unsaved[std::move(key)] = std::move(value);
  if (impl_->batchDepth == 0) Flush();
}

void SqliteSettingsStore::BeginBatch() { ++impl_->batchDepth; }

void SqliteSettingsStore::EndBatch() {
  KL_ASSERT(impl_->batchDepth > 0, "EndBatch without BeginBatch");
  if (impl_->batchDepth > 0 && --impl_->batchDepth == 0) Flush();
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key, std::int32_t def) const {
  auto it = impl_->mirror.find(std::string(key));
  if (it == impl_->mirror.end() || !std::holds_alternative<std::int32_t>(it->second)) return def;
  return std::get<std::int32_t>(it->second);
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = impl_->mirror.find(std::string(key));
  if (it == impl_->mirror.end() || !std::holds_alternative<std::string>(it->second)) return std::string(def);
  return std::get<std::string>(it->second);
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
  return impl_->mirror.count(std::string(key)) > 0;
}

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) { Change(std::string(key), Value(value)); }

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
  Change(std::string(key), Value(std::string(value)));
}

void SqliteSettingsStore::DeleteKey(std::string_view key) { Change(std::string(key), std::nullopt); }

}  // namespace engine
