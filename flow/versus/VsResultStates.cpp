/*
 * Runs the end of a versus battle from one shared base, while the win, draw and defeat states
 * supply only their outcome, canvas and extra effects. Entering fills and shows the result screen,
 * settles the summary and starts a countdown that Update advances. The countdown opens the
 * summary, whose closing callback passes the outcome on and pushes the leaderboard state. When
 * services or the summary screen are absent, the flow goes straight to that last step.
 */
#include "flow/versus/VsResultStates.h"

#include "engine/core/Log.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/results/PlayerResult.h"
#include "flow/screens/GameSummaryViewController.h"
#include "flow/trophies/AchievementManager.h"
#include "flow/versus/VsResultViewControllers.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

LeaderboardManager& VsResultState::Leaderboard() {
  return leaderboardManager ? *leaderboardManager : LeaderboardManager::Instance();
}

bool VsResultState::ResolveCollaborators() {
  engine::World& w = world();
  if (!_uiController) _uiController = w.Resolve<ui::UIController>();
  if (!_gameSettings) _gameSettings = w.Resolve<settings::GameSettings>();
  if (!_gameHelper) _gameHelper = w.Resolve<settings::GameHelper>();
  if (!_clock) _clock = w.Resolve<engine::ILocalClock>();
  if (!_clock) {
    // Static because _clock is only a pointer: the fallback has to outlive this call and can serve
    // every result state.
    static const engine::SystemLocalClock systemClock;
    _clock = &systemClock;
  }
  if (!_vsGameLeaderboardState && Manager()) _vsGameLeaderboardState = Manager()->GetGameState<VsGameLeaderboardState>();
  // The clock has a fallback and GoToLeaderboard copes without its state, so neither counts here.
  return _uiController && _gameSettings && _gameHelper;
}

void VsResultState::Enter(IGameState* /*from*/) {
  // A countdown or summary left from an earlier visit must not reach this one, not even when the
  // services below fail to resolve.
  routines_.StopAll();
  _summary.reset();
  if (!ResolveCollaborators()) {
    engine::Log::Error(Name() + ": no screens, GameSettings or GameHelper; on to the leaderboard");
    GoToLeaderboard();
    return;
  }
  const PlayerResult& result = GameResult::Instance().GetSingleplayerResult();
  LeaderboardManager& leaderboard = Leaderboard();
  const int enemy = leaderboard.CurrentScoreToBeat.Result;
  const int cups = leaderboard.GetCupsForResult(Result());
  InitScreen(enemy, result.Score(), cups);
  _uiController->ShowScreen(CanvasName(), ui::ShowCanvasMode::SingleSync);
  OnShown();
  // Settled now, so the streak and the best score are written even if the player
  // never waits for the summary.
  _summary.emplace(result, *_gameHelper, *_gameSettings, *_clock);
  // The wait advances only through Update, and Exit stops it, so leaving within the delay means
  // ShowSummary is not called.
  routines_.Start([this]() -> engine::Routine {
    co_await engine::WaitSeconds(kSummaryDelaySeconds);
    ShowSummary();
  });
}

void VsResultState::ShowSummary() {
  auto* screen =
      _uiController->ShowScreen<GameSummaryViewController>(ui::ScreenNames::kGameSummary, ui::ShowCanvasMode::SingleSync);
  if (!screen || !_summary) {
    engine::Log::Error(Name() + ": no GameSummary screen; on to the leaderboard");
    GoToLeaderboard();
    return;
  }
  screen->Init(GameResult::Instance().GetSingleplayerResult(), *_summary, [this] { GoToLeaderboard(); });
}

void VsResultState::GoToLeaderboard() {
  // The result is handed over before the push, so the leaderboard state already holds it when it
  // is entered.
  if (_vsGameLeaderboardState) _vsGameLeaderboardState->SetVsGameResult(Result());
  else engine::Log::Error(Name() + ": no leaderboard state to hand the result to");
  if (Manager()) Manager()->PushState(VsGameLeaderboardState::kName);
}

// ---- the three endings ----

namespace {
// Finds a result screen's controller by canvas name without showing it, which lets Enter fill in
// the figures first.
template <class C>
C* ScreenOf(ui::UIController* ui, const char* name) {
  if (!ui) return nullptr;
  ui::UICanvas* canvas = ui->Layer(ui::UILayer::Screens)->Find(name);
  return ui::UIController::ControllerOf<C>(canvas);
}
}  // namespace

const char* VsWinState::CanvasName() const { return VsWinViewController::kCanvasName; }
void VsWinState::InitScreen(int enemy, int you, int cups) {
  if (auto* s = ScreenOf<VsWinViewController>(_uiController, CanvasName())) s->Init(enemy, you, cups);
}
void VsWinState::OnShown() {
  // A hook that is set replaces the trophies call; with neither present the win simply goes
  // unreported.
  if (triggerVsWin) triggerVsWin();
  else if (auto* trophies = AchievementManager::Existing()) trophies->TriggerVsWin();
}

const char* VsDrawState::CanvasName() const { return VsDrawViewController::kCanvasName; }
void VsDrawState::InitScreen(int enemy, int you, int cups) {
  if (auto* s = ScreenOf<VsDrawViewController>(_uiController, CanvasName())) s->Init(enemy, you, cups);
}

const char* VsLoseState::CanvasName() const { return VsLoseViewController::kCanvasName; }
void VsLoseState::InitScreen(int enemy, int you, int cups) {
  // The shared InitScreen carries only three numbers, so the defeat reads the no-moves flag from
  // the game result itself.
  const bool noMoves = GameResult::Instance().GetSingleplayerResult().NoMoves;
  if (auto* s = ScreenOf<VsLoseViewController>(_uiController, CanvasName())) s->Init(enemy, you, cups, noMoves);
}

}  // namespace flow
