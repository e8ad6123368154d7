#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "flow/results/GameSummaryData.h"
#include "flow/states/GameStates.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"

namespace ui {
class UIController;
}

namespace flow {

class SingleplayerResultViewController;
class GameStatesManager;
struct PendingSummary;

// What the win and lose states share: settle the summary of the game just ended, show
// "GameSummary", and after its payment the state's result screen with the gold paid.
class SingleplayerResultState : public GameStateBase {
 public:
  // Unset collaborators are taken from the world's services (the clock: the system's).
  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  const settings::GameHelper* _gameHelper = nullptr;
  const engine::ILocalClock* _clock = nullptr;

  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override {}
  void Tick() override {}

  void HandleNewGameButton();
  void HandleHomeButton();
  void HandleShopButton();

  // The summary of the current visit; none before the first Enter.
  const GameSummaryData* Summary() const { return _summary ? &*_summary : nullptr; }

  // At start-up: a summary left unpaid by the last run (killed on the summary screen)
  // is shown again by the state that showed it, pushed over the starting state. False
  // when none is pending.
  static bool ResumePendingSummary(GameStatesManager& manager, settings::GameSettings& settings);

 protected:
  virtual const char* ResultCanvasName() const = 0;
  virtual void OnEnterResult() {}

 private:
  void ShowResult(int paidGold);
  bool ResolveCollaborators();
  void PayStaleSummary(const PendingSummary& stale);
  std::optional<GameSummaryData> _summary;
  // The next Enter shows the stored summary instead of settling a new one.
  bool resumeNextEntry_ = false;
  // The figures of a resumed game (the live result belongs to no game after a restart).
  std::optional<PlayerResult> resumedResult_;
};

}  // namespace flow
