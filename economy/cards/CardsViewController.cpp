/*
 * Runs the tab switch of the cards screen and gives the tabs their catalogue and settings.
 * OnEnable, the tab buttons and the gallery all go through ShowView, which queues one tween
 * sequence: shrink the mask, hide the old tab, show the new one, grow the mask. _whileAnim blocks
 * a second switch until that sequence completes or is killed. _currentView changes only in the
 * middle of it, so until then the old tab still counts as current.
 */
#include "economy/cards/CardsViewController.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/ScreenNames.h"

namespace economy {

// Null members are allowed: the catalogue and settings are then looked up in the world on first
// use, and a fallback generator picks the mask shape.
void CardsViewController::Init(const Setup& setup) {
  uiController_ = setup.uiController;
  packs_ = setup.packsManager;
  settings_ = setup.gameSettings;
  random_ = setup.random;
}

PacksManager* CardsViewController::Packs() {
  // Only a found manager is remembered. If the world has none yet, the next call looks again.
  if (!packs_) packs_ = world().Resolve<PacksManager>();
  return packs_;
}

settings::GameSettings* CardsViewController::Settings() {
  if (!settings_) settings_ = world().Resolve<settings::GameSettings>();
  return settings_;
}

void CardsViewController::PrepareViews() {
  // Every tab starts hidden; the screen shows one when it becomes visible.
  for (ShopViewBase* view : _views) {
    view->Manager = this;
    // Hide also switches off the counter, which is not a child of the view's object and would
    // otherwise stay on screen.
    view->Hide();
    view->gameObject().SetActive(false);
  }
  prepared_ = true;
}

void CardsViewController::HandleBackButton() {
  if (uiController_) uiController_->ShowScreen(ui::ScreenNames::kMenu, ui::ShowCanvasMode::SingleAsync);
}

void CardsViewController::OnEnable() {
  if (_views.empty()) return;  // still being built
  if (!prepared_) PrepareViews();
  // The store is the truth: a choice made elsewhere shows here.
  if (settings::GameSettings* s = Settings()) {
    s->CardFaceIndex();
    s->CardBackIndex();
    s->BackgroundIndex();
  }
  // Coming back to the faces tab still re-reads its tiles: the calendar may have
  // awarded a pack since.
  if (_currentView && std::string(_currentView->Name()) == "CardFaceView" && !_whileAnim) {
    // ShowView would ignore this call because the tab is already current, so it is shown directly,
    // without the mask animation.
    _currentView->gameObject().SetActive(true);
    _currentView->Show();
    return;
  }
  // From another tab this plays the switch back to the faces; during a running switch ShowView
  // ignores it.
  ShowView("CardFaceView");
}

ShopViewBase* CardsViewController::Find(const std::string& name) const {
  for (ShopViewBase* view : _views)
    if (name == view->Name()) return view;
  return nullptr;
}

bool CardsViewController::ShowView(const std::string& name) {
  if (_whileAnim) return false;
  if (_currentView && name == _currentView->Name()) return false;
  ShopViewBase* next = Find(name);
  if (!next) {
    engine::Log::Error("Cards: no tab named " + name);
    return false;
  }
  engine::TweenManager& tweens = world().Tweens();
  engine::RectTransform* mask = _maskToAnim ? &_maskToAnim->rect() : nullptr;
  if (mask) {
    tweens.KillTweens(mask);
    // The shrink has to start from the fully open mask, wherever a killed tween left it.
    mask->localScale = {kMaskOpenScale, kMaskOpenScale};
    if (_maskImage && !_maskSprites.empty()) {
      engine::IRandom& random = random_ ? *random_ : fallbackRandom_;
      // The result is used as an index unchecked, so Range must leave out its upper bound: with
      // three shapes it gives 0, 1 or 2.
      const int pick = random.Range(0, static_cast<int>(_maskSprites.size()));
      _maskImage->SetSprite(_maskSprites[static_cast<std::size_t>(pick)]);
    }
  }
  sequence_.Kill();

  // Without a mask an empty tween of the same length stands in, so the callbacks keep their
  // timing: 1 second for a switch, 0.5 for the first opening.
  auto scaleTo = [&tweens, mask](float s) {
    if (!mask)
      return tweens.Float(0, 1, kMaskSeconds, [](float) {});
    return tweens.To<engine::Vec2>([mask] { return mask->localScale; },
                                   [mask](engine::Vec2 v) { mask->localScale = v; }, {s, s}, kMaskSeconds)
        .SetTarget(mask, engine::TweenProperty::Scale);
  };

  // Set only after the old sequence was killed, since that one's OnKill may clear the flag.
  _whileAnim = true;
  engine::SequenceHandle seq = tweens.Sequence();
  if (ShopViewBase* current = _currentView) {
    // The callback runs half a second later, when the old view may be gone, so it is held by a Ref
    // and tested.
    engine::Ref<ShopViewBase> view(current);
    seq.Append(scaleTo(0)).AppendCallback([view] {
      if (!view) return;
      view->Hide();
      view->gameObject().SetActive(false);
    });
  }
  seq.AppendCallback([this, next] {
    _currentView = next;
    MarkTab(next);
    next->gameObject().SetActive(true);
    next->Show();
  });
  seq.Append(scaleTo(kMaskOpenScale));
  // Both endings clear the flag; if a killed sequence left it set, ShowView would refuse every
  // later switch.
  seq.OnComplete([this] { _whileAnim = false; }).OnKill([this] { _whileAnim = false; });
  sequence_ = seq;
  return true;
}

void CardsViewController::Refresh() {
  // The cast of a null pointer is null, so nothing happens before the first tab is shown.
  if (auto* tab = dynamic_cast<CardsProductView*>(_currentView)) tab->Refresh();
}

void CardsViewController::MarkTab(const ShopViewBase* view) {
  for (std::size_t i = 0; i < _views.size() && i < _tabButtons.size(); ++i) {
    engine::GameObject* button = _tabButtons[i];
    if (!button) continue;
    if (auto* img = button->GetComponent<engine::Image>())
      img->color = _views[i] == view ? engine::Color{0.16f, 0.62f, 0.38f, 1} : engine::Color{0.24f, 0.33f, 0.46f, 1};
  }
}

void CardsViewController::ShowGalleryPage(const std::string& page) {
  if (page == "Backs") HandleCardBackButton();
  if (page == "Backgrounds") HandleCardBackgroundButton();
}

// Prefers the chosen tile of the open tab, then the first tab button; null when there are no
// buttons.
engine::GameObject* CardsViewController::FirstSelected() const {
  if (auto* tab = dynamic_cast<CardsProductView*>(_currentView))
    if (CardProduct* chosen = tab->Choosed())
      if (chosen->gameObject().ActiveSelf()) return &chosen->gameObject();
  return _tabButtons.empty() ? nullptr : _tabButtons.front();
}

}  // namespace economy
