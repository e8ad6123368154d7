/*
 * Shows a hint as ghost cards that fade in, glide to the destination and fade out. The ghosts are
 * children of HintHandler, placed relative to it, so one tween on the handler moves the whole run.
 * Show and ShowExtra set up the ghosts and call Move, while ShowExtraShuffle fades a single ghost
 * in place; each path ends in FadeCards and then DisableCards. Working is true from the start of a
 * hint until DisableCards. Tweens are registered under the ghost or the handler they serve, so
 * that a new hint can kill the old ones.
 */
#include "table/effects/Hint.h"

#include <memory>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace table {
namespace {

// Changes the alpha only and keeps the tint. Null is accepted because a fade may outlast its
// image.
void SetImageAlpha(engine::Image* img, float a) {
  if (img) img->SetColor(img->color.WithAlpha(a));
}

}  // namespace

engine::TweenManager& HintCard::Tweens() { return world().Tweens(); }

// May be called again to change the size; the two child images are made only once.
void HintCard::Build(engine::Vec2 size) {
  engine::GameObject& self = gameObject();
  self.rect().sizeDelta = size;
  if (!_frame) {
    engine::GameObject* f = self.CreateChild("Frame");
    f->rect().Stretch();
    // On stretched anchors sizeDelta is relative to the parent, so the frame is 2 x kFrameInset
    // smaller than the card. An inset of 5 would turn a width of 200 into 190.
    f->rect().sizeDelta = {-2 * kFrameInset, -2 * kFrameInset};
    _frame = &f->AddComponent<engine::Image>();
    _frame->color = engine::Color(1, 0.85f, 0.2f, 1);
    _frame->raycastTarget = false;
  }
  if (!_display) {
    // Created after the frame, so the picture is drawn over it.
    engine::GameObject* d = self.CreateChild("Display");
    d->rect().Stretch();
    _display = &d->AddComponent<engine::Image>();
    _display->raycastTarget = false;
  }
}

void HintCard::SetPosition(engine::Vec2 point) {
  gameObject().rect().anchoredPosition = point;
  world().MarkDirty();
}

void HintCard::SetDisplay(std::shared_ptr<engine::Sprite> picture) {
  if (_display) _display->SetSprite(std::move(picture));
}

void HintCard::SetTransparent() {
  SetImageAlpha(_display, 0);
  SetImageAlpha(_frame, 0);
}

// Both tweens made by Fade carry this target and property, so one call stops picture and border
// together.
void HintCard::KillTweens() {
  world().Tweens().KillTweens(this, engine::TweenProperty::Alpha);
}

float HintCard::Alpha() const { return _display ? _display->color.a : 0.0f; }

// Runs one tween for the picture and one for the border, each reading its image's own current
// alpha, so a fade can take over from an interrupted one without a jump.
void HintCard::Fade(float alpha, float duration, std::function<void()> onComplete) {
  engine::TweenManager& tweens = Tweens();
  // The tweens capture Refs rather than raw pointers, so they do nothing once an image is gone.
  engine::Ref<engine::Image> display(_display), frame(_frame);
  auto picture = tweens.To<float>([display] { return display ? display->color.a : 0.0f; },
                                  [display](float a) { SetImageAlpha(display.get(), a); }, alpha, duration);
  picture.SetTarget(this, engine::TweenProperty::Alpha);
  auto border = tweens.To<float>([frame] { return frame ? frame->color.a : 0.0f; },
                                 [frame](float a) { SetImageAlpha(frame.get(), a); }, alpha, duration);
  border.SetTarget(this, engine::TweenProperty::Alpha);
  // Both have the same length and start together, so the second to be updated ends last.
  if (onComplete) border.OnComplete(std::move(onComplete));
}

