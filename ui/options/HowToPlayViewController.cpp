/*
 * Switches the popup between two canvas groups by fading one in and the other out. _currentRules
 * says which page is open: it picks the tab colours and makes a press on the open page's tab do
 * nothing. Each enable goes back to the rules page at once, without a fade.
 */
#include "ui/options/HowToPlayViewController.h"

#include "ui/options/Focus.h"

namespace ui {

namespace {
void Set(engine::CanvasGroup* g, float alpha, bool interactable) {
  if (!g) return;
  g->SetAlpha(alpha);
  g->interactable = interactable;
}
}  // namespace

void HowToPlayViewController::OnEnable() {
  engine::TweenManager& tweens = world().Tweens();
  // A fade left running from the last visit would overwrite the alphas set below.
  if (_rulesContent) tweens.KillTweens(_rulesContent);
  if (_pointsContent) tweens.KillTweens(_pointsContent);
  _currentRules = true;
  Set(_rulesContent, 1, true);
  Set(_pointsContent, 0, false);
  MarkTabs();
}

void HowToPlayViewController::MarkTabs() {
  if (_rulesTab) _rulesTab->color = _currentRules ? _tabOpenColor : _tabClosedColor;
  if (_pointsTab) _pointsTab->color = _currentRules ? _tabClosedColor : _tabOpenColor;
}

void HowToPlayViewController::OnInAnimationEnd() { FocusOn(world(), _firstSelected); }

void HowToPlayViewController::HandlePointsButton() {
  // The flag flips at the press, so a second press during the fade does nothing.
  if (!_currentRules) return;
  _currentRules = false;
  MarkTabs();
  CrossFade(_pointsContent, _rulesContent);
  // The points view starts again at entry 0 on each switch to it.
  if (_pointsInfoView) _pointsInfoView(0);
}

void HowToPlayViewController::HandleRulesButton() {
  if (_currentRules) return;
  _currentRules = true;
  MarkTabs();
  CrossFade(_rulesContent, _pointsContent);
}

void HowToPlayViewController::HandleBackButton() {
  if (_uiController) _uiController->HideOverPopups();
}

// The incoming page starts from alpha 0 and takes input only once its fade is complete, while the
// outgoing one stops taking input at once. Neither page is interactive during the fade.
void HowToPlayViewController::CrossFade(engine::CanvasGroup* incoming, engine::CanvasGroup* outgoing) {
  engine::TweenManager& tweens = world().Tweens();
  auto fade = [&tweens](engine::CanvasGroup* g, float to, std::function<void()> done) {
    // A press during a fade turns both pages round, and the old tween would pull the alpha the
    // other way.
    tweens.KillTweens(g);
    // The tween can outlive the page, so its callbacks test this weak reference before they touch
    // the raw pointer g.
    std::weak_ptr<engine::GameObject> alive = g->gameObject().WeakRef();
    auto h = tweens.To<float>([g, alive] { return alive.expired() ? 0.0f : g->alpha; },
                              [g, alive](float a) {
                                if (!alive.expired()) g->SetAlpha(a);
                              },
                              to, kFadeSeconds);
    h.SetTarget(g, engine::TweenProperty::Alpha).SetEase(engine::Ease::Linear);
    if (done)
      h.OnComplete([alive, done] {
        if (!alive.expired()) done();
      });
  };
  if (incoming) {
    Set(incoming, 0, false);
    fade(incoming, 1.0f, [incoming] { incoming->interactable = true; });
  }
  if (outgoing) {
    outgoing->interactable = false;
    fade(outgoing, 0.0f, nullptr);
  }
}

}  // namespace ui
