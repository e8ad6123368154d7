#pragma once
// The table of a versus battle: the single-player HUD with the opponent's flag, name and
// score to beat at the end of the top bar.
#include "flow/screens/GameplayHud.h"
#include "flow/versus/EnemyScoreDisplay.h"

namespace flow {

class VsGameplayViewController : public SingleplayerGameplayViewController {
 public:
  static constexpr const char* kCanvasName = "VsGameplay";

  EnemyScoreDisplay* _enemyScoreDisplay = nullptr;

  void InitEnemyScoreDisplay(const Score& score) {
    if (_enemyScoreDisplay) _enemyScoreDisplay->Init(score);
  }
};

// Declares the versus table on the gameplay layer (hidden).
VsGameplayViewController* BuildVsGameplayHud(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme);

}  // namespace flow
