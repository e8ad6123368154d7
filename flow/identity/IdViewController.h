#pragma once
// Early form until the identity screen lands.
#include <functional>

#include "ui/framework/UICanvas.h"

namespace flow {

class IdViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> OnPlayClickAction;
  void Init(bool fromSettings) { fromSettings_ = fromSettings; }
  bool FromSettings() const { return fromSettings_; }
  void HandlePlayButton() {
    if (OnPlayClickAction) OnPlayClickAction();
  }

 private:
  bool fromSettings_ = true;
};

}  // namespace flow
