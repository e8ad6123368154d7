#pragma once
#include <cstdint>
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

  void HandleSingleplayerButton();
  // Seconds the menu stays up before the next deal's pictures start loading.
  static constexpr double kPrepareAfterSeconds = 1.0;
  void HandleCardsButton();
  void HandleTrophyButton();
  void HandleShopButton();
  void HandleOptionsButton();

 protected:
  void Update() override;

 private:
  std::string name_ = kName;
  ui::UIController* _uiController = nullptr;
  // Game time the menu was entered; the deal waiting for its pictures.
  std::int64_t enteredMicros_ = -1;
  bool dealWaiting_ = false;
  // True when the gameplay state has its pictures ready (or cannot load any).
  bool PrepareDeal();
  void StartDeal();
};

}  // namespace flow
