#pragma once
// After every versus battle: the league leaderboard takes in the battle's cups (the
// result states set the result before the push), and offers a new battle, three times
// the cups for an ad, the shop and the menu.
#include <cstdint>
#include <string>

#include "flow/leaderboard/LeaderboardDisplay.h"
#include "flow/leagues/VsGameResult.h"
#include "flow/states/GameStates.h"

namespace ui {
class UIController;
}

namespace flow {

class MenuState;
class VsGameLeaderboardViewController;

class VsGameLeaderboardState : public GameStateBase {
 public:
  static constexpr const char* kName = "VsGameLeaderboardState";
  static constexpr const char* kClaimPlace = "Claim 3x Points In Leaderboard";

  struct Setup {
    ui::UIController* uiController = nullptr;
    MenuState* menuState = nullptr;  // the shop button opens the menu's cards
    LeaderboardServices services = LeaderboardServices::FromInstances();
  };
  void Init(const Setup& setup) {
    _uiController = setup.uiController;
    _menuState = setup.menuState;
    services_ = setup.services;
  }
  const LeaderboardServices& Services() const { return services_; }

  VsGameResult GetVsGameResult() const { return _vsGameResult; }
  void SetVsGameResult(VsGameResult result) { _vsGameResult = result; }

  const std::string& Name() const override { return name_; }
  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override {}
  void Tick() override {}

  void HandleSettingsButton();
  // Nothing: the screen already is the leaderboard (it shows no such button).
  void HandleLeaderboardButton() {}
  void HandleHomeButton();
  void HandleClaim3xButton();
  void HandleShopButton();
  void HandlePlayButton();

  VsGameLeaderboardViewController* _viewController = nullptr;

 private:
  std::string name_ = kName;
  VsGameResult _vsGameResult = VsGameResult::Lose;
  MenuState* _menuState = nullptr;
  ui::UIController* _uiController = nullptr;
  LeaderboardServices services_;
  // Each entry has its own claim: an ad answering for an earlier one pays nothing.
  std::uint64_t entry_ = 0;
  bool claimed_ = false;
};

}  // namespace flow
