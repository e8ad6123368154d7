// The win banner over the table rendered headless mid-confetti, at a phone and a tablet
// aspect, into <build>/screens/banner/ to be looked at.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/WinBanner.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"

namespace {

// One picture to take. The label names the test case, the PNG and the golden, so renaming it means
// renaming the golden as well.
struct ShotCase {
  const char* label;
  engine::Vec2 canvas;
  int frames;  // after Show
};
// GoogleTest finds this by argument lookup and prints the label where it would otherwise dump the
// struct's bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }

class WinBannerGalleryTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(WinBannerGalleryTest, BannerOverTheTable) {
  const ShotCase& p = GetParam();
  engine::World world(p.canvas);
  world.Register(screens_test::EnglishTexts());
  auto renderer = screens_test::RenderInto(world, p.canvas);
  ASSERT_NE(renderer, nullptr);
  ui::UIController ui(world);
  flow::GameplayScreens screens = flow::BuildGameplayScreens(ui, world);
  screens.hud->SetScore(1480);
  screens.hud->SetMoves(112);
  screens.hud->SetTime(247);
  flow::SinglePlayerWinAnim& banner = flow::BuildWinBanner(ui, world);
  banner.playWinSound = [] {};
  ui.Show(flow::SingleplayerGameplayViewController::kCanvasName);
  // The table gets sixty frames before the banner is shown, and these do not count towards the
  // case's own frames.
  for (int i = 0; i < 60; ++i) world.Step();

  bool ended = false;
  // The end callback just raises a flag, so the check below proves that the picture was taken
  // while the banner was still running.
  banner.Show(nullptr, [&] { ended = true; });
  for (int i = 0; i < p.frames; ++i) world.Step();
  EXPECT_FALSE(ended);
  EXPECT_GT(banner._confetti[0]->Particles().size(), 50u);

  const auto dir = testsupport::BinaryDir() / "screens" / "banner";
  std::filesystem::create_directories(dir);
  renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
  engine::RenderContext ctx(*renderer, world.CanvasSize());
  world.Render(ctx);
  const auto file = dir / (std::string("WinBanner_") + p.label + ".png");
  ASSERT_TRUE(renderer->SavePng(file));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  testsupport::ExpectMatchesGolden(file, std::string("flow/WinBannerGallery_") + p.label);
}

// At 60 frames a second the parts appear at frame 240 and stand in place at 285, so 262 catches
// them about halfway in, while 330 and 360 lie between the entrance and the end at 405.
INSTANTIATE_TEST_SUITE_P(Shots, WinBannerGalleryTest,
                         ::testing::Values(ShotCase{"Phone_Entrance", {1920, 1080}, 262},
                                           ShotCase{"Phone_Confetti", {1920, 1080}, 330},
                                           ShotCase{"Tablet_Confetti", {1920, 1440}, 360}),
                         [](const auto& tc) { return std::string(tc.param.label); });

}  // namespace
