#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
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
// keeps every completed set. A file that cannot be opened or read is moved aside
// (".corrupt-<n>") with a log line and a fresh store takes its place.
class SqliteSettingsStore final : public ISettingsStore {
 public:
  static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);
  ~SqliteSettingsStore() override;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

  const std::filesystem::path& File() const { return file_; }

 private:
  struct Impl;
  explicit SqliteSettingsStore(std::filesystem::path file, std::unique_ptr<Impl> impl);
  std::filesystem::path file_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
