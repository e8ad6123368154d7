/*
 * Runs the end of a single-player game, from settling through the summary screen to the result
 * screen. Enter either settles the live result or restores a stored summary, and saves a newly
 * settled one before anything is shown. The summary screen then pays and calls back into
 * ShowResult with the amount paid. ResumePendingSummary starts the same path at launch by flagging
 * the right state and pushing it. The flag, the stored record and resumedResult_ together decide
 * whose figures are shown.
 */
#include "flow/results/SingleplayerResultState.h"

#include "engine/core/Log.h"
#include "flow/results/PendingSummary.h"
#include "flow/results/PlayerResult.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/states/MenuState.h"
#include "flow/states/SingleplayerLoseState.h"
#include "flow/states/SingleplayerWinState.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

// Pointers that are already set are kept. A missing UI controller does not count as failure, since
// Enter can still settle and pay without a screen; missing settings or helper do, as no summary
// can be built without them.
bool SingleplayerResultState::ResolveCollaborators() {
  engine::World& w = world();
  if (!_uiController) _uiController = w.Resolve<ui::UIController>();
  if (!_gameSettings) _gameSettings = w.Resolve<settings::GameSettings>();
  if (!_gameHelper) _gameHelper = w.Resolve<settings::GameHelper>();
  if (!_clock) _clock = w.Resolve<engine::ILocalClock>();
  if (!_clock) {
    // Static, so the pointer kept in _clock stays valid after this call.
    static const engine::SystemLocalClock systemClock;
    _clock = &systemClock;
  }
  if (!_gameSettings || !_gameHelper) {
    engine::Log::Error(Name() + ": no GameSettings or GameHelper; the game summary is skipped");
    return false;
  }
  return true;
}

bool SingleplayerResultState::ResumePendingSummary(GameStatesManager& manager, settings::GameSettings& settings) {
  auto pending = PendingSummary::Load(settings.Store());
  if (!pending) return false;
  SingleplayerResultState* state = nullptr;
  if (pending->state == SingleplayerWinState::kName) state = manager.GetGameState<SingleplayerWinState>();
  if (pending->state == SingleplayerLoseState::kName) state = manager.GetGameState<SingleplayerLoseState>();
  if (!state) {
    engine::Log::Error("Pending game summary of unknown state \"" + pending->state + "\"; shown by the win state");
    state = manager.GetGameState<SingleplayerWinState>();
    // The record stays in the store here, so the next game that ends finds it and pays it as a
    // stale summary.
    if (!state) return false;
  }
  engine::Log::Info("Showing the game summary left unpaid by the last run");
  // Set before the push, because Enter reads the flag to tell a resumed visit from a newly
  // finished game. The record is not handed over: Enter loads it again itself.
  state->resumeNextEntry_ = true;
  manager.PushState(state->Name());
  return true;
}

// A summary still pending when a new game ends was never shown again (its state was
// missing): it is paid now, once, rather than lost under the new one.
void SingleplayerResultState::PayStaleSummary(const PendingSummary& stale) {
  engine::Log::Warn(Name() + ": paying the unpaid summary of an earlier game");
  // Both ad hooks are removed so that the payment shows no ad and logs none. With no interstitial
  // the follow-up action runs at once, and with no next action it has nothing to open.
  SummaryServices services = SummaryServices::FromInstances();
  services.ShowInterstitial = nullptr;
  services.LogWatchedAd = nullptr;
  SummaryPayout(stale.Summary(), *_gameSettings, services, nullptr).HandleNoThanksButton();
}

void SingleplayerResultState::Enter(IGameState* from) {
  const bool resume = resumeNextEntry_;
  // Used up immediately, so even an early return below cannot turn the next finished game into a
  // resumed one.
  resumeNextEntry_ = false;
  resumedResult_.reset();
  // A resumed summary's game was already counted when it ended.
  if (!resume) OnEnterResult();
  if (!ResolveCollaborators()) {
    ShowResult(0);
    return;
  }
  engine::ISettingsStore& store = _gameSettings->Store();
  std::optional<PendingSummary> pending = PendingSummary::Load(store);
  if (resume && pending) {
    _summary.emplace(pending->Summary());
    resumedResult_.emplace();
    resumedResult_->SetTime(pending->time);
    resumedResult_->SetMoves(pending->moves);
  } else {
    // Has to come before the new summary is saved. Paying clears the single stored slot, so in the
    // reverse order it would delete the record of the game that has just ended.
    if (pending) PayStaleSummary(*pending);
    PlayerResult& live = GameResult::Instance().GetSingleplayerResult();
    _summary.emplace(live, *_gameHelper, *_gameSettings, *_clock);
    // Saved before the screen opens, so the record exists for as long as the player can leave the
    // summary unpaid.
    PendingSummary::Of(Name(), live, *_summary).Save(store);
  }
  const PlayerResult& result = resumedResult_ ? *resumedResult_ : GameResult::Instance().GetSingleplayerResult();

  auto* summaryScreen = _uiController ? _uiController->ShowScreen<GameSummaryViewController>(
                                            ui::ScreenNames::kGameSummary, ui::ShowCanvasMode::SingleSync)
                                      : nullptr;
  if (!summaryScreen) {
    // Without the screen the player could never collect: pay the single reward now.
    engine::Log::Error(Name() + ": no GameSummary screen; paying the summary at once");
    SummaryServices services = SummaryServices::FromInstances();
    SummaryPayout payout(*_summary, *_gameSettings, services, nullptr);
    payout.HandleNoThanksButton();
    // The payout was given no next action, so the result screen is opened from here, with the
    // amount it has just paid.
    ShowResult(payout.PaidGold());
    return;
  }
  // The amount is read when the callback runs, not when it is made: PaidGold is 0 until the
  // summary has been claimed.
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
  if (resumedResult_) {
    // Only time and moves were put into resumedResult_, so the score has to come from the restored
    // summary.
    screen->Init(resumedResult_->Moves(), _summary ? _summary->Score() : 0, resumedResult_->WholeSeconds(), paidGold);
    return;
  }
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
  // Set before the switch, so that the menu state already has it when it is entered.
  if (auto* menu = Manager()->GetGameState<MenuState>()) menu->ShowCards = true;
  Manager()->SwitchState(MenuState::kName);
}

}  // namespace flow
