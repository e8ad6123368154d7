#pragma once
// The "Shop" screen reached from the menu: the free gift and the hint and undo offers,
// with the gold panel beside them.
//
//   auto gold = flow::EnsureGoldView(ui, world, theme);       // the menu's panel
//   economy::ShopScreen shop = economy::BuildShopScreen(ui, world, {&gold});
#include "economy/screens/FreeGiftView.h"
#include "economy/screens/UIPowerUpBuy.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollRect.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace economy {

class ShopViewController : public ui::UIViewControllerBase {
 public:
  static constexpr const char* kCanvasName = "Shop";
  ui::UIController* _uiController = nullptr;
  // The offers' list, when it scrolls: a fling left over from the last visit is stopped
  // on the first frame after the screen shows again.
  engine::ScrollRect* _scrollRect = nullptr;
  // Back to "Menu".
  void HandleBackButton();
  void OnBack() override { HandleBackButton(); }
  bool Settled() const { return !unsettled_; }

 protected:
  void OnEnable() override { unsettled_ = true; }
  void Update() override;

 private:
  bool unsettled_ = false;
};

// The line under an offer: how many the player has, so a purchase shows what it bought
// (the count grows and the line pulses); a refused one says why for a moment.
class OfferStockLine : public engine::Component {
 public:
  static constexpr float kRefusalSeconds = 2.5f;
  static constexpr const char* kCountKey = "powerup.owned";
  static constexpr const char* kNotEnoughGoldKey = "shop.not_enough_gold";

  UIPowerUpBuy* _offer = nullptr;
  engine::Text* _text = nullptr;
  settings::GameSettings* _gameSettings = nullptr;  // the world's when not set

  // Shows the stock now (an unlimited stock reads "∞").
  void Refresh();
  // After a press of the buy button.
  void Answer(UIPowerUpBuy::Outcome outcome);
  bool ShowsRefusal() const { return refusalLeft_ > 0; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float refusalLeft_ = 0;
};

struct ShopScreenOptions {
  // The side panel showing the balance; listed by the shop when given.
  ui::UIAttachedCanvas* goldView = nullptr;
  // Hint wears the blue "best value" ribbon, undo the red "most popular" one.
  bool hintBestValue = true;
  bool undoMostPopular = true;
};

// The felt-green look of the game's screens.
ui::ScreenTheme ShopTheme();

struct ShopScreen {
  ShopViewController* shop = nullptr;
  FreeGiftView* freeGift = nullptr;
  UIPowerUpBuy* hintOffer = nullptr;
  UIPowerUpBuy* undoOffer = nullptr;
  // The buttons, for taps in tests and for keyboard focus.
  engine::GameObject* claimButton = nullptr;
  engine::GameObject* hintBuyButton = nullptr;
  engine::GameObject* undoBuyButton = nullptr;
  engine::GameObject* backButton = nullptr;
  OfferStockLine* hintStock = nullptr;
  OfferStockLine* undoStock = nullptr;
};

// Declares "Shop" on the screens layer (hidden).
ShopScreen BuildShopScreen(ui::UIController& ui, engine::World& world, const ShopScreenOptions& options = {});

}  // namespace economy
