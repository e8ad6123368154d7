#pragma once
// The "PointsInfo" over-popup: the points explanation before the first versus deal. Its
// back button appears on the last page; closing it lets the deal's clock start.
#include <functional>
#include <vector>

#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/points/PointsInfoView.h"

namespace flow {

class PointsInfoViewController : public ui::UIViewControllerBase {
 public:
  struct Setup {
    ui::UIController* uiController = nullptr;
  };
  void Init(const Setup& setup) { _uiController = setup.uiController; }

  std::function<void()> OnHideView;
  ui::PointsInfoView* _pointsInfoView = nullptr;

  void HandleBack();
  // Cancel leaves only once the way out is offered, as the button does.
  void OnBack() override;
  engine::GameObject* FirstSelected() const override;

 protected:
  void OnEnable() override;

 private:
  ui::UIController* _uiController = nullptr;
  bool closing_ = false;
};

// Declares the popup on the over-popups layer (hidden).
PointsInfoViewController& BuildPointsInfoScreen(ui::UIController& ui, const ui::ScreenTheme& theme,
                                                const std::vector<ui::PointsInfoPage>& pages = ui::DefaultPointsInfoPages());

}  // namespace flow
