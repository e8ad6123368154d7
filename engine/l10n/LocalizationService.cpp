/*
 * Holds translated texts per language, picks the current language and turns a key into display
 * text. JSON documents pass size, depth and shape checks, become a table, and merge into the
 * tables kept by language name. A lookup reads the current table, then the English one, and
 * expands named tokens in what it finds. Changing the language updates that state first and then
 * notifies subscribers, so load tables before choosing a language, since an unloaded one cannot be
 * selected by name.
 */
#include "engine/l10n/LocalizationService.h"

#include "engine/core/JsonDepth.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace engine {
namespace {

// The cast matters because isalnum is undefined for negative values, which the bytes of UTF-8 text
// can be where char is signed.
bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}


// Reads a {"key": "text"} object into `out`, skipping bad entries with a log line.
void ReadStringMap(const nlohmann::json& obj, std::string_view what, std::string_view origin,
                   std::unordered_map<std::string, std::string>& out) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (key.empty() || key.size() > LocalizationService::kMaxKeyLength) {
      Log::Warn(std::string("Localization: skipped a ") + std::string(what) +
                " with an empty or too long key in " + std::string(origin));
      continue;
    }
    if (!it->is_string()) {
      Log::Warn(std::string("Localization: skipped ") + std::string(what) + " \"" + key +
                "\" (not a text) in " + std::string(origin));
      continue;
    }
    // get_ref throws on a type mismatch, so it has to stay after the is_string check. It also lets
    // the length be checked before the text is copied.
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > LocalizationService::kMaxTextLength) {
      Log::Warn(std::string("Localization: skipped ") + std::string(what) + " \"" + key +
                "\" (too long) in " + std::string(origin));
      continue;
    }
    out[key] = text;
  }
}

}  // namespace

LocalizationService::Subscription::Subscription(Subscription&& o) noexcept
    : event_(std::move(o.event_)), id_(o.id_) {
  // The source must end up empty, or its destructor would remove the handler this object now looks
  // after. The id left in it is harmless, because Reset does nothing without an event.
  o.event_.reset();
}

LocalizationService::Subscription& LocalizationService::Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // The handler held so far is removed first; overwriting event_ and id_ would leave it attached
    // with nobody able to remove it.
    Reset();
    event_ = std::move(o.event_);
    id_ = o.id_;
    o.event_.reset();
  }
  return *this;
}

void LocalizationService::Subscription::Reset() {
  // The lock fails once the service and its event are gone, so a late Reset has nothing to do.
  // Clearing event_ afterwards makes a second Reset harmless too.
  if (auto ev = event_.lock()) ev->Remove(id_);
  event_.reset();
}

LocalizationService::LocalizationService(ISettingsStore* store) : store_(store) {}

bool LocalizationService::LoadJson(std::string_view jsonText, std::string_view origin) {
  const std::string where(origin);
  // The cheap checks come first: size, then nesting depth on the raw text, and then the parse, so
  // an oversized or very deep document never reaches the parser.
  if (jsonText.size() > kMaxFileBytes) {
    Log::Error("Localization: skipped " + where + " (file too large)");
    return false;
  }
  if (engine::JsonNestingDepth(jsonText) > kMaxJsonDepth) {
    Log::Error("Localization: skipped " + where + " (nested too deeply)");
    return false;
  }
  // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    Log::Error("Localization: skipped " + where + " (not valid JSON)");
    return false;
  }
  if (!doc.is_object()) {
    Log::Error("Localization: skipped " + where + " (not a JSON object)");
    return false;
  }
  auto lang = doc.find("language");
  if (lang == doc.end() || !lang->is_string() || lang->get_ref<const std::string&>().empty() ||
      lang->get_ref<const std::string&>().size() > kMaxKeyLength) {
    Log::Error("Localization: skipped " + where + " (no \"language\" name)");
    return false;
  }
  // The table is built locally and merged at the end, so the refusals above leave the loaded
  // languages untouched.
  LanguageTable table;
  table.name = lang->get<std::string>();
  if (auto code = doc.find("code"); code != doc.end()) {
    if (code->is_string() && code->get_ref<const std::string&>().size() <= 8) {
      table.code = code->get<std::string>();
      // Lower case is needed to match LocaleToCode, which lowers its result: "FR" here meets "fr"
      // from the system locale. A rejected code stays empty, which AddTable takes as "keep the
      // code already known".
      std::transform(table.code.begin(), table.code.end(), table.code.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    } else {
      Log::Warn("Localization: ignored a bad \"code\" in " + where);
    }
  }
  // Both sections are optional; a document with just a language name still loads and registers
  // that language.
  for (const char* section : {"texts", "tokens"}) {
    auto it = doc.find(section);
    if (it == doc.end()) continue;
    if (!it->is_object()) {
      Log::Warn("Localization: ignored \"" + std::string(section) + "\" (not an object) in " + where);
      continue;
    }
    bool isTexts = std::string_view(section) == "texts";
    ReadStringMap(*it, isTexts ? "text" : "token", where, isTexts ? table.texts : table.tokens);
  }
  AddTable(std::move(table));
  return true;
}

