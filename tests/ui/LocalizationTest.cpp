/*
 * Checks how the current language travels from the translation service to whatever displays it.
 * Fixture tests change the language either through the Localization singleton or directly on the
 * service, then read what the picker and label components wrote through their setter callbacks.
 * The language itself lives in the service, while the singleton holds the supported list and an
 * index into it, so the two can drift apart and several cases make them do so. The singleton
 * outlives each test, which is why the fixture sets its list again every time. The closing test
 * leaves the fixture and examines the tables loaded from the assets directory.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEnvironment.h"
#include "ui/localization/Localization.h"

using engine::LocalizationService;
using ui::Localization;

namespace {

// The language's name for itself goes into tokens, not texts, under the key "LanguageName". The
// supported-language entries name that same key, which is how the picker finds "Français" for
// French.
engine::LanguageTable Table(std::string name, std::string own, std::map<std::string, std::string> texts) {
  engine::LanguageTable t;
  t.name = std::move(name);
  t.tokens["LanguageName"] = std::move(own);
  for (auto& [k, v] : texts) t.texts[k] = v;
  return t;
}

// A world with a registered service holding English, French and German.
class LocalizationFixture : public testing::Test {
 protected:
  // Sets no current language: EmptyListIsHarmless and the label tests count on English being
  // current from the start.
  LocalizationFixture() {
    service_ = std::make_shared<LocalizationService>();
    service_->AddTable(Table("English", "English", {{"ui_gold", "Gold"}, {"menu.play", "Play"}, {"day", "Day {0}"}}));
    service_->AddTable(Table("French", "Français", {{"ui_gold", "Or"}, {"menu.play", "Jouer"}, {"day", "Jour {0}"}}));
    service_->AddTable(Table("German", "Deutsch", {{"ui_gold", "Gold"}, {"menu.play", "Spielen"}, {"day", "Tag {0}"}}));
    // Dutch has a table but is left out of the supported list below, so it can be the service's
    // current language without having an index in the list.
    service_->AddTable(Table("Dutch", "Nederlands", {{"menu.play", "Spelen"}}));
    world_.Register<LocalizationService>(service_);
    // The list belongs to a process-wide singleton and some tests replace it, so it has to be set
    // for each test or the results would depend on test order.
    Localization::Instance().SetSupportedLanguages(
        {{"English", "LanguageName", "flags/en"}, {"French", "LanguageName", "flags/fr"},
         {"German", "LanguageName", "flags/de"}});
  }
  Localization& Loc() { return Localization::Instance(); }

  engine::World world_;
  // Kept beside the world's registration so that a test can change the language without going
  // through the singleton or the picker.
  std::shared_ptr<LocalizationService> service_;
};

// ---- Stepping through the supported list

struct StepCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  std::string name;
  std::string start;
  std::vector<char> steps;  // 'n' next, 'p' previous
  // One language per entry of steps, in the same order: what the service reports right after that
  // step.
  std::vector<std::string> expected;
};
// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class LocalizationStepping : public LocalizationFixture, public testing::WithParamInterface<StepCase> {};

// With the list English 0, French 1, German 2, the first case starts at 1: next gives 2 (German),
// next wraps to 0 (English), previous wraps back to 2 (German).
TEST_P(LocalizationStepping, FollowsTheServiceAndWraps) {
  const auto& c = GetParam();
  // Set on the service, not through the singleton, so the singleton's index may still point
  // elsewhere until GetCurrent brings it in line.
  service_->SetCurrentLanguage(c.start);
  std::vector<std::string> seen;
  for (char s : c.steps) {
    Loc().GetCurrent();  // the picker refreshes before each click
    s == 'n' ? Loc().SetNext() : Loc().SetPrevious();
    // Read from the service, which shows that the step really changed the language and not just
    // the singleton's index.
    seen.push_back(service_->CurrentLanguage());
  }
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationStepping,
    testing::Values(StepCase{"NextNextPrevious", "French", {'n', 'n', 'p'}, {"German", "English", "German"}},
                    StepCase{"PreviousFromFirstWraps", "English", {'p'}, {"German"}},
                    StepCase{"NextFromLastWraps", "German", {'n'}, {"English"}},
                    // Stale index: the language was changed elsewhere; stepping is relative to it.
                    StepCase{"ChangedOutsideThePicker", "German", {'p', 'p'}, {"French", "English"}}),
    [](const testing::TestParamInfo<StepCase>& i) { return i.param.name; });

// A current language missing from the list falls back to entry 0, and that reset index is also
// where the next step starts from.
TEST_F(LocalizationFixture, GetCurrentWithUnlistedLanguageGivesFirstEntry) {
  // Moves the index to 2 first, so the 0 expected further down can come only from the fallback and
  // not from a leftover value.
  service_->SetCurrentLanguage("German");
  Loc().GetCurrent();
  ASSERT_EQ(Loc().LanguageIndex(), 2);
  service_->SetCurrentLanguage("Dutch");
  engine::LogCapture log;
  EXPECT_EQ(Loc().GetCurrent().Language, "English");
  EXPECT_EQ(Loc().GetCurrent().Language, "English");
  EXPECT_EQ(Loc().LanguageIndex(), 0);
  // GetCurrent ran twice under the capture, yet one line is expected: the same unlisted language
  // is not reported again on each refresh.
  EXPECT_EQ(log.Count("\"Dutch\" is not a supported one"), 1) << log.Dump();
  // Counted from the fallback entry: index 0 plus one is French.
  Loc().SetNext();
  EXPECT_EQ(service_->CurrentLanguage(), "French");
}

// With no entries there is no index to wrap around. GetCurrent must still return an entry for
// English, and both steps must leave the service's language alone.
TEST_F(LocalizationFixture, EmptyListIsHarmless) {
  Loc().SetSupportedLanguages({});
  EXPECT_EQ(Loc().GetCurrent().Language, "English");
  Loc().SetNext();
  Loc().SetPrevious();
  EXPECT_EQ(service_->CurrentLanguage(), "English");
}

// Uses a bare world instead of the fixture, so no service is found. Translate then returns the
// fallback if one was passed and the key otherwise, and logs the absence.
TEST(LocalizationNoService, WithoutARegisteredServiceTextsShowTheirKeys) {
  engine::World world;
  engine::LogCapture log;
  EXPECT_EQ(Localization::Translate("menu.play"), "menu.play");
  EXPECT_EQ(Localization::Translate("ui_you_name", "YOUR NAME"), "YOUR NAME");
  EXPECT_TRUE(log.Contains("no translation service registered"));
}

// ---- The picker

TEST_F(LocalizationFixture, PickerShowsOwnNameAndFlagAndFollowsChangesUntilDestroyed) {
  std::string name, flag;
  int updates = 0;
  auto* obj = world_.CreateObject("LanguageChoose");
  // The first callback receives the flag path and the second the language's own name. Only the
  // name setter counts updates.
  auto& picker = obj->AddComponent<ui::LanguageChoose>([&](const std::string& s) { flag = s; },
                                                       [&](const std::string& s) {
                                                         name = s;
                                                         ++updates;
                                                       });
  // No frame has been stepped yet, so adding the component must itself have filled in both values.
  EXPECT_EQ(name, "English");
  EXPECT_EQ(flag, "flags/en");

  picker.OnNextLanguageClick();
  EXPECT_EQ(name, "Français");  // through the notification, at once
  EXPECT_EQ(flag, "flags/fr");
  picker.OnPreviousLanguageClick();
  EXPECT_EQ(name, "English");

  // Shown again: refreshed from the service even if it changed meanwhile.
  obj->SetActive(false);
  service_->SetCurrentLanguage("German");
  obj->SetActive(true);
  EXPECT_EQ(name, "Deutsch");

  world_.DestroyImmediate(obj);
  // Taken after the destruction, so the comparison covers only what the language change that
  // follows would cause.
  int before = updates;
  service_->SetCurrentLanguage("French");
  EXPECT_EQ(updates, before);
  // An unchanged count could also mean a handler that stays connected and does nothing; an empty
  // event shows that the picker really unsubscribed.
  EXPECT_TRUE(service_->OnLanguageChanged().Empty());
}

// The Italian table holds no tokens, so the lookup of "LanguageName" finds nothing and the entry's
// Language value is shown instead. The null first argument also shows that the flag setter may be
// left out.
TEST_F(LocalizationFixture, PickerFallsBackToLanguageNameWithoutToken) {
  service_->AddTable({"Italian", "it", {}, {}});
  Loc().SetSupportedLanguages({{"Italian", "LanguageName", "flags/it"}});
  service_->SetCurrentLanguage("Italian");
  std::string name;
  world_.CreateObject("Picker")->AddComponent<ui::LanguageChoose>(nullptr, [&](const std::string& s) { name = s; });
  EXPECT_EQ(name, "Italian");
}

// ---- Localized labels

TEST_F(LocalizationFixture, LocalizedTextFollowsLanguageWhileActiveAndStopsWhenDestroyed) {
  std::string shown;
  int sets = 0;
  auto* obj = world_.CreateObject("Label");
  auto& text = obj->AddComponent<ui::LocalizedText>("day", [&](const std::string& s) {
    shown = s;
    ++sets;
  });
  // Takes effect at once, with no step or Refresh: "{0}" in "Day {0}" is replaced by the first
  // argument, giving "Day 3".
  text.SetArgs({"3"});
  EXPECT_EQ(shown, "Day 3");

  service_->SetCurrentLanguage("French");
  EXPECT_EQ(shown, "Jour 3");

  obj->SetActive(false);
  service_->SetCurrentLanguage("German");
  EXPECT_EQ(shown, "Jour 3");  // hidden labels wait
  obj->SetActive(true);
  EXPECT_EQ(shown, "Tag 3");

  world_.Destroy(obj);
  // Destroy is followed by a step before anything is checked, whereas the picker test uses
  // DestroyImmediate and needs none.
  world_.Step();
  int before = sets;
  service_->SetCurrentLanguage("English");
  EXPECT_EQ(sets, before);
  EXPECT_TRUE(service_->OnLanguageChanged().Empty());
}

// The object stays alive and only the component goes. The single expected call is the one made
// when the component was added; a second would mean that it still listens.
TEST_F(LocalizationFixture, LocalizedTextComponentRemovedAloneUnsubscribes) {
  auto* obj = world_.CreateObject("Label");
  int sets = 0;
  auto& text = obj->AddComponent<ui::LocalizedText>("menu.play", [&](const std::string&) { ++sets; });
  obj->RemoveComponent(&text);
  service_->SetCurrentLanguage("French");
  EXPECT_EQ(sets, 1);
}

// An unknown key is shown as it stands until a fallback is set. The test calls Refresh after
// SetFallback to have the new text displayed.
TEST_F(LocalizationFixture, LocalizedTextUsesFallbackForUnknownKey) {
  std::string shown;
  auto* obj = world_.CreateObject("Label");
  auto& text = obj->AddComponent<ui::LocalizedText>("ui_you_name", [&](const std::string& s) { shown = s; });
  EXPECT_EQ(shown, "ui_you_name");
  text.SetFallback(std::string("YOUR NAME"));
  text.Refresh();
  EXPECT_EQ(shown, "YOUR NAME");
}

// Without a setter the component writes to the engine::Text on its own object. The clone must
// subscribe for itself and find its own Text, otherwise the copy would stay at "Jouer" after the
// change to German.
TEST_F(LocalizationFixture, WithoutSetterTheObjectsTextWidgetIsDriven) {
  auto* obj = world_.CreateObject("Label");
  auto& label = obj->AddComponent<engine::Text>();
  obj->AddComponent<ui::LocalizedText>("menu.play");
  EXPECT_EQ(label.GetText(), "Play");
  service_->SetCurrentLanguage("French");
  EXPECT_EQ(label.GetText(), "Jouer");

  // A cloned template (pools, repeated tiles) keeps its key and drives its own label.
  engine::GameObject* copy = obj->Clone(nullptr);
  ASSERT_NE(copy->GetComponent<ui::LocalizedText>(), nullptr);
  service_->SetCurrentLanguage("German");
  EXPECT_EQ(copy->GetComponent<engine::Text>()->GetText(), "Spielen");
  EXPECT_EQ(label.GetText(), "Spielen");
}

// ---- Composed labels

struct ComplexCase {
  std::string name;
  std::vector<std::string> phases;
  // Entry i tells whether phases[i] is a key to translate or plain text. The list may be shorter
  // than phases; pieces without a flag count as plain.
  std::vector<bool> isKey;
  std::string expected;
};
void PrintTo(const ComplexCase& c, std::ostream* os) { *os << c.name; }

class ComplexText : public LocalizationFixture, public testing::WithParamInterface<ComplexCase> {};

TEST_P(ComplexText, Builds) {
  const auto& c = GetParam();
  service_->SetCurrentLanguage("French");
  std::string shown;
  world_.CreateObject("Complex")->AddComponent<ui::ComplexLocalizedText>(c.phases, c.isKey,
                                                                        [&](const std::string& s) { shown = s; });
  EXPECT_EQ(shown, c.expected);
}

// Expected texts are for French. "+" stays as it is and ui_gold becomes "Or", giving "+Or". An
// unknown key adds nothing between "a" and "b", unlike LocalizedText, which shows the key. With a
// single flag for two pieces, the second ui_gold is taken literally: "Orui_gold".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComplexText,
    testing::Values(ComplexCase{"PlusAndGold", {"+", "ui_gold"}, {false, true}, "+Or"},
                    ComplexCase{"MissingKeyAddsNothing", {"a", "no.such", "b"}, {false, true, false}, "ab"},
                    ComplexCase{"ShortFlagsArePlain", {"ui_gold", "ui_gold"}, {true}, "Orui_gold"},
                    ComplexCase{"Empty", {}, {}, ""}),
    [](const testing::TestParamInfo<ComplexCase>& i) { return i.param.name; });

// Unlike LocalizedText, a composed label does not follow a language change while shown. It is put
// together again when its object is activated, so switching the object off and on turns "+Gold"
// into "+Or".
TEST_F(LocalizationFixture, ComplexTextIsNotRebuiltWhileVisible) {
  std::string shown;
  auto* obj = world_.CreateObject("Complex");
  obj->AddComponent<ui::ComplexLocalizedText>(std::vector<std::string>{"+", "ui_gold"}, std::vector<bool>{false, true},
                                             [&](const std::string& s) { shown = s; });
  EXPECT_EQ(shown, "+Gold");
  service_->SetCurrentLanguage("French");
  EXPECT_EQ(shown, "+Gold");
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(shown, "+Or");
}

}  // namespace

// The shipped tables as a player meets them. Every choosable language has a table, and
// in each one the titles are its own words (an English phrase left in a table reads as a
// forgotten translation), and no two buttons that sit side by side on one
// screen read alike (German "Zurück" for undo beside "Zurück" for back).
namespace {
// Each call loads the tables afresh. Table() hands out plain pointers into the service, so the
// caller has to hold on to the returned service while using them.
std::shared_ptr<LocalizationService> ShippedTexts() {
  auto service = std::make_shared<LocalizationService>();
  service->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
  return service;
}
}  // namespace

TEST(ShippedTranslations, EveryChoosableLanguageHasItsOwnTitlesAndDistinctNeighbours) {
  auto service = ShippedTexts();
  const engine::LanguageTable* english = service->Table("English");
  ASSERT_NE(english, nullptr);
  // Titles that are phrases, not loanwords ("Options", "Shop" are good French and German).
  const char* titles[] = {"menu.title", "playchoice.title", "howto.title", "summary.title", "privacy.title"};
  // Captions shown together: the table's undo and the popups' way back, the two tabs.
  const std::pair<const char*, const char*> neighbours[] = {
      {"game.undo", "common.back"}, {"stats.draw_one", "stats.draw_three"}, {"howto.rules_tab", "howto.points_tab"}};
  for (const auto& language : Localization::DefaultLanguages()) {
    const engine::LanguageTable* table = service->Table(language.Language);
    ASSERT_NE(table, nullptr) << language.Language;
    // Uses find, so an absent key yields a placeholder naming it instead of an exception.
    auto text = [&](const char* key) {
      auto it = table->texts.find(key);
      return it == table->texts.end() ? std::string("<missing ") + key + ">" : it->second;
    };
    for (const auto& [a, b] : neighbours) EXPECT_NE(text(a), text(b)) << language.Language << ": " << a << ", " << b;
    // English is the reference for the titles and would fail against itself. Its neighbouring
    // captions have already been compared above.
    if (language.Language == "English") continue;
    for (const char* key : titles) EXPECT_NE(text(key), english->texts.at(key)) << language.Language << ": " << key;
  }
}
