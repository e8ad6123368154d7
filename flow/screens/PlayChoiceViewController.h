#pragma once
#include <functional>
#include <utility>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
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

  engine::Selectable* _vsButton = nullptr;
  engine::CanvasGroup* _vsGroup = nullptr;       // dims the versus tile while it is not offered
  engine::GameObject* _comingSoon = nullptr;     // the "coming soon" tag on it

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
  // A tap beside the panel closes the popup without choosing.
  void HandleBackground() {
    if (_uiController) _uiController->HidePopups();
  }
  void OnBack() override { HandleBackground(); }
  void RefreshVersus() {
    if (_vsButton) _vsButton->SetInteractable(versusOffered);
    if (_vsGroup) {
      _vsGroup->interactable = versusOffered;
      _vsGroup->SetAlpha(versusOffered ? 1.0f : 0.55f);
    }
    if (_comingSoon) _comingSoon->SetActive(!versusOffered);
  }

 protected:
  void OnEnable() override { RefreshVersus(); }

 private:
  ui::UIController* _uiController = nullptr;
};

}  // namespace flow
