/*
 * Feeds small English and French tables, well-formed and broken, to LocalizationService and checks
 * what it returns, logs and stores. MakeService gives the tests their common start of two loaded
 * tables, optionally tied to a settings store. The parameterised suites each run one body over a
 * table of named cases: broken files, lookup order and the choice of the first language. A
 * LogCapture is created after the set-up calls, so that it holds just the messages of the step
 * under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

using engine::LocalizationService;
using engine::LogCapture;

namespace {

// "only.english" has no French counterpart, which is what drives the fallback to English in the
// lookup cases.
const char* kEnglish = R"({"language":"English","code":"en",
  "tokens":{"LanguageName":"English"},
  "texts":{"menu.play":"Play","only.english":"Only English","greet":"Hello {player}, day {0}"}})";
const char* kFrench = R"({"language":"French","code":"fr",
  "tokens":{"LanguageName":"Français"},
  "texts":{"menu.play":"Jouer","greet":"Bonjour {player}, jour {0}"}})";

// The service keeps using the store it is given, so callers declare the store first and it
// outlives the service. Until a test picks a language, lookups answer in English.
LocalizationService MakeService(engine::ISettingsStore* store = nullptr) {
  LocalizationService s(store);
  EXPECT_TRUE(s.LoadJson(kEnglish, "en"));
  EXPECT_TRUE(s.LoadJson(kFrench, "fr"));
  return s;
}

// ---- Hostile or malformed table files: each is refused or trimmed with a log line,
// and what was loaded before stays intact.

struct BadFileCase {
  std::string name;
  std::string json;
  bool loads;             // the file as a whole is accepted
  // Part of the message that the load must log, also when the file as a whole is accepted.
  std::string logFragment;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class L10nBadFile : public testing::TestWithParam<BadFileCase> {};

// After the bad load, French must still translate and the language list must be unchanged. Cases
// that are accepted name French as their language, so they merge into the existing table and add
// no third one.
TEST_P(L10nBadFile, LogsAndKeepsEarlierTables) {
  const auto& c = GetParam();
  LocalizationService s = MakeService();
  LogCapture log;
  EXPECT_EQ(s.LoadJson(c.json, "bad.json"), c.loads);
  EXPECT_TRUE(log.Contains(c.logFragment)) << log.Dump();
  ASSERT_TRUE(s.SetCurrentLanguage("French"));
  EXPECT_EQ(s.Translate("menu.play"), "Jouer");
  EXPECT_EQ(s.Languages(), (std::vector<std::string>{"English", "French"}));
}

// Builds well-formed JSON, so only the nesting limit can refuse it: Deep(2) gives
// {"language":"French","texts":[[]]}.
std::string Deep(int depth) {
  std::string s = R"({"language":"French","texts":)";
  for (int i = 0; i < depth; ++i) s += "[";
  for (int i = 0; i < depth; ++i) s += "]";
  return s + "}";
}

// Oversized is well-formed too: its text alone is kMaxFileBytes long, and the JSON around it takes
// the file past the limit. In InvalidUtf8, the byte C3 opens a two-byte sequence, but 28 is no
// continuation byte. The last three cases load, because their faults sit in the entries and not in
// the frame of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, L10nBadFile,
    testing::Values(
        BadFileCase{"NotJson", "{\"language\": \"French\", ", false, "not valid JSON"},
        BadFileCase{"Empty", "", false, "not valid JSON"},
        BadFileCase{"TopLevelArray", R"(["French"])", false, "not a JSON object"},
        BadFileCase{"NoLanguage", R"({"texts":{"menu.play":"X"}})", false, "no \"language\""},
        BadFileCase{"LanguageNotText", R"({"language":7,"texts":{}})", false, "no \"language\""},
        BadFileCase{"DeepNesting", Deep(100000), false, "nested too deeply"},
        BadFileCase{"InvalidUtf8", "{\"language\":\"French\",\"texts\":{\"a\":\"\xC3\x28\"}}", false,
                    "not valid JSON"},
        BadFileCase{"Oversized", std::string("{\"language\":\"French\",\"texts\":{\"a\":\"") +
                                     std::string(LocalizationService::kMaxFileBytes, 'x') + "\"}}",
                    false, "file too large"},
        // Good file, bad entries: only the bad entries go.
        BadFileCase{"TextNotString", R"({"language":"French","texts":{"x":{"y":1},"menu.play":"Jouer"}})", true,
                    "\"x\" (not a text)"},
        BadFileCase{"TextsNotObject", R"({"language":"French","texts":["a"]})", true, "not an object"},
        BadFileCase{"EmptyKey", R"({"language":"French","texts":{"":"x"}})", true, "empty or too long key"}),
    [](const testing::TestParamInfo<BadFileCase>& i) { return i.param.name; });

// A second file for a loaded language is merged into its table key by key. The number 42 is
// dropped and leaves "Jouer" in place, while "new.key" from the same file is added.
TEST(L10nLoad, BadEntryDoesNotOverwriteGoodText) {
  LocalizationService s = MakeService();
  s.LoadJson(R"({"language":"French","texts":{"menu.play":42,"new.key":"Nouveau"}})");
  s.SetCurrentLanguage("French");
  EXPECT_EQ(s.Translate("menu.play"), "Jouer");
  EXPECT_EQ(s.Translate("new.key"), "Nouveau");
}

// Each temporary stream closes its file at the end of its statement, so the contents are on disk
// before the directory is read. The result counts the loaded tables, the two good ones here, and a
// directory that does not exist gives 0 instead of an exception.
TEST(L10nLoad, DirectorySkipsBadFilesAndLoadsTheRest) {
  testsupport::TempDir dir;
  std::ofstream(dir / "en.json") << kEnglish;
  std::ofstream(dir / "fr.json") << kFrench;
  std::ofstream(dir / "zz.json") << "\x00\xff garbage";
  std::ofstream(dir / "notes.txt") << "ignored";
  LocalizationService s;
  LogCapture log;
  EXPECT_EQ(s.LoadDirectory(dir.Path()), 2);
  EXPECT_EQ(s.Languages(), (std::vector<std::string>{"English", "French"}));
  EXPECT_TRUE(log.Contains("zz.json")) << log.Dump();
  EXPECT_EQ(s.LoadDirectory(dir / "missing"), 0);
}

// ---- Lookup order: current language, English, caller's fallback, the key.

struct LookupCase {
  std::string name;
  std::string key;
  // Unset means that the caller offers no fallback, which is different from offering an empty
  // text.
  std::optional<std::string> fallback;
  std::string expected;
  std::string logFragment;  // empty: nothing logged
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class L10nLookup : public testing::TestWithParam<LookupCase> {};

// The service speaks French here, so each case shows how far the lookup has to go before it finds
// a text.
TEST_P(L10nLookup, FallsBackInOrder) {
  const auto& c = GetParam();
  LocalizationService s = MakeService();
  s.SetCurrentLanguage("French");
  LogCapture log;
  // The view points into the string held by the test parameter, which outlives both Translate
  // calls.
  auto fb = c.fallback ? std::optional<std::string_view>(*c.fallback) : std::nullopt;
  EXPECT_EQ(s.Translate(c.key, fb), c.expected);
  if (c.logFragment.empty()) {
    EXPECT_TRUE(log.Records().empty()) << log.Dump();
  } else {
    EXPECT_EQ(log.Count(c.logFragment), 1) << log.Dump();
    s.Translate(c.key, fb);  // logged once, not on every frame
    EXPECT_EQ(log.Count(c.logFragment), 1);
  }
}

// "ui_you_name" is in neither table, yet it logs nothing: a caller who passes a fallback expects
// the gap. Without a fallback, the same gap yields the key itself and one log line.
INSTANTIATE_TEST_SUITE_P(
    Cases, L10nLookup,
    testing::Values(LookupCase{"Current", "menu.play", std::nullopt, "Jouer", ""},
                    LookupCase{"EnglishWhenCurrentLacksIt", "only.english", std::nullopt, "Only English",
                               "no French text for \"only.english\""},
                    LookupCase{"CallersFallback", "ui_you_name", std::string("YOUR NAME"), "YOUR NAME", ""},
                    LookupCase{"KeyItselfLast", "no.such.key", std::nullopt, "no.such.key",
                               "missing text for \"no.such.key\""}),
    [](const testing::TestParamInfo<LookupCase>& i) { return i.param.name; });

// TryTranslate stops before the last step of Translate: where that would return the key, this
// returns an empty optional, so a caller can tell a gap from a text.
TEST(L10nLookup, TryTranslateGivesNothingForMissingKey) {
  LocalizationService s = MakeService();
  EXPECT_FALSE(s.TryTranslate("no.such.key").has_value());
  EXPECT_EQ(s.TryTranslate("menu.play"), "Play");
}

// ---- Placeholders

TEST(L10nTokens, NamedAndPositionalReplacement) {
  LocalizationService s = MakeService();
  s.SetCurrentLanguage("French");
  s.SetToken("player", "Ana");
  // The two kinds of placeholder have different sources: {player} comes from SetToken, and {0} is
  // the first item of the argument list.
  EXPECT_EQ(s.TranslateFormat("greet", {"3"}), "Bonjour Ana, jour 3");
  EXPECT_EQ(s.Translate("greet", std::nullopt, /*replaceTokens=*/false), "Bonjour {player}, jour {0}");
  // The default "French" is spelled differently from the table's "Français", so the result proves
  // that the token came from the current language and not from the default.
  EXPECT_EQ(s.Token("LanguageName", "French"), "Français");
  EXPECT_EQ(s.Token("Nope", "dflt"), "dflt");
}

