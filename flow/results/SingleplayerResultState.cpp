#include "flow/results/SingleplayerResultState.h"

#include "engine/core/Log.h"
#include "flow/results/PlayerResult.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/states/MenuState.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

bool SingleplayerResultState::ResolveCollaborators() {
  engine::World& w = world();
  if (!_uiController) _uiController = w.Resolve<ui::UIController>();
  if (!_gameSettings) _gameSettings = w.Resolve<settings::GameSettings>();
  if (!_gameHelper) _gameHelper = w.Resolve<settings::GameHelper>();
  if (!_clock) _clock = w.Resolve<engine::ILocalClock>();
  if (!_clock) {
    static const engine::SystemLocalClock systemClock;
    _clock = &systemClock;
  }
  if (!_gameSettings || !_gameHelper) {
    engine::Log::Error(Name() + ": no GameSettings or GameHelper; the game summary is skipped");
    return false;
  }
  return true;
}

void SingleplayerResultState::Enter(IGameState* from) {
  OnEnterResult();
  if (!ResolveCollaborators()) {
    ShowResult(0);
    return;
  }
  PlayerResult& result = GameResult::Instance().GetSingleplayerResult();
  _summary.emplace(result, *_gameHelper, *_gameSettings, *_clock);

  auto* summaryScreen = _uiController ? _uiController->ShowScreen<GameSummaryViewController>(
                                            ui::ScreenNames::kGameSummary, ui::ShowCanvasMode::SingleSync)
                                      : nullptr;
  if (!summaryScreen) {
    // Without the screen the player could never collect: pay the single reward now.
    engine::Log::Error(Name() + ": no GameSummary screen; paying the summary at once");
    SummaryServices services = SummaryServices::FromInstances();
    SummaryPayout payout(*_summary, *_gameSettings, services, nullptr);
    payout.HandleNoThanksButton();
    ShowResult(payout.PaidGold());
    return;
  }
  summaryScreen->Init(result, *_summary, [this, summaryScreen] { ShowResult(summaryScreen->PaidGold()); });
}

void SingleplayerResultState::ShowResult(int paidGold) {
  if (!_uiController) return;
  // The result comes in while the summary goes out: one after the other would leave
  // the bare table on screen between the two.
  auto* screen = _uiController->ShowScreen<SingleplayerResultViewController>(ResultCanvasName(),
                                                                             ui::ShowCanvasMode::SingleAsync);
  if (!screen) return;
  screen->OnNewGame = [this] { HandleNewGameButton(); };
  screen->OnHome = [this] { HandleHomeButton(); };
  screen->OnShop = [this] { HandleShopButton(); };
  const PlayerResult& result = GameResult::Instance().GetSingleplayerResult();
  screen->Init(result.Moves(), result.Score(), result.WholeSeconds(), paidGold);
}

void SingleplayerResultState::HandleNewGameButton() {
  if (Manager()) Manager()->PushState("SingleplayerGameplayState");
}

void SingleplayerResultState::HandleHomeButton() {
  if (Manager()) Manager()->SwitchState(MenuState::kName);
}

void SingleplayerResultState::HandleShopButton() {
  if (!Manager()) return;
  if (auto* menu = Manager()->GetGameState<MenuState>()) menu->ShowCards = true;
  Manager()->SwitchState(MenuState::kName);
}

}  // namespace flow
