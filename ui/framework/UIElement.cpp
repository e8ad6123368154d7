/*
 * Moves an element in, out and while idle by handing tweens to the world's TweenManager and
 * waiting for them in routines. AnimateIn and AnimateOut first clear earlier routines and tweens,
 * make sure the initial pose is captured, then start the enabled tweens together and wait for the
 * longest. The resting end of each pose tween comes from that capture, so it has to happen before
 * anything displaces the element. Deactivation stops the routines, so OnDisable settles the state
 * they would have set.
 */
#include "ui/framework/UIElement.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/framework/UIConditionalInitialTransform.h"

namespace ui {
namespace {

using engine::TweenProperty;
using engine::Vec2;
using engine::Vec3;

// Signed difference in (-180, 180], so a rotation turns the short way round.
float ShortestDelta(float from, float to) {
  // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which
  // becomes -20. Exactly -180 turns into 180.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

engine::CanvasGroup& GroupOf(engine::GameObject& obj) {
  if (auto* g = obj.GetComponent<engine::CanvasGroup>()) return *g;
  return obj.AddComponent<engine::CanvasGroup>();
}

}  // namespace

float AnimationsSet::TotalTime() const {
  // The kinds run side by side, so the longest decides. A slide of 0.5 s after a 0.2 s delay with
  // a 0.6 s fade gives 0.7 s; a disabled kind counts as 0.
  return std::max({BaseAnimationSlide.TotalTime(), BaseAnimationRotate.TotalTime(),
                   BaseAnimationScale.TotalTime(), BaseAnimationFade.TotalTime()});
}

// Starts the tweens and returns without waiting; the caller waits for the returned seconds. Each
// tween is tagged with the game object, which is how KillPoseTweens finds it later.
float AnimationsSet::Animate(UIElement& e, AnimationDirection direction) const {
  const bool in = direction == AnimationDirection::In;
  engine::TweenManager& tweens = e.world().Tweens();
  engine::GameObject* obj = &e.gameObject();
  UIElement* el = &e;

  if (const auto& a = BaseAnimationSlide; a.Enabled) {
    Vec2 shown = e.InitialAnchoredPosition();
    Vec2 hidden = shown + a.HiddenElementOffset;
    Vec2 from = in ? hidden : shown, to = in ? shown : hidden;
    // The start value is written now because the tween may have a delay, during which the element
    // would otherwise sit in its old pose. An exit that interrupts an entrance therefore starts
    // from the full resting pose, not from where the entrance had got to.
    e.SetAnchoredPosition(from);
    tweens.To<Vec2>([obj] { return obj->rect().anchoredPosition; }, [el](Vec2 v) { el->SetAnchoredPosition(v); },
                    to, a.Duration)
        .From(from)
        .SetDelay(a.Delay)
        .SetEase(a.Easing)
        .SetTarget(obj, TweenProperty::AnchoredPosition);
  }
  if (const auto& a = BaseAnimationRotate; a.Enabled) {
    float shown = e.InitialRotation().z;
    float hidden = shown + a.HiddenElementOffset.z;
    float from = in ? hidden : shown, target = in ? shown : hidden;
    // The end angle may lie outside the usual range: from 350 to a target of 10 the tween runs to
    // 370, and OnComplete then stores the plain 10. An offset of 360 gives a difference of 0, so
    // nothing is seen to turn.
    float to = from + ShortestDelta(from, target);
    e.SetRotation(from);
    tweens.To<float>([obj] { return obj->rect().localRotation; }, [el](float v) { el->SetRotation(v); }, to,
                     a.Duration)
        .From(from)
        .SetDelay(a.Delay)
        .SetEase(a.Easing)
        .SetTarget(obj, TweenProperty::LocalRotation)
        .OnComplete([el, target] { el->SetRotation(target); });
  }
  if (const auto& a = BaseAnimationScale; a.Enabled) {
    Vec2 shown = e.InitialScale().XY();
    // Unlike the slide and rotate offsets, this is the hidden scale itself and is not combined
    // with the initial one.
    Vec2 hidden = a.HiddenScale.XY();
    Vec2 from = in ? hidden : shown, to = in ? shown : hidden;
    e.SetScale(from);
    tweens.To<Vec2>([obj] { return obj->rect().localScale; }, [el](Vec2 v) { el->SetScale(v); }, to, a.Duration)
        .From(from)
        .SetDelay(a.Delay)
        .SetEase(a.Easing)
        .SetTarget(obj, TweenProperty::Scale);
  }
  if (const auto& a = BaseAnimationFade; a.Enabled) {
    engine::CanvasGroup* group = &GroupOf(*obj);
    // The shown end is fixed at 1 and not captured like the pose, so a fade in finishes fully
    // opaque whatever alpha the group had before.
    float from = in ? a.HiddenFade : 1.0f, to = in ? 1.0f : a.HiddenFade;
    group->SetAlpha(from);
    tweens.To<float>([group] { return group->alpha; }, [group](float v) { group->SetAlpha(v); }, to, a.Duration)
        .From(from)
        .SetDelay(a.Delay)
        .SetEase(a.Easing)
        .SetTarget(obj, TweenProperty::Alpha);
  }
  return TotalTime();
}

// MasterCanvas is left out too, so a copy has no layer until one is assigned.
UIElement::UIElement(const UIElement& o)
    : engine::Component(),
      EnableAnimationsIn(o.EnableAnimationsIn),
      AnimationsIn(o.AnimationsIn),
      EnableAnimationsOut(o.EnableAnimationsOut),
      AnimationsOut(o.AnimationsOut),
      IdleAnimation(o.IdleAnimation),
      IdlePunchScale(o.IdlePunchScale),
      IdlePulsing(o.IdlePulsing) {}

// The tweens write through these setters and not straight to the rect, so the world is marked
// dirty at every step.
void UIElement::SetAnchoredPosition(Vec2 p) {
  rect().anchoredPosition = p;
  world().MarkDirty();
}
void UIElement::SetRotation(float degrees) {
  rect().localRotation = degrees;
  world().MarkDirty();
}
void UIElement::SetScale(Vec2 s) {
  rect().localScale = s;
  world().MarkDirty();
}

// The first conditional component that accepts the canvas size wins, in component order, and its
// pose is applied at once with the rotation set to 0. Without a match the current rect is taken as
// it stands, so calling this in the middle of a tween would make a half-way pose the resting one.
void UIElement::CaptureInitialPose() {
  captured_ = true;
  const Vec2 screen = world().CanvasSize();
  for (const auto& c : gameObject().Components()) {
    auto* cond = dynamic_cast<const UIConditionalInitialTransform*>(c.get());
    if (!cond || !cond->AppliesTo(screen)) continue;
    initialPosition_ = cond->InitialAnchoredPosition;
    initialRotation_ = Vec3{};
    initialScale_ = cond->InitialScale;
    SetAnchoredPosition(initialPosition_);
    SetRotation(0);
    SetScale(initialScale_.XY());
    return;
  }
  initialPosition_ = rect().anchoredPosition;
  initialRotation_ = Vec3{0, 0, rect().localRotation};
  initialScale_ = Vec3{rect().localScale, 1};
}

Vec2 UIElement::InitialAnchoredPosition() {
  EnsureInitialPose();
  return initialPosition_;
}
Vec3 UIElement::InitialRotation() {
  EnsureInitialPose();
  return initialRotation_;
}
Vec3 UIElement::InitialScale() {
  EnsureInitialPose();
  return initialScale_;
}

void UIElement::Own(engine::Routine routine) {
  // An inactive element runs no routines (they stop when it is deactivated).
  if (!gameObject().ActiveInHierarchy()) return;
  std::erase_if(routines_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  // Start runs the routine up to its first wait, and the handle is stored only afterwards. The
  // StopRoutines at the top of AnimateIn and AnimateOut therefore cannot stop the very routine
  // that calls it.
  engine::RoutineHandle h = world().Routines().Start(std::move(routine));
  if (h.IsRunning()) routines_.push_back(h);
}

void UIElement::StopRoutines() {
  // The list is emptied before the first Stop, so code that runs during a stop cannot change the
  // vector being walked.
  auto handles = std::move(routines_);
  routines_.clear();
  for (auto& h : handles) h.Stop();
}

void UIElement::KillPoseTweens() {
  world().Tweens().KillTweens(TweenTarget());
}

engine::Routine UIElement::AnimateIn() {
  StopRoutines();
  KillPoseTweens();
  // The idle tween has just been killed; if the flag stayed set, StartIdleAnimation would return
  // early and the element would never idle again.
  animatingIdle_ = false;
  EnsureInitialPose();
  if (EnableAnimationsIn) {
    state_ = State::AnimatingIn;
    float t = AnimationsIn.Animate(*this, AnimationDirection::In);
    co_await engine::WaitSeconds(t);
  }
  // Reached without a wait when EnableAnimationsIn is false. The state becomes Idle even if no
  // idle motion is configured.
  StartIdleAnimation();
}

engine::Routine UIElement::AnimateOut() {
  // Has to run while state_ is still Idle, the only state in which it restores position and scale.
  StopIdleAnimation();
  StopRoutines();
  KillPoseTweens();
  EnsureInitialPose();
  if (EnableAnimationsOut) {
    state_ = State::AnimatingOut;
    float t = AnimationsOut.Animate(*this, AnimationDirection::Out);
    co_await engine::WaitSeconds(t);
  }
  state_ = State::Hidden;
}

void UIElement::StartAnimateIn() { Own(AnimateIn()); }
void UIElement::StartAnimateOut() { Own(AnimateOut()); }

void UIElement::StartIdleAnimation() {
  state_ = State::Idle;
  // The flag keeps a second endless tween from being stacked on a running one.
  if (!gameObject().ActiveInHierarchy() || IdleAnimation == IdleAnimationType::None || animatingIdle_) return;
  animatingIdle_ = true;
  EnsureInitialPose();
  engine::TweenManager& tweens = world().Tweens();
  engine::GameObject* obj = &gameObject();
  UIElement* el = this;
  auto get = [obj] { return obj->rect().localScale; };
  auto set = [el](Vec2 v) { el->SetScale(v); };
  if (IdleAnimation == IdleAnimationType::Pulsing) {
    const auto& p = IdlePulsing;
    // Each leg takes half the duration: with the defaults, 0.15 s to scale 1.1 and 0.15 s back.
    // MaxScale is an absolute target, so an element resting at scale 2 would move towards 1.1.
    tweens.To<Vec2>(get, set, Vec2{p.MaxScale, p.MaxScale}, p.Duration * 0.5f)
        .SetEase(p.Ease)
        .SetDelay(p.Delay)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(obj, TweenProperty::Scale);
  } else {
    const auto& p = IdlePunchScale;
    tweens.Punch<Vec2>(get, set, Vec2{p.Power, p.Power}, p.Duration, p.Vibrato, p.Elasticy)
        .SetEase(p.Ease)
        .SetDelay(p.Delay)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(obj, TweenProperty::Scale);
  }
}

void UIElement::StopIdleAnimation() {
  // Only tweens: idling runs no routine, and a click routine calls this on itself.
  if (IdleAnimation != IdleAnimationType::None && state_ == State::Idle) {
    // Killing the tween leaves the scale wherever the pulse or punch had got to, so the captured
    // value is written back.
    KillPoseTweens();
    EnsureInitialPose();
    SetAnchoredPosition(initialPosition_);
    SetScale(initialScale_.XY());
  }
  animatingIdle_ = false;
}

void UIElement::OnDisable() {
  StopRoutines();
  // Its routine cannot finish now: count the animation as done, so the element cannot
  // hold its canvas's transition open if it is switched on again before that ends.
  if (state_ == State::AnimatingIn) state_ = State::Idle;
  // The tweens of the interrupted transition are not killed here; the next AnimateIn, AnimateOut
  // or OnDestroy does that.
  if (state_ == State::AnimatingOut) state_ = State::Hidden;
  // An endless idle tween would otherwise run on while hidden and stack on the next one.
  if (animatingIdle_) StopIdleAnimation();
}

// The tweens hold raw pointers to this element, its object and its CanvasGroup, so they must end
// before those are gone.
void UIElement::OnDestroy() {
  StopRoutines();
  KillPoseTweens();
}

}  // namespace ui
