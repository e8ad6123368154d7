/*
 * Opens the menu's screens and starts a single-player deal once its card pictures are in. The Play
 * button calls PrepareDeal early, so loading goes on while the choice popup is up. Picking the
 * single game then either starts the deal at once or sets dealWaiting_, which Update polls until
 * PrepareDeal says yes. Entering the menu drops such a wait.
 */
#include "flow/states/MenuState.h"

#include "engine/core/Routine.h"
#include "flow/screens/PlayChoiceViewController.h"
#include "flow/states/SingleplayerGameplayState.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {
using ui::ShowCanvasMode;
namespace names = ui::ScreenNames;

void MenuState::Enter(IGameState* from) {
  dealWaiting_ = false;
  if (!_uiController) return;
  if (ShowCards) {
    // A one-time request: cleared here so the next entry shows the menu again.
    ShowCards = false;
    _uiController->ShowScreen(names::kCards, ShowCanvasMode::SingleAsync);
  } else {
    _uiController->ShowScreen(names::kMenu, ShowCanvasMode::SingleAsync);
  }
}

void MenuState::HandleSingleplayerButton() {
  if (!_uiController) return;
  // The choice stays up a moment: time enough for most of the load.
  PrepareDeal();
  auto* choice =
      _uiController->ShowPopup<PlayChoiceViewController>(names::kPlayChoice, ShowCanvasMode::SingleSync);
  if (!choice) return;
  choice->Init(
      [this] {
        if (triggerFirstSingleplayerGame) triggerFirstSingleplayerGame();
        _uiController->HidePopups();
        // The deal starts once its pictures are in; until then frames go on as they are.
        if (PrepareDeal())
          StartDeal();
        else
          dealWaiting_ = true;
      },
      [this] {
        _uiController->HideScreens();
        _uiController->ShowOverPopup(names::kVsBattleIntro, ShowCanvasMode::SingleAsync);
      });
}

bool MenuState::PrepareDeal() {
  auto* gameplay = Manager() ? Manager()->GetGameState<SingleplayerGameplayState>() : nullptr;
  // Without a gameplay state there is nothing to load, so the answer is ready rather than an
  // endless wait.
  return !gameplay || gameplay->PrepareCardArt();
}

void MenuState::StartDeal() {
  dealWaiting_ = false;
  if (Manager()) Manager()->PushState("SingleplayerGameplayState");
}

void MenuState::Update() {
  // Update, unlike Tick, does not depend on the state stack; this test keeps a waiting deal from
  // being pushed over another state.
  if (!Manager() || Manager()->CurrentState() != this) return;
  if (dealWaiting_ && PrepareDeal()) StartDeal();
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
