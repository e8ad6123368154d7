#pragma once
#include <functional>
#include <string>

#include "flow/states/GameStates.h"

namespace ui {
class UIController;
}

namespace flow {

// The main menu, from which every mode starts.
class MenuState : public GameStateBase {
 public:
  static constexpr const char* kName = "MenuState";

  bool ShowCards = false;
  ui::UIController* _uiController = nullptr;
  // The trophy trigger for the first single-player game (the trophies component).
  std::function<void()> triggerFirstSingleplayerGame;

  const std::string& Name() const override { return name_; }
  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override {}
  void Tick() override {}

  void HandleSingleplayerButton();
  void HandleCardsButton();
  void HandleTrophyButton();
  void HandleShopButton();
  void HandleOptionsButton();

 private:
  std::string name_ = kName;
};

}  // namespace flow
