// Every menu and gameplay screen rendered headless at a phone and a tablet aspect, alone
// and fully shown, into <build>/screens/menus/ to be looked at; and the ad overlay.
#include <filesystem>
#include <memory>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/MenuScreen.h"
#include "flow/states/MenuState.h"
#include "services/ads/ScreenAdPresenter.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"
#include "ui/framework/ScreenNames.h"
#include "ui/gallery/ScreenGallery.h"

namespace screens_test {
namespace {

// Parameterised by canvas shape alone: the test body builds its own world, renderer and screens
// for each AspectCase, so the phone and tablet runs share no scene.
class MenuScreenGalleryTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(MenuScreenGalleryTest, EveryScreenRendersAloneAndFullyShown) {
  const AspectCase& p = GetParam();
  engine::World world(p.canvas);
  world.Register(EnglishTexts());
  auto renderer = RenderInto(world, p.canvas);
  ASSERT_NE(renderer, nullptr);
  ui::UIController ui(world);

  engine::GameObject* statesObj = world.CreateObject("States");
  auto& menu = statesObj->AddComponent<flow::MenuState>();
  menu.Init({&ui});
  flow::BuildMenuScreens(ui, world, menu);
  flow::GameplayScreens gameplay = flow::BuildGameplayScreens(ui, world);
  gameplay.hud->undoButton->SetEnable(true, 3);
  gameplay.hud->hintButton->SetEnable(true, 0);
  gameplay.hud->SetScore(1250);
  gameplay.hud->SetMoves(87);
  gameplay.hud->SetTime(263);

  const auto dir = testsupport::BinaryDir() / "screens" / "menus";
  std::filesystem::create_directories(dir);
  // Clearing to an opaque colour first keeps the previous shot's pixels out of this one. The case
  // label goes into both the file name and the golden's name, so the two aspects neither overwrite
  // each other nor get compared with each other.
  auto save = [&](const std::string& name) {
    renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
    engine::RenderContext ctx(*renderer, world.CanvasSize());
    world.Render(ctx);
    auto file = dir / (name + "_" + p.label + ".png");
    EXPECT_TRUE(renderer->SavePng(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    testsupport::ExpectMatchesGolden(file, "flow/MenuScreenGallery_" + name + "_" + p.label);
  };

  ui::ScreenGallery gallery(world, ui);
  gallery.settleFrames = 20;
  std::vector<std::string> shots = gallery.Run([&](const std::string& name) {
    // The HUD's optional parts shown: the finish button and the proved-lost notice.
    if (name == flow::SingleplayerGameplayViewController::kCanvasName) {
      // save() renders straight after these calls with no world step between, so both parts have
      // to be visible without a frame passing.
      gameplay.hud->SetAutosolveButtonEnable(true);
      gameplay.hud->SetDeadNotice(true);
    }
    save(name);
  });
  // The checks inside save() would pass even if Run() visited no screen at all; this count is what
  // notices a skipped one.
  EXPECT_EQ(shots.size(), 8u);

  // The ad overlay over the menu.
  ui.ShowScreen(ui::ScreenNames::kMenu);
  for (int i = 0; i < 60; ++i) world.Step();
  services::ScreenAdPresenter ad(world);
  ad.Present({"video", "rewarded", 5.0}, nullptr, nullptr);
  // The ad's countdown is fed by hand beside the world's frames. 80 updates of 1/60 s make about
  // 1.33 s, leaving about 3.67 of the 5 seconds, which SecondsLeft() reports rounded up as 4.
  for (int i = 0; i < 80; ++i) {
    world.Step();
    ad.Update(1.0 / 60);
  }
  EXPECT_EQ(ad.SecondsLeft(), 4);
  save("SimulatedAd");
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuScreenGalleryTest,
                         ::testing::Values(AspectCase{"Phone", {1920, 1080}}, AspectCase{"Tablet", {1920, 1440}}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
}  // namespace screens_test
