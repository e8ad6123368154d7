#include "engine/store/SettingsStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "engine/core/Log.h"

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
struct SqliteSettingsStore::Impl {
  SQLite::Database db;
  bool ready;
  SQLite::Statement upsertInt;
  SQLite::Statement upsertText;
  SQLite::Statement remove;
  std::unordered_map<std::string, Value> mirror;

  explicit Impl(const std::filesystem::path& file)
      : db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE),
        ready(Setup(db)),
        upsertInt(SQLite::Statement(db, "INSERT INTO settings(key, kind, ivalue, tvalue) VALUES(?, 0, ?, NULL) "
                              "ON CONFLICT(key) DO UPDATE SET kind=0, ivalue=excluded.ivalue, tvalue=NULL")),
        upsertText(SQLite::Statement(db, "INSERT INTO settings(key, kind, ivalue, tvalue) VALUES(?, 1, NULL, ?) "
                               "ON CONFLICT(key) DO UPDATE SET kind=1, ivalue=NULL, tvalue=excluded.tvalue")),
        remove(db, "DELETE FROM settings WHERE key = ?") {
    SQLite::Statement read(db, "SELECT key, kind, ivalue, tvalue FROM settings");
    while (read.executeStep()) {
      std::string key = read.getColumn(0).getString();
      if (read.getColumn(1).getInt() == 0)
        mirror[key] = static_cast<std::int32_t>(read.getColumn(2).getInt());
      else
        mirror[key] = read.getColumn(3).getString();
    }
  }

  // Schema and journal set-up must run before the statements that use the table.
  static bool Setup(SQLite::Database& db) {
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
            "ivalue INTEGER, tvalue TEXT)");
    // Reads every page: a damaged file fails here rather than on a later set.
    SQLite::Statement check(db, "PRAGMA quick_check");
    if (!check.executeStep() || check.getColumn(0).getString() != "ok")
      throw SQLite::Exception("settings database failed its integrity check");
    return true;
  }
};

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, std::unique_ptr<Impl> impl)
    : file_(std::move(file)), impl_(std::move(impl)) {}
SqliteSettingsStore::~SqliteSettingsStore() = default;

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      auto impl = std::make_unique<Impl>(file);
      return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(file, std::move(impl)));
    } catch (const std::exception& e) {
      if (attempt == 1) {
        Log::Error(std::string("Settings store unusable after reset, keeping settings in memory: ") + e.what());
        return nullptr;
      }
      std::filesystem::path aside;
      for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside)) break;
      }
      Log::Error("Settings store " + file.string() + " could not be read (" + e.what() + "); moved aside to " +
                 aside.string() + " and starting with fresh settings");
      std::filesystem::rename(file, aside, ec);
      if (ec) std::filesystem::remove(file, ec);
      for (const char* suffix : {"-wal", "-shm"}) {
        auto side = file;
        side += suffix;
        auto sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
      }
    }
  }
  return nullptr;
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

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
  std::string k(key);
  try {
    auto& st = impl_->upsertInt;
    st.reset();
    st.bind(1, k);
    st.bind(2, value);
    st.exec();
  } catch (const std::exception& e) {
    Log::Error("Settings store write failed for " + k + ": " + e.what());
  }
  impl_->mirror[k] = value;
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
  std::string k(key);
  std::string v(value);
  try {
    auto& st = impl_->upsertText;
    st.reset();
    st.bind(1, k);
    st.bind(2, v);
    st.exec();
  } catch (const std::exception& e) {
    Log::Error("Settings store write failed for " + k + ": " + e.what());
  }
  impl_->mirror[k] = std::move(v);
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
  std::string k(key);
  try {
    auto& st = impl_->remove;
    st.reset();
    st.bind(1, k);
    st.exec();
  } catch (const std::exception& e) {
    Log::Error("Settings store delete failed for " + k + ": " + e.what());
  }
  impl_->mirror.erase(k);
}

}  // namespace engine
