#include <gtest/gtest.h>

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
  explicit BuiltScreens(engine::IRenderer* renderer = nullptr, engine::Vec2 canvas = {1920, 1080}) : world(canvas) {
    if (renderer) world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer, [](auto*) {}));
    settings->SetMixer([this](std::string_view p, float db) { audio.SetVolumeDb(p, db); });
    settings->LoadSounds();
    deal->Load();
    world.Register(settings);
    world.Register(deal);
    l10n = std::make_shared<engine::LocalizationService>();
    l10n->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
    l10n->SetCurrentLanguage("English");
    world.Register(l10n);
    ui::OptionsScreensSetup setup;
    setup.PrivacyPolicyUrl = "https://example.org/privacy";
    setup.Browser = &browser;
    ui::BuildOptionsScreens(ui, setup);
  }
  // Clicks the button whose object carries the name (the caption key + "Button").
  void Click(const std::string& name) {
    engine::GameObject* o = world.Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
    auto* b = o->GetComponent<ui::UIButton>();
    ASSERT_NE(b, nullptr) << name;
    b->HandleButtonClick();
    Settle();
  }
  // Until the show is over: transitions hold every click back.
  void Settle() {
    StepUntil(world, [this] { return !ui.IsTransitioning() && ui::UIInputGate::IsOpen(); });
  }
  bool Up(const char* screen) {
    engine::GameObject* o = world.Find(screen);
    return o && o->ActiveSelf();
  }

  engine::World world;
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
  EXPECT_EQ(*s.audio.VolumeDb(engine::Audio::kMusicVolume), -80.0f);
  s.Click("options.drawSwitch");
  EXPECT_EQ(s.store.GetInt("DRAW_KEY", 0), 1);
  engine::GameObject* caption = s.world.Find("options.drawCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Text>()->GetText(), "Draw 3");

  s.Click("privacy.policy_linkButton");
  EXPECT_EQ(s.browser.Opened, std::vector<std::string>{"https://example.org/privacy"});
  s.Click("common.backButton");
  StepFrames(s.world, 30);
  EXPECT_FALSE(s.Up(ui::ScreenNames::kOptions));
}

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
  auto& es = s.world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  s.ui.ShowPopup(ui::ScreenNames::kOptions);
  s.Settle();
  EXPECT_EQ(es.CurrentSelectedGameObject(), s.world.Find("options.musicSwitch"));
  es.SendSubmit();
  s.Settle();
  EXPECT_TRUE(s.settings->MuteMusic()) << "submit on the focused switch did nothing";

  s.ui.ShowOverPopup(ui::ScreenNames::kPrivacyPolicy);
  s.Settle();
  EXPECT_EQ(es.CurrentSelectedGameObject(), s.world.Find("privacy.page0.yesButton"));
  es.SendSubmit();
  s.Settle();
  EXPECT_TRUE(s.settings->PrivacyPolicySet());
}

TEST(OptionsScreens, HowToPlayTabsSwapThePages) {
  BuiltScreens s;
  s.ui.ShowOverPopup(ui::ScreenNames::kHowToPlay);
  s.Settle();
  s.Click("howto.points_tabButton");
  StepFrames(s.world, 20);
  auto* points = s.world.Find(ui::ScreenNames::kHowToPlay)->FindDescendant("Points")->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(points->alpha, 1.0f);
  EXPECT_TRUE(points->interactable);
}

// Every popup in every shipped language, on a phone and a tablet: each label shows a
// translation (never its key) and the screen renders. SCREEN_GALLERY_DIR keeps the shots.
struct ShotCase {
  const char* label;
  engine::Vec2 canvas;
  int width, height;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }
class OptionsScreenShots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(OptionsScreenShots, EveryLabelIsTranslatedInEveryLanguage) {
  const ShotCase& p = GetParam();
  auto renderer = engine::SdlRenderer::CreateHeadless(p.width, p.height);
  ASSERT_NE(renderer, nullptr);
  BuiltScreens s(renderer.get(), p.canvas);
  const char* keep = std::getenv("SCREEN_GALLERY_DIR");
  testsupport::TempDir dir;
  for (const std::string& language : s.l10n->Languages()) {
    ASSERT_TRUE(s.l10n->SetCurrentLanguage(language));
    ui::ScreenGallery gallery(s.world, s.ui);
    auto shot = gallery.Run([&](const std::string& name) {
      std::vector<engine::Text*> labels;
      s.world.Find(name)->GetComponentsInChildren(labels);
      for (engine::Text* t : labels) {
        const std::string& text = t->GetText();
        for (const char* prefix : {"options.", "privacy.", "howto.", "points.", "common.", "ui_"}) {
          EXPECT_NE(text.rfind(prefix, 0), 0u) << language << ": " << name << " shows the key " << text;
        }
      }
      auto save = [&](const std::string& file) {
        renderer->Clear(engine::Color{0.05f, 0.3f, 0.15f, 1});
        engine::RenderContext ctx(*renderer, s.world.CanvasSize());
        s.world.Render(ctx);
        if (keep || language == "English") {
          EXPECT_TRUE(renderer->SavePng((keep ? std::filesystem::path(keep) : dir.Path()) /
                                        (file + "_" + language + "_" + p.label + ".png")));
        }
        if (language == "English")
          testsupport::ExpectMatchesGolden(renderer->ReadPixels(), "ui/OptionsScreenShots_" + file + "_" + p.label,
                                           testsupport::BinaryDir() / "screens" / "options");
      };
      save(name);
      if (name == ui::ScreenNames::kPrivacyPolicy) {  // the page with the two switches
        auto* privacy = s.world.Find(name)->GetComponent<ui::PrivacyPolicyViewController>();
        privacy->ShowPage(2);
        save(name + "_Choices");
        privacy->ShowPage(0);
      }
    });
    EXPECT_EQ(shot.size(), 3u) << language;
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, OptionsScreenShots,
                         ::testing::Values(ShotCase{"Phone", {1920, 1080}, 960, 540},
                                           ShotCase{"Tablet", {1920, 1440}, 960, 720}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

}  // namespace
