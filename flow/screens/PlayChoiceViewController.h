#pragma once
#include <functional>

#include "ui/framework/UICanvas.h"

namespace flow {

// The "PlayChoice" popup: single player or versus. The menu gives it both actions each
// time it opens; a choice runs its action once and closes the popup.
class PlayChoiceViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> singleplayerAction;
  std::function<void()> versusAction;
  bool versusOffered = false;  // shown but not offered until versus battles exist

  void Init(std::function<void()> single, std::function<void()> versus) {
    singleplayerAction = std::move(single);
    versusAction = std::move(versus);
  }
  void HandleSingleplayerButton() {
    if (auto a = std::exchange(singleplayerAction, nullptr)) a();
  }
  void HandleVersusButton() {
    if (!versusOffered) return;
    if (auto a = std::exchange(versusAction, nullptr)) a();
  }
};

}  // namespace flow