HintHandler& HintHandler::Create(engine::GameObject& parent, int count, engine::Vec2 cardSize) {
  engine::GameObject* obj = parent.CreateChild("HintHandler");
  obj->rect().sizeDelta = cardSize;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* g = obj->CreateChild("HintCard" + std::to_string(i));
    g->AddComponent<HintCard>().Build(cardSize);
  }
  // The handler is added after its ghosts because Collect normally runs once; ghosts created later
  // would not enter the list.
  return obj->AddComponent<HintHandler>();
}

engine::TweenManager& HintHandler::Tweens() { return world().Tweens(); }

void HintHandler::OnEnable() {
  if (!collected_) Collect();
}

// Gathers the ghosts in child order and hides them. The Show methods call it too, in case a hint
// is asked for before the handler was ever enabled.
void HintHandler::Collect() {
  collected_ = true;
  _hintCards.clear();
  for (auto& child : gameObject().Children())
    if (auto* c = child->GetComponent<HintCard>()) {
      _hintCards.push_back(c);
      child->SetActive(false);
    }
}

void HintHandler::OnDestroy() {
  // Stops the glide, whose target is the handler. The ghosts' fades have the ghosts as targets and
  // are guarded by their Refs.
  world().Tweens().KillTweens(this);
}

int HintHandler::ShownCount() const {
  int n = 0;
  for (auto* c : _hintCards)
    if (c->gameObject().ActiveSelf()) ++n;
  return n;
}

// Starts a hint for a run of cards. An empty list returns early and leaves a hint already showing
// untouched; cards beyond the number of ghosts are not shown.
void HintHandler::Show(const std::vector<HintCardInfo>& cards, engine::Vec2 startPosition,
                       engine::Vec2 destPosition) {
  if (!collected_) Collect();
  if (cards.empty()) {
    engine::Log::Warn("HintHandler: a hint with no cards");
    return;
  }
  if (cards.size() > _hintCards.size())
    engine::Log::Debug("HintHandler: " + std::to_string(cards.size()) + " cards to move, " +
                       std::to_string(_hintCards.size()) + " ghost cards shown");
  Working = true;
  // The step between the first two cards is used for the whole run. Cards at y -100 and -150 give
  // (0, -50), so ghost 2 sits at (0, -100) from the handler. A single card needs no step.
  engine::Vec2 offset = cards.size() > 1 ? cards[1].anchoredPosition - cards[0].anchoredPosition : engine::Vec2{};
  for (std::size_t i = 0; i < _hintCards.size(); ++i) {
    HintCard* g = _hintCards[i];
    // Old fades are killed before the alpha is reset, or they would keep writing their own values
    // over it.
    g->KillTweens();
    if (i < cards.size()) {
      g->SetTransparent();
      g->SetDisplay(cards[i].face);
      g->SetPosition(offset * static_cast<float>(i));
      g->gameObject().SetActive(true);
    } else {
      g->gameObject().SetActive(false);
    }
  }
  gameObject().rect().anchoredPosition = startPosition;
  Move(destPosition);
}

// Uses the first ghost only and hides the others, which may still be visible from an earlier run.
void HintHandler::ShowExtra(std::shared_ptr<engine::Sprite> back, engine::Vec2 startPosition, engine::Vec2 destPosition) {
  if (!collected_) Collect();
  if (_hintCards.empty()) {
    engine::Log::Warn("HintHandler: no ghost cards");
    return;
  }
  Working = true;
  for (std::size_t i = 0; i < _hintCards.size(); ++i) {
    HintCard* g = _hintCards[i];
    g->KillTweens();
    g->gameObject().SetActive(i == 0);
  }
  HintCard* g = _hintCards[0];
  g->SetTransparent();
  g->SetDisplay(std::move(back));
  g->SetPosition({0, 0});
  gameObject().rect().anchoredPosition = startPosition;
  Move(destPosition);
}

