#include "flow/states/MenuState.h"

#include "flow/screens/PlayChoiceViewController.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {
using ui::ShowCanvasMode;
namespace names = ui::ScreenNames;

void MenuState::Enter(IGameState* from) {
  if (!_uiController) return;
  if (ShowCards) {
    ShowCards = false;
    _uiController->ShowScreen(names::kCards, ShowCanvasMode::SingleAsync);
  } else {
    _uiController->ShowScreen(names::kMenu, ShowCanvasMode::SingleAsync);
  }
}

void MenuState::HandleSingleplayerButton() {
  if (!_uiController) return;
  auto* choice = _uiController->ShowPopup<PlayChoiceViewController>(names::kPlayChoice, ShowCanvasMode::SingleSync);
  if (!choice) return;
  choice->Init(
      [this] {
        if (triggerFirstSingleplayerGame) triggerFirstSingleplayerGame();
        _uiController->HidePopups();
        if (Manager()) Manager()->PushState("SingleplayerGameplayState");
      },
      [this] {
        _uiController->HideScreens();
        _uiController->ShowOverPopup(names::kVsBattleIntro, ShowCanvasMode::SingleAsync);
      });
}

void MenuState::HandleCardsButton() {
  if (_uiController) _uiController->ShowScreen(names::kCards, ShowCanvasMode::SingleAsync);
}
void MenuState::HandleTrophyButton() {
  if (_uiController) _uiController->ShowScreen(names::kTrophy, ShowCanvasMode::SingleAsync);
}
void MenuState::HandleShopButton() {
  if (_uiController) _uiController->ShowScreen(names::kShop, ShowCanvasMode::SingleAsync);
}
void MenuState::HandleOptionsButton() {
  if (_uiController) _uiController->ShowPopup(names::kOptions, ShowCanvasMode::SingleSync);
}

}  // namespace flow
