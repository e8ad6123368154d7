#pragma once
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace ui {

// The "HowToPlay" popup: a rules page and a points page, cross-faded.
class HowToPlayViewController : public UIViewControllerBase {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  UIController* _uiController = nullptr;
  engine::CanvasGroup* _rulesContent = nullptr;
  engine::CanvasGroup* _pointsContent = nullptr;
  std::function<void(int)> _pointsInfoView;  // the points explanation's Init(entry)
  bool _currentRules = true;
  engine::GameObject* _firstSelected = nullptr;

  void HandlePointsButton();
  void HandleRulesButton();
  void HandleBackButton();
  void OnInAnimationEnd() override;
  void OnBack() override { HandleBackButton(); }

 protected:
  void OnEnable() override;

 private:
  void CrossFade(engine::CanvasGroup* incoming, engine::CanvasGroup* outgoing);
};

}  // namespace ui