bool LocalizationService::LoadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec rather than throwing, and the size
  // is known before any content is read.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Log::Error("Localization: cannot read " + file.string());
    return false;
  }
  if (size > kMaxFileBytes) {
    Log::Error("Localization: skipped " + file.string() + " (file too large)");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Localization: cannot read " + file.string());
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return LoadJson(ss.str(), file.string());
}

int LocalizationService::LoadDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // increment(ec) keeps a listing error from throwing. The loop then stops, and the files
  // collected so far are still loaded.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) Log::Error("Localization: cannot list " + dir.string());
  // Directory order is unspecified, and later files overwrite keys of earlier ones, so sorting
  // makes the outcome repeatable: with the same language and key in a.json and b.json, the text of
  // b.json wins.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (auto& f : files) loaded += LoadFile(f) ? 1 : 0;
  return loaded;
}

void LocalizationService::AddTable(LanguageTable table) {
  auto it = tables_.find(table.name);
  if (it == tables_.end()) {
    std::string name = table.name;
    tables_.emplace(std::move(name), std::move(table));
    return;
  }
  LanguageTable& existing = it->second;
  // Merging overwrites matching keys and keeps the rest, so a small extra file can replace a few
  // texts without repeating the whole table.
  if (!table.code.empty()) existing.code = table.code;
  for (auto& [k, v] : table.texts) existing.texts[k] = std::move(v);
  for (auto& [k, v] : table.tokens) existing.tokens[k] = std::move(v);
}

std::vector<std::string> LocalizationService::Languages() const {
  std::vector<std::string> out;
  for (auto& [name, _] : tables_) out.push_back(name);
  return out;
}

bool LocalizationService::HasLanguage(std::string_view name) const { return tables_.find(name) != tables_.end(); }

// The pointer stays valid while further tables are added, since std::map does not move its nodes,
// but merging can change the contents behind it.
const LanguageTable* LocalizationService::Table(std::string_view name) const {
  auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : &it->second;
}

const std::string* LocalizationService::Lookup(const LanguageTable* table, std::string_view key) const {
  if (!table) return nullptr;
  auto it = table->texts.find(std::string(key));
  return it == table->texts.end() ? nullptr : &it->second;
}

std::optional<std::string> LocalizationService::TryTranslate(std::string_view key, bool replaceTokens) const {
  const std::string* text = Lookup(Table(current_), key);
  if (!text && current_ != kDefaultLanguage) {
    text = Lookup(Table(kDefaultLanguage), key);
    if (text) {
      std::string id = current_ + "/" + std::string(key);
      // insert reports true just the first time an id such as "French/menu.start" is added, which
      // limits the log to one line per language and key.
      if (warned_.insert(id).second)
        Log::Warn("Localization: no " + current_ + " text for \"" + std::string(key) + "\", using English");
    }
  }
  if (!text) return std::nullopt;
  // Token values come from the current language's table even when the text itself fell back to
  // English.
  return replaceTokens ? ReplaceNamedTokens(*text) : *text;
}

std::string LocalizationService::Translate(std::string_view key, std::optional<std::string_view> fallback,
                                           bool replaceTokens) const {
  if (auto text = TryTranslate(key, replaceTokens)) return *text;
  // A caller's fallback is returned as given: no token replacement and no warning.
  if (fallback) return std::string(*fallback);
  std::string id = "?/" + std::string(key);
  if (warned_.insert(id).second) Log::Warn("Localization: missing text for \"" + std::string(key) + "\"");
  return std::string(key);
}

std::string LocalizationService::TranslateFormat(std::string_view key, const std::vector<std::string>& args) const {
  // Named tokens are expanded before the arguments go in, so an argument containing "{name}" is
  // shown literally. With the token player set to "Ann" and the argument "3", "{player} has {0}"
  // becomes "Ann has 3".
  return FormatPositional(Translate(key), args);
}

// Unlike texts, tokens do not fall back to the English table; the default is used instead.
std::string LocalizationService::Token(std::string_view name, std::string_view defaultValue) const {
  std::string k(name);
  if (auto it = parameters_.find(k); it != parameters_.end()) return it->second;
  if (const LanguageTable* t = Table(current_)) {
    if (auto it = t->tokens.find(k); it != t->tokens.end()) return it->second;
  }
  return std::string(defaultValue);
}

void LocalizationService::SetToken(std::string_view name, std::string_view value) {
  parameters_[std::string(name)] = std::string(value);
}

