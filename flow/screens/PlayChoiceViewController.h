#pragma once
#include <functional>
#include <utility>

#include "ui/framework/ComingSoon.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// The "PlayChoice" popup: single player or versus. The menu gives it both actions each
// time it opens; a choice runs its action once and closes the popup.
class PlayChoiceViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> singleplayerAction;
  std::function<void()> versusAction;
  bool versusOffered = false;  // shown but not offered until versus battles exist

  struct Setup {
    ui::UIController* uiController = nullptr;  // a choice closes the popups
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  ui::ComingSoonMark* _versusMark = nullptr;  // dims and tags the versus tile while it is not offered
  engine::GameObject* _backButton = nullptr;

  void Init(std::function<void()> single, std::function<void()> versus) {
    singleplayerAction = std::move(single);
    versusAction = std::move(versus);
  }
  void HandleSingleplayerButton() {
    if (auto a = std::exchange(singleplayerAction, nullptr)) a();
    if (_uiController) _uiController->HidePopups();
  }
  void HandleVersusButton() {
    if (!versusOffered) return;
    if (auto a = std::exchange(versusAction, nullptr)) a();
    if (_uiController) _uiController->HidePopups();
  }
  // A tap beside the panel, the back button or cancel closes the popup without choosing.
  void HandleBackground() {
    if (_uiController) _uiController->HidePopups();
  }
  void OnBack() override { HandleBackground(); }
  void RefreshVersus() {
    if (_versusMark) _versusMark->SetComingSoon(!versusOffered);
  }

 protected:
  void OnEnable() override { RefreshVersus(); }

 private:
  ui::UIController* _uiController = nullptr;
};

}  // namespace flow
