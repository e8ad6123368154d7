#pragma once
// The screens of a deal in progress: the table's HUD (clock, score, moves and the undo,
// hint, finish and pause buttons) on the gameplay layer, and the popups the gameplay
// state opens over it: "Pause", "NoMoves", "AutoSolveOption", "AreYouSure" and
// "SomethingWentWrong". The controllers only show things and call the actions the state
// gives them; the state decides what a press means.
//
//   GameplayScreens s = flow::BuildGameplayScreens(ui, world, {&settings, &dealSettings});
//   s.hud->UndoAction = [&] { state.HandleUndoButton(); };
//   ui.Show(flow::SingleplayerGameplayViewController::kCanvasName);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
}  // namespace settings

namespace flow {


// Pieces every game screen is built from (also used by the menu screens).
namespace screenparts {
// The game's look: deep felt-green panels, bright green main buttons, gold titles.
ui::ScreenTheme Theme();
// Keeps the label in the current language (args fill "{0}", "{1}" …).
engine::Text& Localize(engine::Text& label, std::string key, std::vector<std::string> args = {});
// A generated picture by resource path; null, without a line, when the world has no
// resources (tests without the generated folder), so callers can leave the picture out.
std::shared_ptr<engine::Sprite> LoadPicture(engine::World& world, std::string_view path);
// A symbol drawn with the text font (▶ ⚙ ★ ↶ ∞), for icons the generated art lacks.
engine::Text& Glyph(ui::ScreenBuilder& b, const char* glyph, engine::Vec2 size, engine::Vec2 position,
                    engine::GameObject* parent, float fontSize, engine::Color color);
// A button whose caption is the translation of key.
ui::UIButton& TextButton(ui::ScreenBuilder& b, const std::string& key, engine::Vec2 position,
                         std::function<void()> onClick, engine::GameObject* parent, bool primary = true,
                         engine::Vec2 size = {0, 0});
// Caption label of a built button.
engine::Text* ButtonCaption(ui::UIButton& button);
// A round badge with a play mark: "watch an advertisement first".
engine::CanvasGroup& AdBadge(ui::ScreenBuilder& b, engine::GameObject& host);
// Fades a group's alpha over the screens' tween clock (the previous fade is killed).
engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float seconds);
// The rewarded-ad request of the game's ad component (logs and does nothing without one).
void ShowRewardedThroughAds(std::function<void()> onSuccess);
}  // namespace screenparts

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

// An element placed for the right- or the left-handed layout.
class TwoSidedObject : public engine::Component {
 public:
  engine::Vec2 _rightPosition{0, 0};
  engine::Vec2 _leftPosition{0, 0};
  engine::Event<> OnSetup;

  void Setup(bool rightSide) { rect().anchoredPosition = rightSide ? _rightPosition : _leftPosition; }
  void UpdateOnSetup() { OnSetup.Invoke(); }
};

// The table's HUD on the gameplay layer. The board view goes into BoardLayer(), behind
// the bars.
class SingleplayerGameplayViewController : public ui::UIViewControllerBase {
 public:
  static constexpr const char* kCanvasName = "SingleplayerGameplay";
  static constexpr float kScoreAnimSeconds = 0.25f;

  ui::UIController* _uiController = nullptr;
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
  void PrepareForSide(bool rightSide);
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
  engine::RoutineHandle hide_;
  engine::TweenHandle scoreTween_;
};

// "Pause" popup.
class PauseViewController : public ui::UIViewControllerBase {
 public:
  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
  std::function<void()> OnBackToGameplay, OnRestart, OnHome, OnChangeSide;
  // Prepares the identity popup after it is shown (the Id screen's Init(true)).
  std::function<void()> initIdScreen;

  engine::CanvasGroup* restartAdBadge = nullptr;
  engine::Text* musicState = nullptr;
  engine::Text* sfxState = nullptr;
  engine::Text* sideState = nullptr;

  // The advertisement badge on the restart button only outside single player.
  void Init(bool singleplayer);
  void HandleBackToGameButton();
  void HandleRestartButton() { Run(OnRestart); }
  void HandleHomeButton() { Run(OnHome); }
  void HandleChangeSideButton();
  void HandleMusicButton();
  void HandleSfxButton();
  void HandleStatisticsButton();
  void HandleIdButton();
  void HandleHowToPlayButton();
  void OnBack() override { HandleBackToGameButton(); }

 protected:
  void OnEnable() override { RefreshSwitches(); }

 private:
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
  void RefreshSwitches();
};

// "NoMoves" screen.
class NoMovesViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> OnBackToGameplay, OnEnd, OnRestart;
  std::function<void()> playNoMovesSound;
  // Rewarded-ad request used by the versus restart (default: the game's ad component).
  std::function<void(std::function<void()>)> showRewarded;
  std::function<void()> logWatchedAd;  // "Reset Vs Game From No Moves"
  engine::CanvasGroup* restartAdBadge = nullptr;

  void Init(bool fromSingleplayer);
  bool FromSingleplayer() const { return fromSingleplayer_; }
  void HandleContinueButton();
  void HandleEndButton();
  void HandleRestartButton();

 protected:
  void OnEnable() override;

 private:
  bool fromSingleplayer_ = true;
};

// "AutoSolveOption" screen.
class AutoSolveOptionViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> YesEvent, NoEvent;

  void HandleYesButton() {
    if (YesEvent) YesEvent();
  }
  void HandleNoButton() {
    if (NoEvent) NoEvent();
  }
  void OnBack() override { HandleNoButton(); }
  void ClearEvent() {
    YesEvent = [] {};
    NoEvent = [] {};
  }
};

// "AreYouSure" over-popup.
class AreYouSureViewController : public ui::UIViewControllerBase {
 public:
  ui::UIController* _uiController = nullptr;
  std::function<void()> OnYes;

  void HandleYesButton() {
    if (OnYes) OnYes();
  }
  void HandleNoButton() {
    if (_uiController) _uiController->HideOverPopups();
  }
  void OnBack() override { HandleNoButton(); }
};

// "SomethingWentWrong" notice: fades in, drifts up, fades out and closes its layer.
class SomethingWentWrongViewController : public ui::UIViewControllerBase {
 public:
  static constexpr float kFade = 0.3f;
  static constexpr float kRise = 1.0f;
  static constexpr float kBackgroundAlpha = 0.5f;
  static constexpr engine::Vec2 kRiseTo{0, 100};

  ui::UIController* _uiController = nullptr;
  engine::CanvasGroup* background = nullptr;
  engine::CanvasGroup* textGroup = nullptr;
  engine::GameObject* text = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillTweens();
};

struct GameplayScreensOptions {
  settings::GameSettings* gameSettings = nullptr;
  settings::SingleplayerDealSettings* dealSettings = nullptr;
  ui::ScreenTheme theme = screenparts::Theme();
};

struct GameplayScreens {
  SingleplayerGameplayViewController* hud = nullptr;
  PauseViewController* pause = nullptr;
  NoMovesViewController* noMoves = nullptr;
  AutoSolveOptionViewController* autoSolve = nullptr;
  AreYouSureViewController* areYouSure = nullptr;
  SomethingWentWrongViewController* somethingWentWrong = nullptr;
};

// Declares the table HUD and the five gameplay popups on their layers (hidden).
GameplayScreens BuildGameplayScreens(ui::UIController& ui, engine::World& world,
                                     const GameplayScreensOptions& options = {});

}  // namespace flow
