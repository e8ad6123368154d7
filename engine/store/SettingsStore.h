#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

// Persistent key-value store of 32-bit integers and texts, read with a default.
// Every set is written through before it returns.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Sets between these two reach the file together, in one transaction, when the
  // outermost batch ends: a kill between them leaves all or none. Use StoreBatch.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// Holds the store's writes for its lifetime and writes them as one.
class StoreBatch {
 public:
  explicit StoreBatch(ISettingsStore& store) : _store(&store) { _store->BeginBatch(); }
  ~StoreBatch() { _store->EndBatch(); }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

 private:
  ISettingsStore* _store;
};

// In-memory store for tests that do not care about persistence.
class MemorySettingsStore final : public ISettingsStore {
 public:
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

 private:
  std::unordered_map<std::string, std::variant<std::int32_t, std::string>> values_;
};

// SQLite store (WAL, one row per key). Reads come from a mirror loaded at open, so a
// get never touches the disk; a set commits before returning, so a killed process
// keeps every completed set.
//
// Only a file SQLite reports as damaged (not a database, corrupt, failed quick check)
// is moved aside (".corrupt-<n>") for a fresh one; it is never deleted. A file that is
// healthy but cannot be written (disk full, read-only folder, locked, cannot open) stays
// where it is and its values are served from the mirror, read through a read-only
// connection. Changes that cannot be written are kept and written, in one transaction,
// at the next write that succeeds and when the store closes.
class SqliteSettingsStore final : public ISettingsStore {
 public:
  enum class Mode {
    Writable,    // changes are written through
    ReadOnly,    // the file's values are read; changes wait in memory
    MemoryOnly,  // no file could be read or made; changes wait in memory
  };
  struct Options {
    int busyTimeoutMs = 2000;  // how long a write waits for another process's lock
  };

  static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file, const Options& options);
  ~SqliteSettingsStore() override;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void BeginBatch() override;
  void EndBatch() override;

  const std::filesystem::path& File() const { return file_; }
  Mode CurrentMode() const;
  // Changes that are in the mirror but not yet in the file.
  std::size_t UnsavedCount() const;
  // Writes what is unsaved; true when nothing is left unsaved.
  bool Flush();
  // Runs once per store, at the first change that could not be written.
  void SetOnSaveFailed(std::function<void()> callback);

 private:
  struct Impl;
  explicit SqliteSettingsStore(std::filesystem::path file, std::unique_ptr<Impl> impl);
  void Change(std::string key, std::optional<std::variant<std::int32_t, std::string>> value);
  bool FlushWaiting(bool patient);
  std::filesystem::path file_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
