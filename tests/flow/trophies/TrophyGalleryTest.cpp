// The trophy screen (some trophies earned, the rest locked) and the details of an earned
// one, rendered headless at a phone and a tablet aspect and compared with their goldens.
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "flow/trophies/AchievementManager.h"
#include "flow/trophies/TrophyScreens.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"
#include "ui/gallery/ScreenGallery.h"

namespace {

using screens_test::AspectCase;

// Builds the trophy screens over a manager with three earned trophies, lets ScreenGallery show
// each screen in turn, and saves and compares one picture per screen and aspect. The renderer has
// to exist before the screens are built and drawn, and the trophies are triggered before the
// build.
class TrophyGalleryTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(TrophyGalleryTest, BothScreensRenderFullyShown) {
  const AspectCase& p = GetParam();
  engine::World world(p.canvas);
  world.Register(screens_test::EnglishTexts());
  auto renderer = screens_test::RenderInto(world, p.canvas);
  ASSERT_NE(renderer, nullptr);
  ui::UIController ui(world);

  engine::MemorySettingsStore store;
  std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
  auto set = flow::ParseTrophySet(nlohmann::json::parse(in));
  ASSERT_TRUE(set);
  auto& trophies = flow::AchievementManager::Instance();
  trophies.Init({&store, nullptr}, std::move(*set));
  trophies.TriggerFirstSingleplayerGame();
  trophies.TriggerVsWin();
  trophies.TriggerFirstLose(rules::DrawMode::Triple);
  flow::TrophyScreens screens = flow::BuildTrophyScreens(ui, world, trophies);
  // The details screen borrows a raw pointer to a trophy owned by the manager, and needs it before
  // the gallery shows the screen.
  screens.details->Init(trophies.All().front().get());

  const auto dir = testsupport::BinaryDir() / "screens" / "trophies";
  std::filesystem::create_directories(dir);
  ui::ScreenGallery gallery(world, ui);
  // Waits thirty frames before each picture, so a screen is not caught halfway through coming in.
  gallery.settleFrames = 30;
  std::vector<std::string> shots = gallery.Run([&](const std::string& name) {
    // Clears the target for every picture; otherwise the previous screen would show through.
    renderer->Clear(engine::Color{0.07f, 0.36f, 0.20f, 1});
    engine::RenderContext ctx(*renderer, world.CanvasSize());
    world.Render(ctx);
    auto file = dir / (name + "_" + p.label + ".png");
    EXPECT_TRUE(renderer->SavePng(file));
    // The aspect label is part of the name, so Phone and Tablet have separate goldens.
    testsupport::ExpectMatchesGolden(file, "flow/TrophyGallery_" + name + "_" + p.label);
  });
  // Also fixes the number and order of the screens, so one that drops out of the gallery fails
  // here.
  EXPECT_EQ(shots, (std::vector<std::string>{"Trophy", "TrophyDetails"}));
}

INSTANTIATE_TEST_SUITE_P(Aspects, TrophyGalleryTest,
                         ::testing::Values(AspectCase{"Phone", {1920, 1080}}, AspectCase{"Tablet", {1920, 1440}}),
                         [](const auto& tp) { return std::string(tp.param.label); });

}  // namespace
