#pragma once
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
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
  // The open page's tab wears the open colour, the other the closed one.
  engine::Image* _rulesTab = nullptr;
  engine::Image* _pointsTab = nullptr;
  engine::Color _tabOpenColor{0.16f, 0.62f, 0.38f, 1};
  engine::Color _tabClosedColor{0.24f, 0.33f, 0.46f, 1};

  void HandlePointsButton();
  void HandleRulesButton();
  void HandleBackButton();
  void OnInAnimationEnd() override;
  void OnBack() override { HandleBackButton(); }

 protected:
  void OnEnable() override;

 private:
  void MarkTabs();
  void CrossFade(engine::CanvasGroup* incoming, engine::CanvasGroup* outgoing);
};

}  // namespace ui
