/*
 * Shows and hides a canvas by starting its elements' animations and waiting until those still
 * active reach Idle or Hidden. Show and Hide follow one order: set the flags, raise the start
 * event, close the gate, animate, clear the flag, open the gate, raise the end event. A listener
 * may destroy the canvas, so both routines watch alive_ through a weak pointer and quit once it
 * has expired. The same code passes cancel input to a screen's OnBack and loops the scrolling
 * backdrop with a tween.
 */
#include "ui/framework/UICanvas.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "ui/framework/InputGate.h"
#include "ui/framework/UIElement.h"

namespace ui {
namespace {

using Started = std::vector<engine::Ref<UIElement>>;

// Done when every element started by this transition and still active has reached the
// state. Elements deactivated meanwhile (their routines stop) and elements that were
// inactive at the start never block it.
bool AllReached(const Started& started, UIElement::State state) {
  for (const auto& ref : started) {
    UIElement* e = ref.get();
    if (e && e->gameObject().ActiveInHierarchy() && e->ElementState() != state) return false;
  }
  return true;
}

// Clears a flag when the routine ends or is stopped.
struct FlagScope {
  // The routine can outlive its canvas, and flag points into the canvas, so it is written only
  // while alive_ still exists.
  std::weak_ptr<bool> alive;
  bool* flag;
  ~FlagScope() {
    if (!alive.expired()) *flag = false;
  }
};

}  // namespace

UICanvas::~UICanvas() = default;

void UICanvas::SetCanvasName(std::string name) {
  name_ = std::move(name);
  hash_ = HashName(name_);
}

std::size_t UICanvas::HashName(std::string_view name) { return std::hash<std::string_view>{}(name); }

std::vector<UIAttachedCanvas*> UICanvas::AttachedCanvases() const {
  std::vector<UIAttachedCanvas*> out;
  out.reserve(attached_.size());
  for (const auto& r : attached_)
    if (UIAttachedCanvas* a = r.get()) out.push_back(a);
  return out;
}

void UICanvas::AddAttachedCanvas(UIAttachedCanvas& canvas) {
  // An attached canvas is itself a UICanvas, so it could be handed to itself; that and a repeated
  // entry are ignored.
  if (&canvas == static_cast<UICanvas*>(this) || Lists(&canvas)) return;
  attached_.emplace_back(&canvas);
}

bool UICanvas::Lists(const UIAttachedCanvas* canvas) const {
  if (!canvas) return false;
  return std::any_of(attached_.begin(), attached_.end(), [&](const auto& r) { return r.get() == canvas; });
}

bool UICanvas::IsUp() const { return gameObject().ActiveSelf() && !outgoing_; }

void UICanvas::CollectElements() {
  collected_ = true;
  elements_.clear();
  std::vector<UIElement*> found;
  // With RootsOnly, elements on the canvas's own object or deeper than its direct children are not
  // found.
  if (RootsOnly) {
    for (const auto& child : gameObject().Children())
      for (const auto& c : child->Components())
        if (auto* e = dynamic_cast<UIElement*>(c.get())) found.push_back(e);
  } else {
    gameObject().GetComponentsInChildren<UIElement>(found, true);
  }
  // Only logged: the elements are still collected, with a null MasterCanvas.
  if (!MasterCanvas) engine::Log::Error("Master Canvas is not specified!");
  for (UIElement* e : found) {
    e->MasterCanvas = MasterCanvas;
    elements_.emplace_back(e);
  }
}

const std::vector<UIElement*>& UICanvas::Elements() {
  if (!collected_) CollectElements();
  // The returned vector is one shared buffer rebuilt on each call, so a reference from an earlier
  // call sees its contents replaced.
  elementView_.clear();
  for (const auto& r : elements_)
    if (UIElement* e = r.get()) elementView_.push_back(e);
  return elementView_;
}

engine::GameObject* UICanvas::RememberedFocus() const {
  auto f = focus_.lock();
  return f && !f->IsDestroyed() && f->ActiveInHierarchy() && f->IsDescendantOf(&gameObject()) ? f.get() : nullptr;
}

// The active elements, each told to start its animation; inactive ones are left out.
std::vector<engine::Ref<UIElement>> UICanvas::StartElements(void (UIElement::*start)()) {
  // Held as Refs because the list lives across frames; an element destroyed meanwhile reads as
  // null and no longer blocks the transition.
  std::vector<engine::Ref<UIElement>> started;
  for (UIElement* e : Elements()) {
    if (!e->gameObject().ActiveInHierarchy()) continue;
    started.emplace_back(e);
    (e->*start)();
  }
  return started;
}

engine::Routine UICanvas::Show() {
  focus_.reset();
  std::weak_ptr<bool> alive = alive_;
  engine::World& world = this->world();
  showing_ = true;
  hiding_ = false;
  outgoing_ = false;
  FlagScope scope{alive, &showing_};
  OnInAnimationStart.Invoke();
  if (alive.expired()) co_return;
  GateHold hold(world);
  Started started = StartElements(&UIElement::StartAnimateIn);
  // AllReached is true for an empty list, so this wait makes even a canvas without active elements
  // hold the gate until the next frame.
  co_await engine::NextFrame();
  co_await engine::WaitUntil([&] { return alive.expired() || AllReached(started, UIElement::State::Idle); });
  if (alive.expired()) co_return;
  // Both flags change before the end event, so its listeners find IsShown() true unless something
  // else has started a hide.
  showing_ = false;
  shownOnce_ = true;
  hold.Release();
  OnInAnimationEnd.Invoke();
}

engine::Routine UICanvas::Hide() {
  std::weak_ptr<bool> alive = alive_;
  engine::World& world = this->world();
  hiding_ = true;
  showing_ = false;
  // Stays true after the hide ends or is stopped; only Show clears it, which is how the check at
  // the end notices a new show.
  outgoing_ = true;
  FlagScope scope{alive, &hiding_};
  OnOutAnimationStart.Invoke();
  if (alive.expired()) co_return;
  GateHold hold(world);
  Started started = StartElements(&UIElement::StartAnimateOut);
  co_await engine::NextFrame();
  co_await engine::WaitUntil([&] { return alive.expired() || AllReached(started, UIElement::State::Hidden); });
  if (alive.expired()) co_return;
  hiding_ = false;
  hold.Release();
  OnOutAnimationEnd.Invoke();
  if (alive.expired()) co_return;
  // A show started from a listener of the end notification keeps the canvas up.
  if (outgoing_) gameObject().SetActive(false);
}

// alive_ is the only owner, so this reset expires the weak pointers held by suspended Show and
// Hide routines, and they end without touching the canvas.
void UICanvas::OnDestroy() { alive_.reset(); }

void UIViewControllerBase::OnCancel(engine::BaseEventData& /*e*/) {
  // Same gate as a click: not during a transition or while the game holds input.
  UICanvas* canvas = Canvas();
  // IsShown() is false while the canvas is showing or hiding, so OnBack cannot interrupt its own
  // transition.
  if (!canvas || !canvas->IsShown() || !engine::InputSystem::AllowInput()) return;
  OnBack();
}

void ScrollingBackground::OnEnable() {
  // Not before its layer has taken it: the screen may still be under construction.
  if (!MasterCanvas) return;
  // Taken once, since on later activations the position is wherever the last glide stopped.
  if (!captured_) {
    captured_ = true;
    initial_ = rect().anchoredPosition;
  }
  rect().anchoredPosition = initial_;
  // A zero or negative duration leaves the backdrop still at its initial position.
  if (_duration <= 0) return;
  engine::GameObject* obj = &gameObject();
  // From (0, 0) to an _endPosition of (200, 0) over 10 s, x is 100 after 5 s and jumps back to 0
  // after 10 s.
  world()
      .Tweens()
      .To<engine::Vec2>([obj] { return obj->rect().anchoredPosition; },
                        [obj](engine::Vec2 v) {
                          obj->rect().anchoredPosition = v;
                          obj->world().MarkDirty();
                        },
                        _endPosition, _duration)
      .From(initial_)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(obj, engine::TweenProperty::AnchoredPosition);
}

void ScrollingBackground::OnDisable() {
  // The tween loops without end, so it has to be killed here to stop.
  world().Tweens().KillTweens(&gameObject(), engine::TweenProperty::AnchoredPosition);
}

void ScrollingBackground::OnDestroy() {
  // The tween's callbacks hold a plain pointer to the object, so it is killed before the object
  // goes.
  ScrollingBackground::OnDisable();
  UIAttachedCanvas::OnDestroy();
}

}  // namespace ui
