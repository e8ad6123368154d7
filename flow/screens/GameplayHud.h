#pragma once
// The table's HUD on the gameplay layer: clock, score, moves and the undo, hint, finish
// and pause buttons. The controller only shows things and calls the actions the gameplay
// state gives it; the state decides what a press means.
//
//   SingleplayerGameplayViewController* hud = flow::BuildGameplayHud(ui, world, theme);
//   hud->UndoAction = [&] { state.HandleUndoButton(); };
//   ui.Show(flow::SingleplayerGameplayViewController::kCanvasName);
#include <functional>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// Undo and hint counters on their buttons: a number, or ∞ for a negative (unlimited)
// stock, and an advertisement badge that fades in at 0.
class CounterButton : public engine::Component {
 public:
  engine::Text* countText = nullptr;
  engine::GameObject* countBubble = nullptr;
  engine::GameObject* infinityMark = nullptr;
  engine::CanvasGroup* adBadge = nullptr;
  engine::Selectable* button = nullptr;

  int ShownCount() const { return count_; }
  bool InfinityShown() const { return infinityMark && infinityMark->ActiveSelf(); }
  float BadgeTarget() const { return badgeTarget_; }

 protected:
  void ShowCount(int c);

 private:
  int count_ = 0;
  float badgeTarget_ = -1;
};

class UndoButton : public CounterButton {
 public:
  // Enabled while an undo is possible, and at 0 so the player can still ask for the ad.
  void SetEnable(bool canUndo, int c);
};

class HintButton : public CounterButton {
 public:
  // Never disabled; canHint only decides nothing more than the counter does.
  void SetEnable(bool canHint, int c);
};

// The "finish" button, offered once every card is face up.
class AutosolveButton : public engine::Component {
 public:
  static constexpr float kFade = 0.3f;
  engine::CanvasGroup* group = nullptr;

  void HideForce();
  void HideAnim();
  void Show();
  bool Visible() const { return visible_; }

 protected:
  void OnDestroy() override;

 private:
  bool visible_ = false;
};

// The table's HUD on the gameplay layer. The board view goes into BoardLayer(), behind
// the bars.
class SingleplayerGameplayViewController : public ui::UIViewControllerBase {
 public:
  static constexpr const char* kCanvasName = "SingleplayerGameplay";
  static constexpr float kScoreAnimSeconds = 0.25f;

  // What the HUD is given when it is built.
  struct Setup {
    ui::UIController* uiController = nullptr;  // hides the gameplay layer (else its canvas hides itself)
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  std::function<void()> UndoAction, HintAction, AutoSolveAction, PauseAction;
  // The board under it has its own keyboard navigation.
  bool TakesFocus() const override { return false; }

  engine::Text* movesText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* timeText = nullptr;
  UndoButton* undoButton = nullptr;
  HintButton* hintButton = nullptr;
  AutosolveButton* autosolveButton = nullptr;
  engine::GameObject* boardLayer = nullptr;
  // "This game can no longer be won": a quiet line in the top bar's corner away from pause.
  engine::GameObject* deadNotice = nullptr;

  void HandleUndoButton() { Run(UndoAction); }
  void HandleHintButton() { Run(HintAction); }
  void HandleAutoSolveButton() { Run(AutoSolveAction); }
  void HandlePauseButton() { Run(PauseAction); }

  // A new deal: running routines stopped, 0 moves, 0 score, "00:00", no finish button.
  void ResetHud();
  void SetMoves(int c);
  void SetScore(int c);
  // Counts from the number shown now to c over 0.25 s (linear), whole numbers shown.
  void AnimScore(int c);
  // Play time in whole seconds as "mm:ss"; minutes are not capped at two digits.
  void SetTime(int seconds);
  static std::string FormatTime(int seconds);
  int ShownScore() const;
  void SetAutosolveButtonEnable(bool v);
  void SetDeadNotice(bool shown);
  bool DeadNoticeShown() const;
  void PrepareForSide(bool rightSide);
  // Puts the hint, undo and finish buttons where the board wants them (canvas units from
  // the centre), in a row or a column. Until then they stand at the bottom corner away
  // from the stock.
  void PlaceTools(engine::Vec2 centre, bool row);
  engine::GameObject* toolsColumn = nullptr;
  // Hides the table after delay seconds (a newer call or ResetHud cancels it).
  void InvokeHide(float delay);

  engine::GameObject& BoardLayer() { return *boardLayer; }

 protected:
  void OnDestroy() override;

 private:
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
  void StopRoutines();
  ui::UIController* _uiController = nullptr;
  engine::RoutineHandle hide_;
  engine::TweenHandle scoreTween_;
};

// Declares the HUD on the gameplay layer (hidden).
SingleplayerGameplayViewController* BuildGameplayHud(ui::UIController& ui, engine::World& world,
                                                     const ui::ScreenTheme& theme);

// The same HUD for another mode: its own canvas, a controller of a derived class and
// parts of its own added before the canvas is finished.
struct GameplayHudVariant {
  const char* canvasName = SingleplayerGameplayViewController::kCanvasName;
  std::function<SingleplayerGameplayViewController&(ui::ScreenBuilder&)> addController;
  std::function<void(ui::ScreenBuilder&, SingleplayerGameplayViewController&)> addParts;
};
SingleplayerGameplayViewController* BuildGameplayHud(ui::UIController& ui, engine::World& world,
                                                     const ui::ScreenTheme& theme, const GameplayHudVariant& variant);

}  // namespace flow
