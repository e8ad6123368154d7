// The shop with its offers rendered headless at a phone and a tablet aspect, with the gift
// due and counting down, into <build>/screens/shop/ to be looked at.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>
#include <string>

#include "economy/gold/Gold.h"
#include "economy/screens/ShopScreen.h"
#include "engine/core/DateTime.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "tests/support/Golden.h"

namespace {

struct ShotCase {
  // Used in the test name, the PNG name and the golden image name, so renaming a case also changes
  // which golden image it is compared with.
  const char* label;
  // Gives both the world's canvas and the renderer its size, so one canvas unit is one pixel in
  // the picture.
  engine::Vec2 canvas;
  bool claimed;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.label; }

class PowerUpShopGalleryTest : public ::testing::TestWithParam<ShotCase> {};

// Wraps an object in a shared_ptr that does not own it: the empty deleter leaves destruction to
// the owner, who must keep the object alive while the world uses it.
template <class T>
std::shared_ptr<T> Borrow(T& t) {
  return std::shared_ptr<T>(&t, [](T*) {});
}

TEST_P(PowerUpShopGalleryTest, ShopRendersFullyShown) {
  const ShotCase& p = GetParam();
  engine::World world(p.canvas);
  world.Register(screens_test::EnglishTexts());
  auto renderer = engine::SdlRenderer::CreateHeadless(static_cast<int>(p.canvas.x), static_cast<int>(p.canvas.y));
  ASSERT_NE(renderer, nullptr);
  world.Register<engine::IRenderer>(Borrow<engine::IRenderer>(*renderer));
  world.Register(std::make_shared<engine::Resources>(
      std::vector<std::filesystem::path>{testsupport::BinaryDir() / "res", testsupport::SourceDir() / "assets"},
      renderer.get()));
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  settings::GameHelper helper = settings::GameHelper::Load(testsupport::SourceDir() / "assets/flow/game_helper.json");
  // A clock standing at noon keeps the countdown text the same in every run, which the golden
  // comparison relies on.
  engine::ManualLocalClock clock(engine::DateTime{2026, 3, 10, 12, 0, 0});
  world.Register(Borrow(settings));
  world.Register(Borrow(helper));
  world.Register<engine::ILocalClock>(Borrow<engine::ILocalClock>(clock));
  // Gold is shared by the whole process, so each case points it at its own store before building
  // the shop.
  economy::Gold::Instance().SetStore(&store);
  // 3725 seconds are 1 h 2 min 5 s, so the claim falls at 10:57:55 and the gift is still counting
  // down.
  if (p.claimed) settings.SetLastFreeGiftClaimDate(clock.Now().AddSeconds(-3725));

  ui::UIController ui(world);
  economy::ShopScreen shop = economy::BuildShopScreen(ui, world);
  ui.ShowScreen(economy::ShopViewController::kCanvasName, ui::ShowCanvasMode::SingleAsync);
  // The screen is shown asynchronously; these steps bring it fully up before the picture is taken.
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(shop.freeGift->Status().available, !p.claimed);
  EXPECT_EQ(shop.hintOffer->_priceText->GetText(), std::to_string(helper.HintData.Cost));

  const auto dir = testsupport::BinaryDir() / "screens" / "shop";
  std::filesystem::create_directories(dir);
  // Starts from opaque black so that nothing undefined shows behind the screen.
  renderer->Clear(engine::Color{0, 0, 0, 1});
  engine::RenderContext ctx(*renderer, world.CanvasSize());
  world.Render(ctx);
  const auto file = dir / (std::string("Shop_") + p.label + ".png");
  ASSERT_TRUE(renderer->SavePng(file));
  // A rough check that the picture was really written, made before the comparison with the golden
  // image.
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  testsupport::ExpectMatchesGolden(file, std::string("economy/PowerUpShopGallery_") + p.label);
}

INSTANTIATE_TEST_SUITE_P(Shots, PowerUpShopGalleryTest,
                         ::testing::Values(ShotCase{"Phone_GiftDue", {1920, 1080}, false},
                                           ShotCase{"Tablet_Countdown", {1440, 1080}, true}),
                         [](const auto& tc) { return std::string(tc.param.label); });

}  // namespace
