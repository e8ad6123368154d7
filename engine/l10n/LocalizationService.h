#pragma once
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class ISettingsStore;

// One language's table: the texts by key and the named token values (for example the
// language's own display name under "LanguageName").
struct LanguageTable {
  std::string name;  // "English", "French" … the identifier used everywhere
  std::string code;  // ISO 639-1, matched against the system locale
  std::unordered_map<std::string, std::string> texts;
  std::unordered_map<std::string, std::string> tokens;
};

// Translations by key and language. Lookup order: the current language, then English,
// then the caller's fallback, then the key itself (logged once per key and language).
// Placeholders in texts: "{0}", "{1}" … filled by the caller's arguments, and "{name}"
// filled from the token values (code-set parameters first, then the current table).
class LocalizationService {
 public:
  static constexpr const char* kDefaultLanguage = "English";
  static constexpr const char* kLanguageKey = "LanguageKey";
  // Guards against hostile files: bigger files and deeper JSON are refused whole.
  static constexpr std::size_t kMaxFileBytes = 2 * 1024 * 1024;
  static constexpr int kMaxJsonDepth = 4;
  static constexpr std::size_t kMaxKeyLength = 256;
  static constexpr std::size_t kMaxTextLength = 16 * 1024;

  using Handler = std::function<void(const std::string&)>;

  // Keeps a change listener attached while it lives; safe to outlive the service.
  class Subscription {
   public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& o) noexcept;
    Subscription& operator=(Subscription&& o) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    void Reset();
    bool Active() const { return !event_.expired(); }

   private:
    friend class LocalizationService;
    std::weak_ptr<Event<const std::string&>> event_;
    Event<const std::string&>::Id id_ = 0;
  };

  explicit LocalizationService(ISettingsStore* store = nullptr);

  // Loading. A file is one JSON object: {"language", "code", "tokens", "texts"}.
  // A malformed file is logged and skipped; a bad entry inside a good file is logged and
  // skipped alone. Loading a language that exists merges over its table.
  bool LoadJson(std::string_view jsonText, std::string_view origin = "<memory>");
  bool LoadFile(const std::filesystem::path& file);
  // Every *.json of the folder, in name order; returns how many loaded.
  int LoadDirectory(const std::filesystem::path& dir);
  void AddTable(LanguageTable table);

  std::vector<std::string> Languages() const;  // loaded, in name order
  bool HasLanguage(std::string_view name) const;
  const LanguageTable* Table(std::string_view name) const;

  // Translation.
  std::optional<std::string> TryTranslate(std::string_view key, bool replaceTokens = true) const;
  std::string Translate(std::string_view key, std::optional<std::string_view> fallback = std::nullopt,
                        bool replaceTokens = true) const;
  std::string TranslateFormat(std::string_view key, const std::vector<std::string>& args) const;
  std::string Token(std::string_view name, std::string_view defaultValue) const;
  // A code-set token (for example the player's name), shared by every language.
  void SetToken(std::string_view name, std::string_view value);

  // Current language. Setting an unknown language is refused with a log line. A change
  // is persisted (when a store is given) and announced; setting the same one is silent.
  const std::string& CurrentLanguage() const { return current_; }
  bool SetCurrentLanguage(std::string_view name);
  // First choice at start-up: the stored language if loaded, else the system locale's
  // language if loaded, else English. Not persisted: only the player's choice is.
  void ChooseInitialLanguage(const std::function<const char*(const char*)>& getEnv = nullptr);

  Event<const std::string&>& OnLanguageChanged() { return *changed_; }
  Subscription Subscribe(Handler handler);

  // Helpers, public for reuse and tests.
  // "fr_FR.UTF-8" -> "fr"; "C", "POSIX" and empty -> "".
  static std::string LocaleToCode(std::string_view locale);
  // LC_ALL, then LC_MESSAGES, then LANG, as POSIX orders them.
  static std::string SystemLocaleCode(const std::function<const char*(const char*)>& getEnv);
  // Replaces "{0}" … by args; unknown indices stay as written.
  static std::string FormatPositional(std::string_view text, const std::vector<std::string>& args);
  // The placeholders ("0", "name" …) a text holds.
  static std::set<std::string> PlaceholdersOf(std::string_view text);

 private:
  const std::string* Lookup(const LanguageTable* table, std::string_view key) const;
  std::string ReplaceNamedTokens(std::string_view text) const;
  void Apply(std::string name);

  ISettingsStore* store_;
  std::map<std::string, LanguageTable, std::less<>> tables_;
  std::unordered_map<std::string, std::string> parameters_;
  std::string current_ = kDefaultLanguage;
  std::shared_ptr<Event<const std::string&>> changed_ = std::make_shared<Event<const std::string&>>();
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
