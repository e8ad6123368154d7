// The shipped translation tables under assets/i18n: every language complete and
// consistent with English, so no screen ever falls back or shows a key.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "tests/support/TestEnvironment.h"

using engine::LocalizationService;

namespace {

// The first half is the code, which must match both the table's own "code" field and the file
// stem, so "fr" stands for fr.json. The second half is the name that Table() is asked for, and it
// also becomes the suffix of the generated test.
const std::vector<std::pair<std::string, std::string>> kShipped = {
    {"en", "English"}, {"fr", "French"},   {"de", "German"},   {"es", "Spanish"},
    {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"}, {"tr", "Turkish"},
    {"ja", "Japanese"}, {"zh", "Chinese"},  {"ko", "Korean"}};

// Keys the game's code asks for by name; each must exist in English.
const std::vector<std::string> kCodeKeys = {
    "ui_best_value", "ui_most_popular", "ui_standard", "ui_daily_reward", "ui_premium", "ui_day",
    "ui_gold",       "ui_hint",         "ui_undo",     "ui_deck",         "ui_game",    "ui_league",
    "ui_points",     "ui_you_name",     "ui_on",       "ui_off"};

std::filesystem::path I18nDir() { return testsupport::SourceDir() / "assets" / "i18n"; }

// Loads the tables once per suite instead of once per test. ShippedLanguage inherits the same
// hooks, so its suite loads them again and overwrites the static pointers that the previous
// tear-down deleted.
class ShippedTables : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = new LocalizationService();
    // The capture has to exist before the load to hear its messages. It dies with this function,
    // so its text is copied to the heap for LoadCleanly.
    engine::LogCapture log;
    loaded_ = service_->LoadDirectory(I18nDir());
    loadLog_ = new std::string(log.Dump());
  }
  static void TearDownTestSuite() {
    delete service_;
    delete loadLog_;
  }
  // Dereferences without a check, so a test asserts that the English table is there before calling
  // it.
  static const engine::LanguageTable& English() { return *service_->Table("English"); }
  static LocalizationService* service_;
  static std::string* loadLog_;
  static int loaded_;
};
LocalizationService* ShippedTables::service_ = nullptr;
std::string* ShippedTables::loadLog_ = nullptr;
int ShippedTables::loaded_ = 0;

TEST_F(ShippedTables, LoadCleanly) {
  // Equality notices a surplus table as well as a missing one, so a new language needs a row in
  // kShipped too.
  EXPECT_EQ(loaded_, static_cast<int>(kShipped.size()));
  EXPECT_EQ(loadLog_->find("warning"), std::string::npos) << *loadLog_;
  EXPECT_EQ(loadLog_->find("error"), std::string::npos) << *loadLog_;
  for (auto& [code, name] : kShipped) {
    const engine::LanguageTable* t = service_->Table(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->code, code) << name;
    EXPECT_TRUE(std::filesystem::exists(I18nDir() / (code + ".json"))) << code;
  }
}

TEST_F(ShippedTables, CodeKeysExist) {
  ASSERT_NE(service_->Table("English"), nullptr);
  for (auto& k : kCodeKeys) EXPECT_TRUE(English().texts.count(k)) << k;
}

class ShippedLanguage : public ShippedTables, public testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(ShippedLanguage, SameKeysAndPlaceholdersAsEnglish) {
  const auto& name = GetParam().second;
  const engine::LanguageTable* t = service_->Table(name);
  ASSERT_NE(t, nullptr) << name;
  ASSERT_NE(service_->Table("English"), nullptr);
  // A missing key is recorded and skipped, so one run lists every gap in the language and the end
  // iterator is never dereferenced.
  for (auto& [key, text] : English().texts) {
    auto it = t->texts.find(key);
    if (it == t->texts.end()) {
      ADD_FAILURE() << name << " misses \"" << key << "\"";
      continue;
    }
    EXPECT_FALSE(it->second.empty()) << name << " has an empty \"" << key << "\"";
    // The placeholders are compared as sets, so a translation may reorder or repeat them, but not
    // drop, add or rename one.
    EXPECT_EQ(LocalizationService::PlaceholdersOf(it->second), LocalizationService::PlaceholdersOf(text))
        << name << " \"" << key << "\": " << it->second;
  }
  // The reverse direction: with the loop above, this makes the two key sets equal.
  for (auto& [key, _] : t->texts)
    EXPECT_TRUE(English().texts.count(key)) << name << " has \"" << key << "\" that English lacks";
  auto own = t->tokens.find("LanguageName");
  ASSERT_NE(own, t->tokens.end()) << name << " has no LanguageName token";
  EXPECT_FALSE(own->second.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, testing::ValuesIn(kShipped),
                         [](const testing::TestParamInfo<std::pair<std::string, std::string>>& i) {
                           return i.param.second;
                         });

}  // namespace