TEST(L10nTokens, UnknownPlaceholdersStayAndValuesAreNotReexpanded) {
  LocalizationService s = MakeService();
  s.SetToken("player", "{player}{0}");  // a hostile name must not loop or expand
  // Inserted values are not scanned again, so the name appears as written. The message's own {0}
  // stays because the argument list is empty.
  EXPECT_EQ(s.TranslateFormat("greet", {}), "Hello {player}{0}, day {0}");
  // With two arguments, {2} is out of range, {x} is no index and the last brace is never closed,
  // so all three are copied unchanged.
  EXPECT_EQ(LocalizationService::FormatPositional("{1} {0} {2} {x} {", {"a", "b"}), "b a {2} {x} {");
  // The index has twenty digits and exceeds a 64-bit integer, so it must be left as text instead
  // of wrapping round to a valid position.
  EXPECT_EQ(LocalizationService::FormatPositional("{99999999999999999999}", {"a"}), "{99999999999999999999}");
}

TEST(L10nTokens, PlaceholdersOf) {
  using S = std::set<std::string>;
  // A blank or a name with a space inside the braces is no placeholder, and neither is a brace
  // without its partner.
  EXPECT_EQ(LocalizationService::PlaceholdersOf("{0} +{1} {name} { } {a b} {"), (S{"0", "1", "name"}));
  EXPECT_EQ(LocalizationService::PlaceholdersOf("no tokens"), S{});
}

