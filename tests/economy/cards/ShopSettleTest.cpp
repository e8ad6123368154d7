// The "Shop" list settles when the screen shows again: a fling still running from the
// last visit stops on the first frame, and a drag started afterwards keeps its motion.
#include <gtest/gtest.h>

#include <memory>

#include "economy/screens/ShopScreen.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "ui/framework/ScreenNames.h"

namespace {

class ShopSettle : public screens_test::ScreensFixture {
 protected:
  ShopSettle() : settings(std::make_shared<settings::GameSettings>(store)) {
    world.Register(settings);
    world.Register(std::make_shared<settings::GameHelper>());
    shop = economy::BuildShopScreen(ui, world).shop;
    engine::GameObject* list = world.CreateObject("List");
    list->CreateChild("Content");
    scroll = &list->AddComponent<engine::ScrollRect>();
    scroll->content = list->FindChild("Content");
    shop->_scrollRect = scroll;
  }
  engine::MemorySettingsStore store;
  std::shared_ptr<settings::GameSettings> settings;
  economy::ShopViewController* shop = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

TEST_F(ShopSettle, AFlingLeftFromTheLastVisitStopsOnTheFirstFrame) {
  scroll->SetVelocity({900, 0});
  ui.ShowScreen(ui::ScreenNames::kShop, ui::ShowCanvasMode::SingleAsync);
  EXPECT_FALSE(shop->Settled());
  Step(1);
  EXPECT_TRUE(shop->Settled());
  EXPECT_EQ(scroll->Velocity().x, 0.0f);
  // Settling is once per show: motion the player starts afterwards is left alone.
  scroll->SetVelocity({300, 0});
  Step(1);
  EXPECT_GT(scroll->Velocity().x, 0.0f);
}

}  // namespace
