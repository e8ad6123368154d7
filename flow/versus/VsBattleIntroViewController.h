#pragma once
// The "VS_Battle_Intro" over-popup: a new opponent is drawn as it comes in, shown for a
// moment, and then the versus deal starts.
#include "engine/core/Routine.h"
#include "flow/versus/EnemyScoreDisplay.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class GameStatesManager;
class LeaderboardManager;

class VsBattleIntroViewController : public ui::UIViewControllerBase {
 public:
  // How long the opponent stays on screen after the intro has come in.
  static constexpr float kShowSeconds = 2.0f;

  struct Setup {
    ui::UIController* uiController = nullptr;
    GameStatesManager* gameStatesManager = nullptr;
    LeaderboardManager* leaderboardManager = nullptr;  // the world's when null
  };
  void Init(const Setup& setup);

  EnemyScoreDisplay* _enemyScoreDisplay = nullptr;

  void OnInAnimationStart() override;
  void OnInAnimationEnd() override;
  // Nothing to press: the intro moves on by itself.
  bool TakesFocus() const override { return false; }

 protected:
  // Hidden before its time (another screen took over): the deal does not start.
  void OnDisable() override {
    if (!leaving_) startGame_.Stop();
  }
  void OnDestroy() override { startGame_.Stop(); }

 private:
  LeaderboardManager& Leaderboard();
  ui::UIController* _uiController = nullptr;
  GameStatesManager* _gameStatesManager = nullptr;
  LeaderboardManager* leaderboardManager_ = nullptr;
  engine::RoutineHandle startGame_;
  bool leaving_ = false;  // the intro hides itself on the way to the deal
};

VsBattleIntroViewController& BuildVsBattleIntroScreen(ui::UIController& ui, const VsBattleIntroViewController::Setup& setup,
                                                      const ui::ScreenTheme& theme);

}  // namespace flow