// ---- Current language, persistence, notification

TEST(L10nCurrent, ChangeIsAnnouncedOncePersistedAndUnknownRefused) {
  engine::MemorySettingsStore store;
  LocalizationService s = MakeService(&store);
  std::vector<std::string> heard;
  // The returned object keeps the subscription alive, so it has to be held in a variable for as
  // long as the callback should hear changes.
  auto sub = s.Subscribe([&](const std::string& l) { heard.push_back(l); });
  EXPECT_TRUE(s.SetCurrentLanguage("French"));
  // Choosing the language that is already current succeeds, but it is not announced again: "heard"
  // ends up with a single entry.
  EXPECT_TRUE(s.SetCurrentLanguage("French"));
  LogCapture log;
  // A refused name changes neither the current language nor the stored one, as the checks below
  // confirm.
  EXPECT_FALSE(s.SetCurrentLanguage("Klingon"));
  EXPECT_TRUE(log.Contains("unknown language \"Klingon\""));
  EXPECT_EQ(heard, std::vector<std::string>{"French"});
  EXPECT_EQ(s.CurrentLanguage(), "French");
  EXPECT_EQ(store.GetString(LocalizationService::kLanguageKey, ""), "French");
}

// The inner scope ends the first subscription while the service lives on, and the outer scope ends
// the service while the second subscription lives on. Both callbacks capture "calls", which is
// declared before either scope and so outlives them.
TEST(L10nCurrent, SubscriptionEndsWithItsOwnerAndMayOutliveTheService) {
  int calls = 0;
  LocalizationService::Subscription outliving;
  {
    LocalizationService s = MakeService();
    {
      auto sub = s.Subscribe([&](const std::string&) { ++calls; });
      s.SetCurrentLanguage("French");
    }
    // This language change happens after the subscriber has gone, so the count stays at the 1 from
    // the switch to French.
    s.SetCurrentLanguage("English");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.OnLanguageChanged().Empty());
    outliving = s.Subscribe([&](const std::string&) { ++calls; });
  }
  EXPECT_FALSE(outliving.Active());
  outliving.Reset();  // must not touch the dead service
}

