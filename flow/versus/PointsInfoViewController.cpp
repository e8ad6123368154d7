/*
 * Runs the popup that explains the points and reports once when it is left. The back button, the
 * view's no-pages callback and the cancel key all go through HandleBack, which hides the popup and
 * then calls OnHideView. The closing_ flag, cleared on each enable, keeps that to one run per
 * showing.
 */
#include "flow/versus/PointsInfoViewController.h"

#include <algorithm>

#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenNames.h"

namespace flow {

void PointsInfoViewController::OnEnable() {
  closing_ = false;
  if (_pointsInfoView) _pointsInfoView->Init(0);
}

void PointsInfoViewController::HandleBack() {
  // A second press while the popup goes out must not run the action twice.
  if (closing_) return;
  // Set before hiding and before the action, so a call that comes back in from either one stops at
  // the check above.
  closing_ = true;
  if (_uiController) _uiController->HideOverPopups();
  // Runs a copy, so the action may replace or clear OnHideView while it is running.
  if (auto action = OnHideView) action();
}

void PointsInfoViewController::OnBack() {
  if (_pointsInfoView && _pointsInfoView->BackButtonReady()) HandleBack();
}

engine::GameObject* PointsInfoViewController::FirstSelected() const {
  if (!_pointsInfoView) return nullptr;
  if (_pointsInfoView->_arrowR && _pointsInfoView->_arrowR->ActiveSelf()) return _pointsInfoView->_arrowR;
  return _pointsInfoView->_backButton ? &_pointsInfoView->_backButton->gameObject() : nullptr;
}

PointsInfoViewController& BuildPointsInfoScreen(ui::UIController& ui, const ui::ScreenTheme& theme,
                                                const std::vector<ui::PointsInfoPage>& pages) {
  ui::ScreenBuilder b(ui, ui::UILayer::OverPopups, ui::ScreenNames::kPointsInfo, theme);
  b.Backdrop();
  // Leaves 40 units on each side of a narrow canvas: 1500 wide gives 1420, while 1680 or more
  // gives the full 1600.
  const float width = std::min(1600.0f, b.Root().world().CanvasSize().x - 80);
  engine::GameObject& panel = b.Panel({width, 900}).gameObject();
  screenparts::Ribbon(b, panel, screenparts::kGold);
  auto& c = b.AddController<PointsInfoViewController>();
  c.Init({&ui});
  engine::Text& intro = b.Label("points.versus", {width - 200, 80}, {0, 330}, &panel, 34);
  screenparts::Localize(intro, "points.versus");
  auto* self = &c;
  ui::PointsInfoView& view =
      ui::BuildPointsInfoView(b, panel, {width - 40, 640}, pages, [self] { self->HandleBack(); });
  view.gameObject().rect().anchoredPosition = {0, -90};
  view.OnNoPages = [self] { self->HandleBack(); };
  c._pointsInfoView = &view;
  b.Finish();
  return c;
}

}  // namespace flow
