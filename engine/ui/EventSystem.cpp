/*
 * Turns pointer, key, text and gamepad events into handler calls on scene objects. Pointer events
 * act as they arrive: a hit test finds the object under the pointer, and hover, press, drag and
 * click handlers are found from it. Navigation keys and pad input only set held flags and queue
 * requests, which Update turns into submit, cancel and move calls on the selection. pointer_
 * carries the press from one event to the next, with weak references beside it because handlers
 * may destroy objects. Handlers can also disable the system in the middle of an event, so some
 * steps check again before going on.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The determinant is the factor by which the matrix scales area, and near zero it has no usable
// inverse. Scale 0.01 on both axes gives 1e-4 and is still tested; scale 0.00001 on both gives
// 1e-10 and counts as degenerate.
bool Degenerate(const Affine2D& m) { return std::fabs(m.a * m.d - m.b * m.c) < 1e-9f; }

// Walks parent before children and siblings in order, so hits are appended from back to front.
// RaycastAll relies on that when it reverses the list.
void CollectHits(GameObject* obj, Vec2 p, std::vector<GameObject*>& out) {
  if (!obj->ActiveInHierarchy() || obj->IsDestroyed()) return;
  bool hit = false;
  for (auto& c : obj->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    // A refusing filter leaves the function, which drops a hit already noted from an earlier
    // component and skips the children too. That is how one CanvasGroup or Mask closes its whole
    // subtree. Disabled filters were passed over above and have no say.
    if (auto* f = dynamic_cast<IRaycastFilter*>(c.get()); f && !f->IsRaycastLocationValid(p)) return;
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) hit = true;
  }
  if (hit) {
    // Something scaled to nothing (hidden by an animation) must not catch the pointer.
    Affine2D m = obj->LocalToWorld();
    if (!Degenerate(m) && obj->LocalRect().Contains(m.Inverse().Apply(p))) out.push_back(obj);
  }
  // Children are tested even when the object itself was missed, so a child that sticks out of its
  // parent's rectangle can still be hit.
  for (auto& ch : obj->Children()) CollectHits(ch.get(), p, out);
}

// Pointer handlers under an opacity group that is not interactable are skipped: the
// pointer is still stopped there (it was hit) but nothing below the group reacts.
template <class T>
GameObject* InteractiveHandler(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->Parent()) {
    GameObject* h = ExecuteEvents::GetEventHandler<T>(o);
    if (!h) return nullptr;
    if (CanvasGroup::AllowsInteraction(*h)) return h;
    // Continues from the parent of the refused handler. A handler above the group that forbids
    // interaction may still take the event.
    o = h;
  }
  return nullptr;
}

// Returns the handler that was chosen, or null when there is none; ProcessPress stores it as the
// owner of the press.
template <class T, class F>
GameObject* ExecuteInteractive(GameObject* obj, F&& f) {
  GameObject* h = InteractiveHandler<T>(obj);
  if (h) ExecuteEvents::Execute<T>(h, f);
  return h;
}

// Lists the object first and the root last. Null gives an empty chain, which is how
// UpdateHover(nullptr) comes to exit everything.
std::vector<GameObject*> Chain(GameObject* obj) {
  std::vector<GameObject*> chain;
  for (GameObject* o = obj; o; o = o->Parent()) chain.push_back(o);
  return chain;
}

}  // namespace

// Gives one move for each reported press, in the order reported, so two presses of the same axis
// within a frame become two moves.
std::vector<MoveDirection> ActionsNavigation::MovesPressed() const {
  std::vector<MoveDirection> out;
  for (const InputActions::AxisPress& p : actions_.AxisPresses(player_)) {
    if (p.axis == "UIHorizontal") out.push_back(p.direction > 0 ? MoveDirection::Right : MoveDirection::Left);
    if (p.axis == "UIVertical") out.push_back(p.direction > 0 ? MoveDirection::Up : MoveDirection::Down);
  }
  return out;
}

EventSystem* EventSystem::Current() {
  World* w = World::Current();
  return w ? ForWorld(*w) : nullptr;
}

namespace {
// Enabled event systems, oldest first: asked for every frame by focus outlines and
// buttons, so no walk of the scene tree.
std::vector<EventSystem*>& EnabledSystems() {
  // The list is shared by all worlds and holds raw pointers, so a system has to leave it before it
  // dies; OnDisable and the destructor both remove it.
  static std::vector<EventSystem*> all;
  return all;
}
}  // namespace

// The system enabled first in this world wins. One that is disabled and enabled again goes to the
// back of the list, so another system of the same world then takes precedence.
EventSystem* EventSystem::ForWorld(World& w) {
  for (EventSystem* es : EnabledSystems())
    if (&es->world() == &w && es->IsActiveAndEnabled()) return es;
  return nullptr;
}

EventSystem::~EventSystem() { std::erase(EnabledSystems(), this); }

// The topmost hit comes first. With A (child A1) and then B under the root, all hit, the walk
// collects A, A1, B and the result is B, A1, A.
std::vector<GameObject*> EventSystem::RaycastAll(Vec2 canvasPoint) const {
  std::vector<GameObject*> hits;
  CollectHits(&world().Root(), canvasPoint, hits);
  // Drawing order is front-to-back reversed: later siblings and deeper children on top.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

GameObject* EventSystem::RaycastTop(Vec2 canvasPoint) const {
  auto hits = RaycastAll(canvasPoint);
  return hits.empty() ? nullptr : hits.front();
}

// The selection is held weakly, so it does not keep an object alive. An object already marked
// destroyed reads as no selection even while something still owns it.
GameObject* EventSystem::CurrentSelectedGameObject() const {
  auto s = selected_.lock();
  return s && !s->IsDestroyed() ? s.get() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
  // OnDeselect and OnSelect handlers run while selecting_ is set, so a nested selection from them
  // is refused rather than interleaved with this one.
  if (selecting_) {
    Log::Warn("Attempting to select " + (obj ? obj->Name() : std::string("nothing")) +
              " while already selecting an object.");
    return;
  }
  if (obj && (obj->IsDestroyed() || &obj->world() != &world())) {
    Log::Warn("Cannot select " + obj->Name() + ": it is destroyed or in another world; selection cleared.");
    obj = nullptr;
  }
  GameObject* old = CurrentSelectedGameObject();
  // Selecting the current object again sends nothing. A destroyed selection already counts as null
  // here, so clearing it sends nothing either.
  if (old == obj) return;
  selecting_ = true;
  BaseEventData data;
  data.eventSystem = this;
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  // Switched between the two calls: OnDeselect still sees the old selection as current, OnSelect
  // already sees the new one.
  selected_ = obj ? obj->WeakRef() : std::weak_ptr<GameObject>{};
  if (obj) ExecuteEvents::Execute<ISelectHandler>(obj, [&](ISelectHandler& h) { h.OnSelect(data); });
  // Cleared before the notification, so listeners of OnSelectionChanged may select something else.
  // The argument is read afresh because OnSelect may have destroyed the object.
  selecting_ = false;
  OnSelectionChanged.Invoke(CurrentSelectedGameObject());
}

void EventSystem::OnEnable() {
  if (std::find(EnabledSystems().begin(), EnabledSystems().end(), this) == EnabledSystems().end())
    EnabledSystems().push_back(this);
  // Requests left from before the system was disabled are dropped, and a direction still held
  // counts as new in the next Update.
  heldDir_ = MoveDirection::None;
  pendingSubmit_ = pendingCancel_ = false;
  pendingMoves_.clear();
}

void EventSystem::OnDisable() {
  // Leaves the list before the release events go out, so a handler that asks for the current
  // system no longer gets this one.
  std::erase(EnabledSystems(), this);
  // A drag that began is always ended, so its receiver is never left waiting for a drop.
  ReleasePointer(true);
  heldDir_ = MoveDirection::None;
}

void EventSystem::OnReleaseAll() {
  if (IsActiveAndEnabled()) ReleasePointer(true);
  // Clears the held state without waiting for key-up events; a direction left set would keep
  // repeating in Update. This happens even when the system is disabled, unlike the pointer
  // release.
  keyLeft_ = keyRight_ = keyUp_ = keyDown_ = false;
  padLeft_ = padRight_ = padUp_ = padDown_ = false;
  stickX_ = stickY_ = 0;
  heldDir_ = MoveDirection::None;
}

// Ends a press without a click or a drop. With sendEvents false the pressed and dragged objects
// are not told, but hover exits still go out.
void EventSystem::ReleasePointer(bool sendEvents) {
  ValidatePointerObjects();
  if (!pointer_.pressed) {
    UpdateHover(nullptr);
    return;
  }
  if (sendEvents) {
    // Cleared before OnPointerUp, so the handler can see that no click will follow.
    pointer_.eligibleForClick = false;
    if (pointer_.pointerPress)
      ExecuteEvents::Execute<IPointerUpHandler>(pointer_.pointerPress,
                                                [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    if (pointer_.dragging && pointer_.pointerDrag)
      ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag,
                                              [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  }
  pointer_.pressed = pointer_.dragging = false;
  pointer_.pointerPress = pointer_.rawPointerPress = pointer_.pointerDrag = nullptr;
  UpdateHover(nullptr);
}

// Compares the old and new chains from object to root and notifies only the difference, exits from
// the inside out and enters from the outside in. Moving from one button to another in the same
// panel exits the first and enters the second, while the panel hears nothing. Objects destroyed
// since the last call get no exit.
void EventSystem::UpdateHover(GameObject* hit) {
  std::vector<GameObject*> oldChain;
  for (auto& w : hovered_)
    if (auto o = w.lock(); o && !o->IsDestroyed()) oldChain.push_back(o.get());
  std::vector<GameObject*> newChain = Chain(hit);
  if (oldChain == newChain) return;
  auto contains = [](const std::vector<GameObject*>& v, GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
  };
  for (GameObject* o : oldChain)
    if (!contains(newChain, o))
      ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  pointer_.pointerEnter = hit;
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!contains(oldChain, *it))
      ExecuteEvents::Execute<IPointerEnterHandler>(*it,
                                                   [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
  hovered_.clear();
  for (GameObject* o : newChain) hovered_.push_back(o->WeakRef());
}

void EventSystem::ValidatePointerObjects() {
  auto check = [](GameObject*& raw, const std::weak_ptr<GameObject>& ref) {
    auto o = ref.lock();
    // A raw pointer survives only if its weak reference still leads to the same live object.
    // Comparing addresses alone could mistake a new object, allocated where the old one was, for
    // the old one.
    if (!o || o.get() != raw || o->IsDestroyed()) raw = nullptr;
  };
  check(pointer_.pointerPress, pressRef_);
  check(pointer_.rawPointerPress, rawPressRef_);
  check(pointer_.pointerDrag, dragRef_);
  check(pointer_.pointerEnter, enterRef_);
}

// Has to run after an event has been processed: a pointer set during the event but not recorded
// here would be nulled by the next ValidatePointerObjects.
void EventSystem::RememberPointerObjects() {
  auto ref = [](GameObject* o) { return o ? o->WeakRef() : std::weak_ptr<GameObject>{}; };
  pressRef_ = ref(pointer_.pointerPress);
  rawPressRef_ = ref(pointer_.rawPointerPress);
  dragRef_ = ref(pointer_.pointerDrag);
  enterRef_ = ref(pointer_.pointerEnter);
  // The raycast result is only meaningful during the event that produced it.
}

void EventSystem::OnPointer(const PointerEvent& e) {
  // Only pointer 0 drives the UI; further fingers are ignored, so there is a single press at a
  // time.
  if (!IsActiveAndEnabled() || e.pointerId != 0) return;
  pointer_.eventSystem = this;
  pointer_.used = false;
  ValidatePointerObjects();
  switch (e.type) {
    case PointerEvent::Type::Down: ProcessPress(e.position); break;
    case PointerEvent::Type::Move: ProcessMove(e.position); break;
    case PointerEvent::Type::Up: ProcessRelease(e.position, false); break;
    case PointerEvent::Type::Cancel: ProcessRelease(e.position, true); break;
  }
  RememberPointerObjects();
}

void EventSystem::ProcessPress(Vec2 pos) {
  // Cancelled at the last known position, so the old press gets its up and end-drag calls, but no
  // click, before the new one starts.
  if (pointer_.pressed) ProcessRelease(pointer_.position, true);  // a lost release
  pointer_.delta = pos - pointer_.position;
  pointer_.position = pos;
  GameObject* hit = RaycastTop(pos);
  pointer_.pointerCurrentRaycast = hit;
  UpdateHover(hit);

  navigatingByKeys_ = false;
  pointer_.pressed = true;
  pointer_.pressPosition = pos;
  pointer_.eligibleForClick = true;
  pointer_.dragging = false;
  // The hover calls above saw the jump from the last position; the press handlers see no movement.
  pointer_.delta = {};
  pointer_.rawPointerPress = hit;
  // Pressing anything but the selection (or its selectable parent) lets the selection go.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != CurrentSelectedGameObject())
    SetSelectedGameObject(nullptr);
  // Deselecting runs handlers that may disable this system. The press has then already been
  // released and must not be delivered.
  if (!IsActiveAndEnabled()) return;
  GameObject* press =
      ExecuteInteractive<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
  // An object that only answers clicks still owns the press.
  if (!press) press = InteractiveHandler<IPointerClickHandler>(hit);
  // This may be an ancestor of the object that was hit. Pressing a label inside a button leaves
  // the label in rawPointerPress and the button here.
  pointer_.pointerPress = press;
  // Only a candidate for now; it hears nothing until ProcessMove sees the pointer pass the
  // threshold.
  pointer_.pointerDrag = InteractiveHandler<IDragHandler>(hit);
}

void EventSystem::ProcessMove(Vec2 pos) {
  pointer_.delta = pos - pointer_.position;
  pointer_.position = pos;
  GameObject* hit = RaycastTop(pos);
  pointer_.pointerCurrentRaycast = hit;
  UpdateHover(hit);
  if (!pointer_.pressed || !pointer_.pointerDrag) return;

  // Measured from where the press began, not from the last event, so slow movement adds up. With a
  // threshold of 10 and a press at x 100, a move to 106 does nothing and one to 111 starts the
  // drag.
  if (!pointer_.dragging && (pos - pointer_.pressPosition).Length() > dragThreshold) {
    pointer_.dragging = true;
    pointer_.eligibleForClick = false;
    GameObject* drag = pointer_.pointerDrag;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
    if (!IsActiveAndEnabled() || !pointer_.pressed) return;  // the handler closed input
    // The press ends where a drag begins: the pressed object lets go without a click.
    if (pointer_.pointerPress && pointer_.pointerPress != pointer_.pointerDrag) {
      GameObject* press = pointer_.pointerPress;
      // Cleared before the call, so ProcessRelease does not send a second OnPointerUp. An object
      // that is both pressed and dragged keeps the press and gets its up at the release.
      pointer_.pointerPress = nullptr;
      ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    }
  }
  if (pointer_.dragging && pointer_.pointerDrag)
    ExecuteEvents::Execute<IDragHandler>(pointer_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

// The order is up, click, drop, end drag. The drop receiver therefore runs while the drag is still
// marked as going on. A cancelled release skips click and drop but still sends up and end drag.
void EventSystem::ProcessRelease(Vec2 pos, bool cancelled) {
  pointer_.delta = pos - pointer_.position;
  pointer_.position = pos;
  GameObject* hit = RaycastTop(pos);
  pointer_.pointerCurrentRaycast = hit;
  if (!pointer_.pressed) {
    UpdateHover(cancelled ? nullptr : hit);
    return;
  }
  GameObject* press = pointer_.pointerPress;
  if (press)
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
  // Looked up again from what is under the pointer now. Pressing a button's label and releasing on
  // its icon both lead to the button and click it; releasing over another button does not.
  GameObject* clickTarget = InteractiveHandler<IPointerClickHandler>(hit);
  if (!cancelled && press && pointer_.eligibleForClick && clickTarget == press)
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
  if (!cancelled && pointer_.dragging && hit)
    ExecuteInteractive<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(pointer_); });
  if (pointer_.dragging && pointer_.pointerDrag)
    ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  pointer_.pressed = pointer_.dragging = pointer_.eligibleForClick = false;
  pointer_.pointerPress = pointer_.rawPointerPress = pointer_.pointerDrag = nullptr;
  // A touch leaves nothing hovered; a mouse keeps hovering what is under it.
  UpdateHover(cancelled ? nullptr : hit);
}

// True while any keyboard handler on the selection wants the keys. OnKey and OnText then route to
// it, and Update sends no moves.
bool EventSystem::KeyboardCaptured() const {
  GameObject* sel = CurrentSelectedGameObject();
  if (!sel) return false;
  bool captured = false;
  ExecuteEvents::Execute<IKeyboardHandler>(sel, [&](IKeyboardHandler& h) { captured |= h.WantsKeyboard(); });
  return captured;
}

void EventSystem::OnKey(const KeyEvent& e) {
  if (!IsActiveAndEnabled()) return;
  if (KeyboardCaptured()) {
    // Key repeats are passed on too, while key releases are not. None of these keys turns into
    // navigation.
    if (e.down) {
      GameObject* sel = CurrentSelectedGameObject();
      ExecuteEvents::Execute<IKeyboardHandler>(sel, [&](IKeyboardHandler& h) { h.OnKey(e); });
    }
    return;
  }
  if (e.down) navigatingByKeys_ = true;
  auto direction = [&](bool& held, MoveDirection dir) {
    // Repeated key-downs are ignored because Update times its own repeats. The queue is separate
    // from the held flag, so a tap that ends before the next frame is not lost.
    if (e.down && !e.repeat && !held) pendingMoves_.push_back(dir);
    held = e.down;
  };
  switch (e.key) {
    case Key::Left: direction(keyLeft_, MoveDirection::Left); break;
    case Key::Right: direction(keyRight_, MoveDirection::Right); break;
    case Key::Up: direction(keyUp_, MoveDirection::Up); break;
    case Key::Down: direction(keyDown_, MoveDirection::Down); break;
    case Key::Return:
    case Key::Space:
      // A flag, not a count: two presses between frames give one submit.
      if (e.down && !e.repeat) pendingSubmit_ = true;
      break;
    case Key::Escape:
      if (e.down && !e.repeat) pendingCancel_ = true;
      break;
    default: break;
  }
}

void EventSystem::OnText(const TextInputEvent& e) {
  if (!IsActiveAndEnabled() || !KeyboardCaptured()) return;
  GameObject* sel = CurrentSelectedGameObject();
  ExecuteEvents::Execute<IKeyboardHandler>(sel, [&](IKeyboardHandler& h) { h.OnTextInput(e); });
}

void EventSystem::OnGamepadButton(const GamepadButtonEvent& e) {
  if (!IsActiveAndEnabled() || e.player != 0) return;
  if (e.down) navigatingByKeys_ = true;
  // The pad has its own held flags, so letting go of the D-pad does not release an arrow key held
  // at the same time.
  auto direction = [&](bool& held, MoveDirection dir) {
    if (e.down && !held) pendingMoves_.push_back(dir);
    held = e.down;
  };
  switch (e.button) {
    case GamepadButton::DPadLeft: direction(padLeft_, MoveDirection::Left); break;
    case GamepadButton::DPadRight: direction(padRight_, MoveDirection::Right); break;
    case GamepadButton::DPadUp: direction(padUp_, MoveDirection::Up); break;
    case GamepadButton::DPadDown: direction(padDown_, MoveDirection::Down); break;
    case GamepadButton::A:
      if (e.down) pendingSubmit_ = true;
      break;
    case GamepadButton::B:
      if (e.down) pendingCancel_ = true;
      break;
    default: break;
  }
}

void EventSystem::OnGamepadAxis(const GamepadAxisEvent& e) {
  if (!IsActiveAndEnabled() || e.player != 0) return;
  // The stick keeps only its latest value and queues nothing; Update derives a direction from it
  // once per frame.
  if (e.axis == GamepadAxisEvent::Axis::LeftX) stickX_ = e.value;
  if (e.axis == GamepadAxisEvent::Axis::LeftY) stickY_ = -e.value;  // up is positive here
}

Vec2 EventSystem::RawAxes() const {
  if (navigation_) return {navigation_->Axis("UIHorizontal"), navigation_->Axis("UIVertical")};
  // Opposite directions cancel: left and right together give 1 - 1 = 0, and the stick then decides
  // that axis. A single held key or D-pad direction overrides the stick.
  float x = static_cast<float>((keyRight_ || padRight_) - (keyLeft_ || padLeft_));
  float y = static_cast<float>((keyUp_ || padUp_) - (keyDown_ || padDown_));
  if (x == 0) x = stickX_;
  if (y == 0) y = stickY_;
  return {x, y};
}

void EventSystem::SendMove(MoveDirection dir) {
  if (!IsActiveAndEnabled() || dir == MoveDirection::None) return;
  GameObject* sel = CurrentSelectedGameObject();
  if (!sel || !sel->ActiveInHierarchy()) {
    // With nothing usable selected, the move is spent on selecting the first object and no OnMove
    // is sent.
    if (firstSelectedGameObject && firstSelectedGameObject->ActiveInHierarchy())
      SetSelectedGameObject(firstSelectedGameObject);
    return;
  }
  AxisEventData data;
  data.eventSystem = this;
  data.moveDir = dir;
  switch (dir) {
    case MoveDirection::Left: data.moveVector = {-1, 0}; break;
    case MoveDirection::Right: data.moveVector = {1, 0}; break;
    case MoveDirection::Up: data.moveVector = {0, 1}; break;
    case MoveDirection::Down: data.moveVector = {0, -1}; break;
    default: break;
  }
  ExecuteEvents::ExecuteHierarchy<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(data); });
}

void EventSystem::SendSubmit() {
  if (!IsActiveAndEnabled()) return;
  BaseEventData data;
  data.eventSystem = this;
  ExecuteEvents::ExecuteHierarchy<ISubmitHandler>(CurrentSelectedGameObject(),
                                                  [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

void EventSystem::SendCancel() {
  if (!IsActiveAndEnabled()) return;
  BaseEventData data;
  data.eventSystem = this;
  auto cancel = [&](ICancelHandler& h) { h.OnCancel(data); };
  // The fallback is asked only when nobody took the cancel, so one press does not close two
  // things.
  if (ExecuteEvents::ExecuteHierarchy<ICancelHandler>(CurrentSelectedGameObject(), cancel)) return;
  // A tap lets the selection go, yet Escape must still close what is on top.
  if (const ICancelFallback* fallback = world().Resolve<ICancelFallback>())
    ExecuteEvents::ExecuteHierarchy<ICancelHandler>(fallback->CancelTarget(), cancel);
}

void EventSystem::Update() {
  // With an action source the bindings decide; the raw keys are only the fallback.
  bool submit = !navigation_ && pendingSubmit_, cancel = !navigation_ && pendingCancel_;
  // Cleared even when an action source is in charge, so an old key press cannot fire later if that
  // source goes away.
  pendingSubmit_ = pendingCancel_ = false;
  if (navigation_ && !KeyboardCaptured()) {
    submit = navigation_->ButtonDown("UISubmit");
    cancel = navigation_->ButtonDown("UICancel");
  }
  if (submit || cancel) navigatingByKeys_ = true;
  if (submit) SendSubmit();
  if (cancel) SendCancel();

  // Asked again because submit or cancel may have changed the selection, for example to a text
  // field that now wants the keys.
  const bool captured = KeyboardCaptured();
  std::vector<MoveDirection> pushed;
  if (!captured) pushed = navigation_ ? navigation_->MovesPressed() : pendingMoves_;
  // Emptied before any move is sent, and also while the keyboard is captured, so old presses do
  // not move the selection later.
  pendingMoves_.clear();
  Vec2 axes = captured ? Vec2{} : RawAxes();
  MoveDirection dir = MoveDirection::None;
  if (std::fabs(axes.x) >= axisDeadZone || std::fabs(axes.y) >= axisDeadZone) {
    // The stronger axis decides and a tie goes to horizontal. With a dead zone of 0.5, axes of
    // (0.6, -0.8) give Down.
    if (std::fabs(axes.x) >= std::fabs(axes.y))
      dir = axes.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else
      dir = axes.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    navigatingByKeys_ = true;
  }
  double now = world().Time().Seconds();
  if (!pushed.empty()) {
    // Counted from the events: a push let go before this frame still moves, and two
    // pushes move twice. What is still held repeats after the delay.
    navigatingByKeys_ = true;
    for (MoveDirection d : pushed) SendMove(d);
    // Records what is still held, so the next frame does not take it for a new direction and move
    // again at once. If the key is already up this is None.
    heldDir_ = dir;
    heldSince_ = now;
    nextRepeat_ = now + repeatDelay;
    return;
  }
  if (dir == MoveDirection::None) {
    heldDir_ = MoveDirection::None;
    return;
  }
  // A direction that was not queued, such as a stick push, arrives here: it moves at once and then
  // waits for repeatDelay.
  if (dir != heldDir_) {
    heldDir_ = dir;
    heldSince_ = now;
    nextRepeat_ = now + repeatDelay;
    SendMove(dir);
  } else if (now + 1e-9 >= nextRepeat_) {
    // Advances from the planned time rather than from now, so late frames do not slow the rate. At
    // 10 per second, a repeat due at 0.50 but sent at 0.52 is followed by one due at 0.60. A rate
    // of zero or less puts the next one 1e9 seconds away, so only the first repeat after the delay
    // is sent.
    nextRepeat_ += repeatRate > 0 ? 1.0 / repeatRate : 1e9;
    SendMove(dir);
  }
}

}  // namespace engine