// The inner block plays the first run of the program. Leaving it destroys the service and then the
// store, so the second run can only learn the language from the database file.
TEST(L10nCurrent, ChoiceSurvivesRestart) {
  testsupport::TempDir dir;
  {
    auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
    LocalizationService s = MakeService(store.get());
    s.ChooseInitialLanguage([](const char*) -> const char* { return nullptr; });
    s.SetCurrentLanguage("French");
  }
  auto store = engine::SqliteSettingsStore::Open(dir / "settings.db");
  LocalizationService s = MakeService(store.get());
  // The locale asks for English this time, so ending up with French proves that the stored choice
  // was read and took precedence.
  s.ChooseInitialLanguage([](const char* n) -> const char* { return std::string_view(n) == "LANG" ? "en_US" : nullptr; });
  EXPECT_EQ(s.CurrentLanguage(), "French");
}

// ---- First language from the system locale

struct LocaleCase {
  std::string name;
  std::map<std::string, std::string> env;
  // What the settings hold before the start; unset means that the key does not exist at all.
  std::optional<std::string> stored;
  std::string expected;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class L10nInitial : public testing::TestWithParam<LocaleCase> {};

// Tries the stored language first, then the locale variables, then English. The store is compared
// afterwards as well, because picking a language at start must neither write the key nor replace a
// stored name that is unknown.
TEST_P(L10nInitial, PicksStoredThenLocaleThenEnglish) {
  const auto& c = GetParam();
  engine::MemorySettingsStore store;
  if (c.stored) store.SetString(LocalizationService::kLanguageKey, *c.stored);
  LocalizationService s = MakeService(&store);
  // Stands in for getenv: null means unset, and an empty value is returned as an empty string. The
  // pointer refers to the string in the case's map, so it stays valid throughout the call.
  s.ChooseInitialLanguage([&](const char* n) -> const char* {
    auto it = c.env.find(n);
    return it == c.env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(s.CurrentLanguage(), c.expected);
  // The first choice is not a player's choice: nothing stored, nothing lost.
  EXPECT_EQ(store.HasKey(LocalizationService::kLanguageKey), c.stored.has_value());
  if (c.stored) {
    EXPECT_EQ(store.GetString(LocalizationService::kLanguageKey, ""), *c.stored);
  }
}

using Env = std::map<std::string, std::string>;
// LC_ALL goes before LANG, and so does LC_MESSAGES; an empty variable counts as unset. Region,
// codeset and modifier are ignored, so fr_CA, fr_FR.UTF-8 and fr_BE@euro all lead to French. A
// locale without a loaded table, such as nl_NL, ends in English.
INSTANTIATE_TEST_SUITE_P(
    Cases, L10nInitial,
    testing::Values(LocaleCase{"LangWithCodeset", Env{{"LANG", "fr_FR.UTF-8"}}, std::nullopt, "French"},
                    LocaleCase{"LcAllBeatsLang", Env{{"LC_ALL", "fr_CA"}, {"LANG", "en_US.UTF-8"}}, std::nullopt,
                               "French"},
                    LocaleCase{"LcMessagesBeatsLang", Env{{"LC_MESSAGES", "fr"}, {"LANG", "de_DE"}}, std::nullopt,
                               "French"},
                    LocaleCase{"EmptyLcAllIsSkipped", Env{{"LC_ALL", ""}, {"LANG", "fr_BE@euro"}}, std::nullopt,
                               "French"},
                    LocaleCase{"NotOurs", Env{{"LANG", "nl_NL.UTF-8"}}, std::nullopt, "English"},
                    LocaleCase{"CLocale", Env{{"LANG", "C.UTF-8"}}, std::nullopt, "English"},
                    LocaleCase{"Unset", Env{}, std::nullopt, "English"},
                    LocaleCase{"StoredBeatsLocale", Env{{"LANG", "en_GB"}}, std::string("French"), "French"},
                    LocaleCase{"StoredUnknownFallsToLocale", Env{{"LANG", "fr_FR"}}, std::string("Dutch"), "French"}),
    [](const testing::TestParamInfo<LocaleCase>& i) { return i.param.name; });

// The code is the part before the region, in lower case: "ZH_cn" gives "zh". Names whose first
// part is not a two-letter language, like "POSIX" or "e1", give an empty string.
TEST(L10nInitial, LocaleToCode) {
  EXPECT_EQ(LocalizationService::LocaleToCode("pt_BR.UTF-8"), "pt");
  EXPECT_EQ(LocalizationService::LocaleToCode("ZH_cn"), "zh");
  EXPECT_EQ(LocalizationService::LocaleToCode("POSIX"), "");
  EXPECT_EQ(LocalizationService::LocaleToCode("e1_XX"), "");
}

}  // namespace
