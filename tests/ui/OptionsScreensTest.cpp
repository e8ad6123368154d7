/*
 * Drives the popups as the game's own builder makes them, with real settings, translations and
 * layout, and checks what a player would see and reach. Most tests show a popup through the
 * UIController, wait for its transition, click objects found by name and then look at settings,
 * store, browser or texts. Waiting matters, since clicks are held back while a transition runs.
 * The parameterised test at the end renders the popups in each loaded language at two canvas
 * shapes and compares the English pictures with stored ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/Browser.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "tests/support/Golden.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/InputGate.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIButton.h"
#include "ui/gallery/ScreenGallery.h"
#include "ui/options/OptionsScreens.h"

using testsupport::StepFrames;
using testsupport::StepUntil;

namespace {

// The three popups as the game builds them, clicked through their own buttons.
struct BuiltScreens {
  // The services are registered before BuildOptionsScreens runs, so the popups are built in a
  // world that already has them. A renderer or browser passed in is only borrowed and must outlive
  // this object.
  explicit BuiltScreens(engine::IRenderer* renderer = nullptr, engine::Vec2 canvas = {1920, 1080},
                        engine::IBrowser* otherBrowser = nullptr)
      : world(canvas) {
    // The empty deleter keeps the world's shared pointer from freeing a renderer that the caller
    // owns.
    if (renderer) world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer, [](auto*) {}));
    // Must come before LoadSounds, which sends the stored levels through the mixer. The lambda
    // keeps this, so a BuiltScreens must not be copied or moved once built.
    settings->SetMixer([this](std::string_view p, float db) { audio.SetVolumeDb(p, db); });
    settings->LoadSounds();
    deal->Load();
    world.Register(settings);
    world.Register(deal);
    l10n = std::make_shared<engine::LocalizationService>();
    l10n->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
    // Fixes the starting language, as several tests compare captions with English words.
    l10n->SetCurrentLanguage("English");
    world.Register(l10n);
    ui::OptionsScreensSetup setup;
    setup.PrivacyPolicyUrl = "https://example.org/privacy";
    setup.Browser = otherBrowser ? otherBrowser : &browser;
    ui::BuildOptionsScreens(ui, setup);
  }
  // Clicks the button whose object carries the name (the caption key + "Button").
  void Click(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    engine::GameObject* o = world.Find(name);
    ASSERT_NE(o, nullptr) << name;
    // Checks the whole chain of parents, so a button on a closed popup or a hidden page fails here
    // instead of being pressed unseen.
    ASSERT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
    auto* b = o->GetComponent<ui::UIButton>();
    ASSERT_NE(b, nullptr) << name;
    // Calls the button's handler directly, so neither pointer position nor hit testing plays a
    // part in these tests.
    b->HandleButtonClick();
    Settle();
  }
  // Until the show is over: transitions hold every click back.
  void Settle() {
    StepUntil(world, [this] { return !ui.IsTransitioning() && ui::UIInputGate::IsOpen(); });
  }
  bool Up(const char* screen) {
    // A screen that does not exist counts as not up, so an EXPECT_FALSE on a misspelt name would
    // pass as well.
    engine::GameObject* o = world.Find(screen);
    return o && o->ActiveSelf();
  }

  engine::World world;
  // Members are initialised in the order of declaration. The store has to stay above settings and
  // deal, whose initialisers take it, and the world above ui.
  engine::MemorySettingsStore store;
  engine::Audio audio;
  std::shared_ptr<engine::LocalizationService> l10n;
  engine::RecordingBrowser browser;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  std::shared_ptr<settings::SingleplayerDealSettings> deal = std::make_shared<settings::SingleplayerDealSettings>(store);
  ui::UIController ui{world};
};

TEST(OptionsScreens, OptionsSwitchesWorkThroughTheirButtons) {
  BuiltScreens s;
  s.ui.ShowPopup(ui::ScreenNames::kOptions);
  s.Settle();
  s.Click("options.musicSwitch");
  EXPECT_TRUE(s.settings->MuteMusic());
  // The level the mixer gets for muted music; OptionsTest expects 0 dB for a channel that is on.
  EXPECT_EQ(*s.audio.VolumeDb(engine::Audio::kMusicVolume), -80.0f);
  s.Click("options.drawSwitch");
  // The default passed is 0, so a value that was never stored fails the check too.
  EXPECT_EQ(s.store.GetInt("DRAW_KEY", 0), 1);
  engine::GameObject* caption = s.world.Find("options.drawCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Text>()->GetText(), "Draw 3");

  s.Click("privacy.policy_linkButton");
  EXPECT_EQ(s.browser.Opened, std::vector<std::string>{"https://example.org/privacy"});
  s.Click("common.backButton");
  // Half a second at 60 frames a second, enough for the closing transition to finish.
  StepFrames(s.world, 30);
  EXPECT_FALSE(s.Up(ui::ScreenNames::kOptions));
}

// The world rectangle of an object (axis-aligned: the popups do not turn their rows).
engine::Rect WorldRect(const engine::GameObject& o) {
  const engine::Rect r = o.LocalRect();
  const engine::Vec2 a = o.LocalToWorld().Apply(r.Min()), b = o.LocalToWorld().Apply(r.Max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Once the popup is in: no two of its buttons (switches, arrows, links) share a pixel and
// each lies inside the panel, on a phone and on a tablet.
TEST(OptionsScreens, OptionsButtonsNeitherOverlapNorLeaveThePanel) {
  for (engine::Vec2 canvas : {engine::Vec2{1920, 1080}, engine::Vec2{1920, 1440}}) {
    BuiltScreens s(nullptr, canvas);
    s.ui.ShowPopup(ui::ScreenNames::kOptions);
    s.Settle();
    engine::GameObject* panel = s.world.Find("Options/Panel");
    ASSERT_NE(panel, nullptr);
    const engine::Rect p = WorldRect(*panel);
    std::vector<ui::UIButton*> buttons;
    panel->GetComponentsInChildren(buttons);
    // Four switches, two arrows, four links, the policy and back make twelve. Without this a panel
    // with no buttons would pass the loops below unchecked.
    ASSERT_GE(buttons.size(), 12u) << "four switches, two arrows, four links, the policy and back";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const engine::Rect a = WorldRect(buttons[i]->gameObject());
      const std::string& an = buttons[i]->gameObject().Name();
      // Touching the panel's edge is allowed; only reaching past it fails.
      EXPECT_TRUE(a.x >= p.x && a.y >= p.y && a.x + a.w <= p.x + p.w && a.y + a.h <= p.y + p.h) << an;
      // Starting at i + 1 visits each pair once and keeps a button from being compared with
      // itself.
      for (std::size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(a.Overlaps(WorldRect(buttons[j]->gameObject())))
            << an << " overlaps " << buttons[j]->gameObject().Name() << " at " << canvas.y;
    }
  }
}

TEST(OptionsScreens, TheLanguageArrowsStepThroughTheLanguagesAndEveryTextFollows) {
  BuiltScreens s;
  s.ui.ShowPopup(ui::ScreenNames::kOptions);
  s.Settle();
  // Both lambdas search the world on each call, so they read the text as it is at that moment.
  auto name = [&] { return s.world.Find("LanguageName")->GetComponent<engine::Text>()->GetText(); };
  auto title = [&] { return s.world.Find("Options/Panel/Title")->GetComponent<engine::Text>()->GetText(); };
  EXPECT_EQ(name(), "English");
  s.Click("NextLanguageButton");
  EXPECT_EQ(s.l10n->CurrentLanguage(), "French");
  EXPECT_EQ(name(), "Français");
  // The expected title is asked of the service after the switch, so it is the French one and the
  // test need not repeat the wording.
  EXPECT_EQ(title(), s.l10n->Translate("options.title"));
  s.Click("PreviousLanguageButton");
  // The first click back returns from French to English, the second goes past the start of the
  // list.
  s.Click("PreviousLanguageButton");  // wraps to the last of the list
  EXPECT_EQ(s.l10n->CurrentLanguage(), "Korean");
  EXPECT_EQ(name(), "한국어");
}

// A browser that refuses everything, as one that cannot start would.
struct BrokenBrowser final : engine::IBrowser {
  bool Open(const std::string&) override { return false; }
};

// A tap on a link always answers: a line under it says the link opens or could not be
// opened, in the player's language, then goes away.
TEST(OptionsScreens, ALinkTapSaysWhetherTheBrowserOpenedIt) {
  for (bool broken : {false, true}) {
    // Declared before the screens that borrow it, so it is destroyed after them.
    BrokenBrowser refusing;
    BuiltScreens s(nullptr, {1920, 1080}, broken ? &refusing : nullptr);
    // A language other than the default shows that the notice is translated and not a fixed
    // English line.
    ASSERT_TRUE(s.l10n->SetCurrentLanguage("German"));
    s.ui.ShowPopup(ui::ScreenNames::kOptions);
    s.Settle();
    engine::GameObject* notice = s.world.Find("Options/Panel/LinkNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->ActiveSelf());
    s.Click("privacy.policy_linkButton");
    ASSERT_TRUE(notice->ActiveInHierarchy()) << (broken ? "refused" : "opened");
    EXPECT_EQ(notice->GetComponent<engine::Text>()->GetText(),
              s.l10n->Translate(broken ? ui::OpenURL::kFailedKey : ui::OpenURL::kOpenedKey));
    // A refused link went to the other browser, so the recording one must have seen nothing.
    EXPECT_EQ(s.browser.Opened.size(), broken ? 0u : 1u);
    // Seconds times 60 frames, plus two spare frames for rounding; a notice of 3 seconds would
    // give 182.
    StepFrames(s.world, static_cast<int>(ui::OpenURL::kNoticeSeconds * 60) + 2);
    EXPECT_FALSE(notice->ActiveSelf());
  }
}

// Walks pages 0 to 3 by their buttons. Only the analytics switch is touched, so consent to ads
// must still be given at the end, while the policy as a whole counts as answered.
TEST(OptionsScreens, FirstLaunchConsentChoosesAnalyticsOffThroughThePages) {
  BuiltScreens s;
  s.ui.ShowOverPopup(ui::ScreenNames::kPrivacyPolicy);
  s.Settle();
  s.Click("privacy.page0.noButton");       // learn more
  s.Click("privacy.page1.yesButton");      // choose
  s.Click("privacy.analyticsSwitch");      // analytics off
  s.Click("privacy.page2.yesButton");      // save -> confirm page
  s.Click("privacy.page3.yesButton");      // confirm
  StepFrames(s.world, 30);
  EXPECT_FALSE(s.Up(ui::ScreenNames::kPrivacyPolicy));
  EXPECT_TRUE(s.settings->PrivacyPolicySet());
  EXPECT_FALSE(s.settings->PrivacyPolicyAnalyticsIsAgree());
  EXPECT_TRUE(s.settings->PrivacyPolicyAdsIsAgree());
}

TEST(OptionsScreens, KeyboardStartsOnTheOptionsAndWalksTheConsentPages) {
  BuiltScreens s;
  // Created before the popup is shown, so that the popup has an event system in which to place the
  // focus.
  auto& es = s.world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  s.ui.ShowPopup(ui::ScreenNames::kOptions);
  s.Settle();
  EXPECT_EQ(es.CurrentSelectedGameObject(), s.world.Find("options.musicSwitch"));
  // Goes to whatever is selected, with no name given, so the result depends on the focus being
  // right.
  es.SendSubmit();
  s.Settle();
  EXPECT_TRUE(s.settings->MuteMusic()) << "submit on the focused switch did nothing";

  // Opened over the options popup, which stays up. The focus has to move to the new one, or the
  // next submit would press the music switch again.
  s.ui.ShowOverPopup(ui::ScreenNames::kPrivacyPolicy);
  s.Settle();
  EXPECT_EQ(es.CurrentSelectedGameObject(), s.world.Find("privacy.page0.yesButton"));
  es.SendSubmit();
  s.Settle();
  // Yes on page 0 accepts everything in one step, without the pages that the previous test goes
  // through.
  EXPECT_TRUE(s.settings->PrivacyPolicySet());
}

TEST(OptionsScreens, HowToPlayTabsSwapThePages) {
  BuiltScreens s;
  s.ui.ShowOverPopup(ui::ScreenNames::kHowToPlay);
  s.Settle();
  s.Click("howto.points_tabButton");
  // The cross-fade takes 18 frames, so 20 are enough for it to end and for the page to become
  // interactable.
  StepFrames(s.world, 20);
  auto* points = s.world.Find(ui::ScreenNames::kHowToPlay)->FindDescendant("Points")->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(points->alpha, 1.0f);
  EXPECT_TRUE(points->interactable);
}

// The open page's tab wears the open colour: rules at first and after every reopening.
TEST(OptionsScreens, HowToPlayTabsShowWhichPageIsOpen) {
  BuiltScreens s;
  auto colour = [&](const char* tab) {
    // Looks only inside the how-to-play popup, so an object of the same name elsewhere cannot be
    // picked up.
    return s.world.Find(ui::ScreenNames::kHowToPlay)->FindDescendant(tab)->GetComponent<engine::Image>()->color;
  };
  auto* c = s.world.Find(ui::ScreenNames::kHowToPlay)->GetComponent<ui::HowToPlayViewController>();
  // If the two colours were equal, the comparisons below would pass whichever tab was open.
  ASSERT_FALSE(c->_tabOpenColor == c->_tabClosedColor);
  // The first visit ends on the points tab, so the second shows that opening resets both the page
  // and the tab colours.
  for (int visit = 0; visit < 2; ++visit) {
    s.ui.ShowOverPopup(ui::ScreenNames::kHowToPlay);
    s.Settle();
    EXPECT_EQ(colour("howto.rules_tabButton"), c->_tabOpenColor) << "visit " << visit;
    EXPECT_EQ(colour("howto.points_tabButton"), c->_tabClosedColor);
    s.Click("howto.points_tabButton");
    EXPECT_EQ(colour("howto.rules_tabButton"), c->_tabClosedColor);
    EXPECT_EQ(colour("howto.points_tabButton"), c->_tabOpenColor);
    c->HandleBackButton();
    s.Settle();
  }
}

// Every popup in every shipped language, on a phone and a tablet: each label shows a
// translation (never its key) and the screen renders. SCREEN_GALLERY_DIR keeps the shots.
struct ShotCase {
  // Used in the test name and in the picture file names, so it has to be valid in both.
  const char* label;
  engine::Vec2 canvas;
  // Size of the rendered picture in pixels. Both cases are half the canvas: 1920 x 1080 gives 960
  // x 540 and 1920 x 1440 gives 960 x 720, so the proportions match.
  int width, height;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }
class OptionsScreenShots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(OptionsScreenShots, EveryLabelIsTranslatedInEveryLanguage) {
  const ShotCase& p = GetParam();
  // Declared before the screens that borrow it, so it outlives them.
  auto renderer = engine::SdlRenderer::CreateHeadless(p.width, p.height);
  ASSERT_NE(renderer, nullptr);
  BuiltScreens s(renderer.get(), p.canvas);
  // When the variable is set, pictures of all languages are kept in that directory. Otherwise only
  // English ones are written, to a temporary directory.
  const char* keep = std::getenv("SCREEN_GALLERY_DIR");
  testsupport::TempDir dir;
  for (const std::string& language : s.l10n->Languages()) {
    ASSERT_TRUE(s.l10n->SetCurrentLanguage(language));
    ui::ScreenGallery gallery(s.world, s.ui);
    // The callback runs for each popup the gallery shows, so the labels are read and drawn while
    // that popup is up.
    auto shot = gallery.Run([&](const std::string& name) {
      std::vector<engine::Text*> labels;
      s.world.Find(name)->GetComponentsInChildren(labels);
      for (engine::Text* t : labels) {
        const std::string& text = t->GetText();
        for (const char* prefix : {"options.", "privacy.", "howto.", "points.", "common.", "ui_"}) {
          // rfind with position 0 tests only the start of the text: "options.title" gives 0 and
          // fails, while a text that merely contains "options." later on passes.
          EXPECT_NE(text.rfind(prefix, 0), 0u) << language << ": " << name << " shows the key " << text;
        }
      }
      // Clears and draws the world anew for each picture, so nothing of the previous popup or page
      // remains in it.
      auto save = [&](const std::string& file) {
        renderer->Clear(engine::Color{0.05f, 0.3f, 0.15f, 1});
        engine::RenderContext ctx(*renderer, s.world.CanvasSize());
        s.world.Render(ctx);
        if (keep || language == "English") {
          EXPECT_TRUE(renderer->SavePng((keep ? std::filesystem::path(keep) : dir.Path()) /
                                        (file + "_" + language + "_" + p.label + ".png")));
        }
        // Only English is compared with stored pictures; the other languages are checked for
        // untranslated keys and for drawing at all.
        if (language == "English")
          testsupport::ExpectMatchesGolden(renderer->ReadPixels(), "ui/OptionsScreenShots_" + file + "_" + p.label,
                                           testsupport::BinaryDir() / "screens" / "options");
      };
      save(name);
      if (name == ui::ScreenNames::kPrivacyPolicy) {  // the page with the two switches
        auto* privacy = s.world.Find(name)->GetComponent<ui::PrivacyPolicyViewController>();
        privacy->ShowPage(2);
        save(name + "_Choices");
        // Puts the first page back, so the gallery continues from the state in which it opened the
        // popup.
        privacy->ShowPage(0);
      }
    });
    // One per popup. The extra picture of the choices page is saved inside the callback and does
    // not count.
    EXPECT_EQ(shot.size(), 3u) << language;
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, OptionsScreenShots,
                         ::testing::Values(ShotCase{"Phone", {1920, 1080}, 960, 540},
                                           ShotCase{"Tablet", {1920, 1440}, 960, 720}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
