/*
 * Plays a single-player deal against an opponent's score. Enter lets the base state make the deal,
 * puts the opponent on the table and, the first time, holds the clock behind the points
 * explanation. Pausing, running out of moves and restarting go through popups whose callbacks act
 * on the deal later, so they check Ended() or compare a deal token before changing its outcome. A
 * finished table is judged by comparing scores, whereas OnLose goes straight to the lose state.
 */
#include "flow/versus/VsGameplayState.h"

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "flow/screens/SingleplayerGameplayViewController.h"
#include "flow/versus/PointsInfoViewController.h"
#include "flow/versus/VsGameplayViewController.h"
#include "flow/versus/VsResultStates.h"
#include "services/analytics/AnalyticsManager.h"
#include "settings/GameSettings.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

namespace names = ui::ScreenNames;
using services::AnalyticsManager;

LeaderboardManager& VsGameplayState::Leaderboard() {
  return leaderboardManager ? *leaderboardManager : LeaderboardManager::Instance();
}

const char* VsGameplayState::HudCanvasName() const { return VsGameplayViewController::kCanvasName; }

VsGameplayViewController* VsGameplayState::VsHud() const {
  // Null when there is no view controller or when its table is of another kind; the callers must
  // allow for both.
  return _viewController ? dynamic_cast<VsGameplayViewController*>(&_viewController->Hud()) : nullptr;
}

void VsGameplayState::Enter(IGameState* from) {
  SingleplayerGameplayState::Enter(from);
  if (Ended() || !GetDeal()) return;  // no deal could be made: already on the way back
  if (VsGameplayViewController* hud = VsHud()) {
    hud->InitEnemyScoreDisplay(Leaderboard().CurrentScoreToBeat);
  } else {
    engine::Log::Error("VsGameplayState: the table is not a versus table; the opponent is not shown");
  }
  // The default of 1 makes a player with nothing stored count as new; closing the explanation
  // stores 0.
  if (_gameSettings && _gameSettings->Store().GetInt(FIRST_VS_GAMEPLAY, 1) == 1) ShowTutorial();
}

void VsGameplayState::ShowTutorial() {
  auto* info = _uiController->ShowOverPopup<PointsInfoViewController>(names::kPointsInfo, ui::ShowCanvasMode::SingleSync);
  if (!info) {
    engine::Log::Error("VsGameplayState: no points explanation; the deal starts without it");
    return;
  }
  // The clock waits until the player has read it: the dealing's end does not start it.
  // The board is paused too, so its keys' focus stays on the explanation.
  _tutorialActive = true;
  Pause();
  // Identifies this deal for the callbacks below, which may run after another deal has taken its
  // place.
  const std::uint64_t token = DealToken();
  // The board takes the keys when its dealing ends: while the explanation is still up
  // they go back to it, and the board waits paused.
  engine::Ref<PointsInfoViewController> popup(info);
  GetDeal()->OnEndStart.Add([this, token, popup] {
    if (token != DealToken() || !_tutorialActive) return;
    Pause();
    PointsInfoViewController* shown = popup.get();
    engine::EventSystem* es = engine::EventSystem::ForWorld(world());
    if (shown && es && shown->FirstSelected()) es->SetSelectedGameObject(shown->FirstSelected());
  });
  // The explanation counts as seen when it is closed, not when it opens, so leaving the game
  // midway shows it again. That is stored even if the deal has changed or ended, but the clock is
  // released just for the same, still running deal.
  info->OnHideView = [this, token] {
    _tutorialActive = false;
    if (_gameSettings) _gameSettings->Store().SetInt(FIRST_VS_GAMEPLAY, 0);
    if (token == DealToken() && !Ended()) Unpause();
  };
}

void VsGameplayState::AskAreYouSure(std::function<void()> onYes) {
  auto* sure = _uiController->ShowOverPopup<AreYouSureViewController>(names::kAreYouSure, ui::ShowCanvasMode::SingleSync);
  if (!sure) return;
  sure->OnYes = std::move(onYes);
}

void VsGameplayState::HandlePauseButton() {
  if (InputRefused("pause")) return;
  auto* pause = _uiController->ShowPopup<PauseViewController>(names::kPause, ui::ShowCanvasMode::SingleSync);
  if (!pause) return;
  pause->Init(false);
  Pause();
  pause->OnHome = [this] {
    AskAreYouSure([this] {
      // The deal can end while the question is open; a second end must not be registered over the
      // first.
      if (Ended()) return;
      RegisterEndGame(false);
      AnalyticsManager::LogExitGame();
      _uiController->HidePopups();
      _uiController->HideOverPopups();
      if (Manager()) Manager()->PushState(VsLoseState::kName);
    });
  };
  pause->OnRestart = [this] {
    const std::uint64_t token = DealToken();
    // The callback arrives later, if at all, so the token is taken when the button is pressed and
    // compared when the ad is granted.
    RequestAd([this, token] {
      // A deal that ended meanwhile keeps its result.
      if (token != DealToken() || Ended()) return;
      _uiController->HidePopups();
      OnRestart();
      AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, "Restart Vs Game From Pause");
    });
  };
  pause->OnBackToGameplay = [this] { Unpause(); };
  pause->OnChangeSide = [this] { ChangeSide(); };
}

void VsGameplayState::ShowNoMovesNotification() {
  if (Ended()) return;
  auto* noMoves = _uiController->ShowScreen<NoMovesViewController>(names::kNoMoves, ui::ShowCanvasMode::SingleSync);
  if (!noMoves) return;
  noMoves->Init(false);
  Pause();
  const std::uint64_t token = DealToken();
  noMoves->showRewarded = [this](std::function<void()> granted) { RequestAd(std::move(granted)); };
  noMoves->logWatchedAd = [] {
    AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, "Reset Vs Game From No Moves");
  };
  noMoves->OnEnd = [this] {
    AskAreYouSure([this] {
      if (Ended()) return;
      // Set before OnLose, so the result already carries it when the end of the game is
      // registered.
      if (_result) _result->NoMoves = true;
      OnLose();
      _uiController->HideOverPopups();
    });
  };
  noMoves->OnRestart = [this, token] {
    // The restart can come after a rewarded ad, so the deal is checked again here as in the pause
    // popup.
    if (token != DealToken() || Ended()) return;
    OnRestart();
  };
  noMoves->OnBackToGameplay = [this] { Unpause(); };
}

void VsGameplayState::OnWin() {
  if (Ended() || !_result) return;
  // The score and the opponent are kept before the base class handles the win, because
  // OnWinPresented compares them later and must not depend on what the result or the leaderboard
  // holds by then.
  finalScore_ = _result->Score();
  opponent_ = Leaderboard().CurrentScoreToBeat;
  SingleplayerGameplayState::OnWin();
}

void VsGameplayState::OnWinPresented() {
  if (!Manager()) return;
  const int enemy = opponent_.Result;
  // Clearing the table is not enough to win: against 400, a score of 500 leads to the win state,
  // 400 to the draw and 300 to the loss.
  const char* next = finalScore_ > enemy ? VsWinState::kName : finalScore_ == enemy ? VsDrawState::kName
                                                                                     : VsLoseState::kName;
  Manager()->SwitchState(next);
}

// The result is marked as lost before the end is registered, and the lose state is pushed last, so
// it opens on a deal already closed. Scores are not compared here: giving up loses even with more
// points than the opponent.
void VsGameplayState::OnLose() {
  if (_result) _result->ResultType = GameResultType::Lose;
  RegisterEndGame(false);
  if (Manager()) Manager()->PushState(VsLoseState::kName);
}

}  // namespace flow
