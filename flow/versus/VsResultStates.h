#pragma once
// The three endings of a versus battle. Each shows its result screen with the scores and
// the cups, settles the gold summary at once, shows it 4 s later, and after it hands the
// result to the league leaderboard.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Routine.h"
#include "flow/leagues/VsGameResult.h"
#include "flow/results/GameSummaryData.h"
#include "flow/states/GameStates.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"

namespace ui {
class UIController;
}

namespace flow {

class LeaderboardManager;
class VsGameLeaderboardState;

class VsResultState : public GameStateBase {
 public:
  static constexpr double kSummaryDelaySeconds = 4.0;

  // Unset collaborators are taken from the world's services on Enter.
  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  const settings::GameHelper* _gameHelper = nullptr;
  const engine::ILocalClock* _clock = nullptr;
  LeaderboardManager* leaderboardManager = nullptr;
  VsGameLeaderboardState* _vsGameLeaderboardState = nullptr;  // the manager's when unset

  void Enter(IGameState* from) override;
  void Exit(IGameState* to) override { routines_.StopAll(); }
  void Tick() override {}

  virtual VsGameResult Result() const = 0;
  // The summary of the current visit; none before the first Enter.
  const GameSummaryData* Summary() const { return _summary ? &*_summary : nullptr; }

 protected:
  virtual void InitScreen(int enemy, int you, int cups) = 0;
  virtual const char* CanvasName() const = 0;
  virtual void OnShown() {}
  void Update() override { routines_.Tick(world().Time()); }

 private:
  bool ResolveCollaborators();
  void ShowSummary();
  void GoToLeaderboard();
  LeaderboardManager& Leaderboard();
  std::optional<GameSummaryData> _summary;
  engine::RoutineRunner routines_;
};

class VsWinState : public VsResultState {
 public:
  static constexpr const char* kName = "VsWinState";
  // AchievementManager.TriggerVsWin (the world's trophies when unset).
  std::function<void()> triggerVsWin;
  const std::string& Name() const override { return name_; }
  VsGameResult Result() const override { return VsGameResult::Win; }

 protected:
  void InitScreen(int enemy, int you, int cups) override;
  const char* CanvasName() const override;
  void OnShown() override;

 private:
  std::string name_ = kName;
};

class VsDrawState : public VsResultState {
 public:
  static constexpr const char* kName = "VsDrawState";
  const std::string& Name() const override { return name_; }
  VsGameResult Result() const override { return VsGameResult::Draw; }

 protected:
  void InitScreen(int enemy, int you, int cups) override;
  const char* CanvasName() const override;

 private:
  std::string name_ = kName;
};

class VsLoseState : public VsResultState {
 public:
  static constexpr const char* kName = "VsLoseState";
  const std::string& Name() const override { return name_; }
  VsGameResult Result() const override { return VsGameResult::Lose; }

 protected:
  void InitScreen(int enemy, int you, int cups) override;
  const char* CanvasName() const override;

 private:
  std::string name_ = kName;
};

}  // namespace flow
