#pragma once
// The main menu ("Menu") with its play, cards, trophy, shop and options buttons, the gold
// panel it brings along ("GoldView"), and the "PlayChoice" popup its play button opens.
//
//   MenuScreens m = flow::BuildMenuScreens(ui, world, menuState);
#include <functional>

#include "engine/scene/World.h"
#include "flow/screens/PlayChoiceViewController.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class MenuState;

// Controller of the "Menu" screen. Its buttons call the menu state's handlers.
class SingleplayerMenuViewController : public ui::UIViewControllerBase {
 public:
  static constexpr float kDailyRewardPollSeconds = 1.0f;

  // What the controller is given when the menu is built.
  struct Setup {
    MenuState* menuState = nullptr;            // the buttons' handlers
    ui::UIController* uiController = nullptr;  // opens "DailyRewards"
  };
  void Init(const Setup& setup) {
    _menuState = setup.menuState;
    _uiController = setup.uiController;
  }

  // Whether a daily reward waits; the world's DailyRewardManager is asked when unset.
  // While the menu is up it is asked about once a second, and "DailyRewards" opens when
  // it says yes and no popup is open.
  std::function<bool()> canClaimDailyReward;

  void HandlePlayButton();
  void HandleCardsButton();
  void HandleTrophyButton();
  void HandleShopButton();
  void HandleOptionsButton();

 protected:
  void OnEnable() override { _timer = kDailyRewardPollSeconds; }
  void Update() override;

 private:
  void PollDailyReward();
  float _timer = kDailyRewardPollSeconds;
  MenuState* _menuState = nullptr;
  ui::UIController* _uiController = nullptr;
};

struct MenuScreensOptions {
  // The picture set the menu's table and cards are drawn from (the chosen designs).
  int cardFacePack = 0;
  int cardBackPack = 0;
  int backgroundPack = 0;
};

struct MenuScreens {
  SingleplayerMenuViewController* menu = nullptr;
  PlayChoiceViewController* playChoice = nullptr;
  ui::UIAttachedCanvas* goldView = nullptr;  // the one the menu lists (built here if none existed)
};

// Declares "Menu" and "PlayChoice" (hidden) and joins the gold panel to the menu.
MenuScreens BuildMenuScreens(ui::UIController& ui, engine::World& world, MenuState& menuState,
                             const MenuScreensOptions& options = {});

// The "GoldView" side panel of the screens layer: the one already declared, or a new one
// showing the wallet's balance.
ui::UIAttachedCanvas& EnsureGoldView(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme);

}  // namespace flow