std::string LocalizationService::ReplaceNamedTokens(std::string_view text) const {
  if (text.find('{') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      std::size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view name = text.substr(i + 1, close - i - 1);
        // Names starting with a digit are left as written, because "{0}" belongs to
        // FormatPositional.
        bool named = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                     std::all_of(name.begin(), name.end(), IsTokenChar);
        if (named) {
          // The marker separates an undefined token from one defined as empty: the first keeps its
          // braces in the text, the second vanishes.
          static const std::string kMissing = "\x01";
          std::string value = Token(name, kMissing);
          if (value != kMissing) {
            // The value is appended without being scanned again, so a token that contains its own
            // name cannot loop.
            out += value;
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Advancing by one character lets a stray brace pass: in "{a {b}" the first brace is copied
    // and "{b}" is still found.
    out += text[i++];
  }
  return out;
}

bool LocalizationService::SetCurrentLanguage(std::string_view name) {
  if (!HasLanguage(name)) {
    Log::Warn("Localization: unknown language \"" + std::string(name) + "\"");
    return false;
  }
  if (name == current_) return true;
  if (store_) store_->SetString(kLanguageKey, name);
  Apply(std::string(name));
  return true;
}

void LocalizationService::Apply(std::string name) {
  if (name == current_) return;
  // current_ changes before the handlers run, so a handler that translates already gets the new
  // language.
  current_ = std::move(name);
  Log::Info("Localization: language " + current_);
  changed_->Invoke(current_);
}

void LocalizationService::ChooseInitialLanguage(const std::function<const char*(const char*)>& getEnv) {
  if (store_ && store_->HasKey(kLanguageKey)) {
    std::string stored = store_->GetString(kLanguageKey, "");
    if (HasLanguage(stored)) {
      Apply(stored);
      return;
    }
    // Kept in the store: a later build may ship that language again.
    Log::Warn("Localization: stored language \"" + stored + "\" is not available");
  }
  auto env = getEnv ? getEnv : [](const char* n) -> const char* { return std::getenv(n); };
  std::string code = SystemLocaleCode(env);
  if (!code.empty()) {
    // Tables are visited in name order, so when two share a code the first name wins.
    for (auto& [langName, table] : tables_) {
      if (table.code == code) {
        Apply(langName);
        return;
      }
    }
  }
  Apply(kDefaultLanguage);
}

LocalizationService::Subscription LocalizationService::Subscribe(Handler handler) {
  Subscription s;
  s.id_ = changed_->Add(std::move(handler));
  // The subscription takes a weak reference, so it does not keep the event alive after the
  // service.
  s.event_ = changed_;
  return s;
}

std::string LocalizationService::LocaleToCode(std::string_view locale) {
  // Without a separator end is npos and the whole string is taken. "pt-BR" gives "pt", while "C"
  // and "POSIX" fail the length check below.
  std::size_t end = locale.find_first_of("_.@-");
  std::string_view lang = locale.substr(0, end);
  if (lang.size() < 2 || lang.size() > 3) return "";
  std::string code;
  for (char c : lang) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}

std::string LocalizationService::SystemLocaleCode(const std::function<const char*(const char*)>& getEnv) {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getEnv ? getEnv(var) : nullptr;
    // LC_ALL="C" with LANG="fr_FR.UTF-8" therefore yields no code, whereas an empty LC_ALL is
    // passed over and LANG gives "fr".
    if (v && *v) return LocaleToCode(v);  // the first set one decides, even "C"
  }
  return "";
}

std::string LocalizationService::FormatPositional(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool digits = false;
      // j - i runs from 1 to 4, so at most four digits are read and index cannot exceed 9999 or
      // overflow. For "{12}" it goes 1, then 12; a fifth digit fails the '}' test and the text
      // stays as written.
      while (j < text.size() && j - i <= 4 && std::isdigit(static_cast<unsigned char>(text[j]))) {
        index = index * 10 + static_cast<std::size_t>(text[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && j < text.size() && text[j] == '}' && index < args.size()) {
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Collects numbered and named placeholders alike, each once: "{0} of {total}, {0}" gives "0" and
// "total".
std::set<std::string> LocalizationService::PlaceholdersOf(std::string_view text) {
  std::set<std::string> out;
  std::size_t i = 0;
  while ((i = text.find('{', i)) != std::string_view::npos) {
    std::size_t close = text.find('}', i + 1);
    // With no closing brace left, no later opening brace can be complete either, so the search
    // ends.
    if (close == std::string_view::npos) break;
    std::string_view name = text.substr(i + 1, close - i - 1);
    if (!name.empty() && std::all_of(name.begin(), name.end(), IsTokenChar)) {
      out.emplace(name);
      i = close + 1;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace engine