void HintHandler::ShowExtraShuffle(std::shared_ptr<engine::Sprite> back, engine::Vec2 position) {
  if (!collected_) Collect();
  if (_hintCards.empty()) {
    engine::Log::Warn("HintHandler: no ghost cards");
    return;
  }
  Working = true;
  // Move is not called on this path, so an earlier glide has to be killed here; it would go on
  // shifting the handler and end this hint too soon.
  motion_.Kill();
  for (std::size_t i = 0; i < _hintCards.size(); ++i) {
    _hintCards[i]->KillTweens();
    _hintCards[i]->gameObject().SetActive(i == 0);
  }
  HintCard* g = _hintCards[0];
  g->SetTransparent();
  g->SetDisplay(std::move(back));
  g->SetPosition({0, 0});
  gameObject().rect().anchoredPosition = position;
  engine::Ref<HintHandler> self(this);
  // The steps are chained by callbacks: fade in, fade out, then disable. Each checks the Ref
  // first, since the handler may be destroyed between them.
  g->Fade(kShowAlpha, kShuffleFadeInTime, [self] {
    if (self) self->FadeCards([self] {
      if (self) self->DisableCards();
    });
  });
}

// Fades the active ghosts in and glides the handler to dest. The glide is delayed by kFadeInTime,
// so a full hint lasts kFadeInTime + kMoveTime + kFadeOutTime.
void HintHandler::Move(engine::Vec2 dest) {
  motion_.Kill();
  for (auto* g : _hintCards)
    if (g->gameObject().ActiveSelf()) {
      // Removes any fade still running on the ghost, so that two tweens don't fight over one
      // alpha.
      g->KillTweens();
      g->Fade(kShowAlpha, kFadeInTime);
    }
  engine::TweenManager& tweens = Tweens();
  std::weak_ptr<engine::GameObject> weak = gameObject().WeakRef();
  engine::Ref<HintHandler> self(this);
  // The glide follows the fade-in on its own clock: fading the ghosts early (a board
  // move) must not keep the hint from ending.
  motion_ = tweens
                .To<engine::Vec2>([weak] { auto o = weak.lock(); return o ? o->rect().anchoredPosition : engine::Vec2{}; },
                                  [weak](engine::Vec2 v) {
                                    if (auto o = weak.lock(); o && !o->IsDestroyed()) {
                                      o->rect().anchoredPosition = v;
                                      o->world().MarkDirty();
                                    }
                                  },
                                  dest, kMoveTime)
                .SetDelay(kFadeInTime)
                .SetEase(engine::Ease::InOutSine)
                .SetTarget(this, engine::TweenProperty::AnchoredPosition)
                .OnComplete([self] {
                  if (self) self->FadeCards([self] {
                    if (self) self->DisableCards();
                  });
                });
}

void HintHandler::FadeCards(std::function<void()> onComplete) {
  std::vector<HintCard*> shown;
  for (auto* g : _hintCards)
    if (g->gameObject().ActiveSelf()) shown.push_back(g);
  // With nothing to fade the callback runs at once; otherwise DisableCards would not be reached
  // and Working would stay true.
  if (shown.empty()) {
    if (onComplete) onComplete();
    return;
  }
  // The fades share one counter, set to the full number before the first of them starts. With
  // three ghosts it goes 3, 2, 1, 0, and only the last to finish runs the callback.
  auto remaining = std::make_shared<int>(static_cast<int>(shown.size()));
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  for (auto* g : shown) {
    // Replaces a fade-in still in progress. The ghosts stay active at alpha 0, so the end of the
    // glide finds them again and can finish the hint.
    g->KillTweens();
    g->Fade(0.0f, kFadeOutTime, [remaining, done] {
      if (--*remaining == 0 && *done) (*done)();
    });
  }
}

// Ends the hint at whatever stage it is: the glide and the fades are killed along with hiding the
// ghosts, so nothing keeps running on hidden objects.
void HintHandler::DisableCards() {
  Working = false;
  motion_.Kill();
  for (auto* g : _hintCards) {
    g->KillTweens();
    g->gameObject().SetActive(false);
  }
}

}  // namespace table

