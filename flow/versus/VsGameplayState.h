#pragma once
// One deal of a versus battle: the single-player deal against the opponent's fixed score,
// with the points explanation the first time. A completed deal is compared with the score
// to beat once the win banner ends; giving up is a defeat.
#include <string>

#include "flow/leagues/Leaderboard.h"
#include "flow/states/SingleplayerGameplayState.h"

namespace flow {

class LeaderboardManager;
class VsGameplayViewController;

class VsGameplayState : public SingleplayerGameplayState {
 public:
  static constexpr const char* kName = "VsGameplayState";
  // Settings-store key: 1 until the first versus deal's explanation has been closed.
  static constexpr const char* FIRST_VS_GAMEPLAY = "first_vs_gameplay";

  VsGameplayState() { _gameType = settings::GameType::Vs; }

  // The world's leaderboard manager when unset.
  LeaderboardManager* leaderboardManager = nullptr;

  const std::string& Name() const override { return vsName_; }
  void Enter(IGameState* from) override;
  void HandlePauseButton() override;

  // What the last completed deal was compared with, kept at its win.
  int FinalScore() const { return finalScore_; }
  const Score& Opponent() const { return opponent_; }

 protected:
  void OnWin() override;
  void OnLose() override;
  void ShowNoMovesNotification() override;
  void OnWinPresented() override;
  const char* HudCanvasName() const override;

 private:
  LeaderboardManager& Leaderboard();
  VsGameplayViewController* VsHud() const;
  void ShowTutorial();
  // The confirmation over the open popup; yes runs onYes.
  void AskAreYouSure(std::function<void()> onYes);

  std::string vsName_ = kName;
  int finalScore_ = 0;
  Score opponent_;
};

}  // namespace flow
