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

  struct Setup {
    ui::UIController* uiController = nullptr;  // without one the menu shows nothing
    std::function<void()> triggerFirstSingleplayerGame;
  };
  void Init(const Setup& setup) {
    _uiController = setup.uiController;
    triggerFirstSingleplayerGame = setup.triggerFirstSingleplayerGame;
  }

  bool ShowCards = false;
  // The trophy trigger for the first single-player game (the trophies component).
  std::function<void()> triggerFirstSingleplayerGame;

  const std::string& Name() const override { return name_; }
  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override {}
  void Tick() override {}

  // Opens the Play choice; the next deal's pictures start loading meanwhile, so the menu
  // at rest holds none and the deal mostly finds them ready.
  void HandleSingleplayerButton();
  void HandleCardsButton();
  void HandleTrophyButton();
  void HandleShopButton();
  void HandleOptionsButton();

 protected:
  void Update() override;

 private:
  std::string name_ = kName;
  ui::UIController* _uiController = nullptr;
  // The deal waiting for its pictures.
  bool dealWaiting_ = false;
  // True when the gameplay state has its pictures ready (or cannot load any).
  bool PrepareDeal();
  void StartDeal();
};

}  // namespace flow
