#pragma once
// The small dialogs over a deal: the offer to finish it ("AutoSolveOption"), the
// confirmation ("AreYouSure") and the "SomethingWentWrong" notice.
#include <functional>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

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
  struct Setup {
    ui::UIController* uiController = nullptr;  // "no" closes the over-popups
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  std::function<void()> OnYes;

  void HandleYesButton() {
    if (OnYes) OnYes();
  }
  void HandleNoButton() {
    if (_uiController) _uiController->HideOverPopups();
  }
  void OnBack() override { HandleNoButton(); }

 private:
  ui::UIController* _uiController = nullptr;
};

// "SomethingWentWrong" notice: fades in, drifts up, fades out and closes its layer.
class SomethingWentWrongViewController : public ui::UIViewControllerBase {
 public:
  static constexpr float kFade = 0.3f;
  static constexpr float kRise = 1.0f;
  static constexpr float kBackgroundAlpha = 0.5f;
  static constexpr engine::Vec2 kRiseTo{0, 100};

  struct Setup {
    ui::UIController* uiController = nullptr;  // closes the extra popups when the notice ends
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  engine::CanvasGroup* background = nullptr;
  engine::CanvasGroup* textGroup = nullptr;
  engine::GameObject* text = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillTweens();
  ui::UIController* _uiController = nullptr;
};

// Each declares its dialog on its layer (hidden).
AutoSolveOptionViewController* BuildAutoSolveOptionScreen(ui::UIController& ui, const ui::ScreenTheme& theme);
AreYouSureViewController* BuildAreYouSureScreen(ui::UIController& ui, const ui::ScreenTheme& theme);
SomethingWentWrongViewController* BuildSomethingWentWrongScreen(ui::UIController& ui, const ui::ScreenTheme& theme);

}  // namespace flow
