#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSink.h"
#include "engine/scene/GameObject.h"

namespace engine {

class EventSystem;

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
  void Use() { used = true; }
};

// One pointer's state as the handlers see it. Positions in canvas units (y up).
struct PointerEventData : BaseEventData {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;           // since the previous pointer event
  Vec2 pressPosition;   // where the current press began
  GameObject* pointerEnter = nullptr;          // front-most object under the pointer
  GameObject* pointerCurrentRaycast = nullptr; // same, as of this event
  GameObject* pointerPress = nullptr;          // the object that took the press (down/up/click)
  GameObject* rawPointerPress = nullptr;       // the object hit by the press, handler or not
  GameObject* pointerDrag = nullptr;           // the object that receives drag events
  bool dragging = false;
  bool eligibleForClick = false;
  bool pressed = false;
};

enum class MoveDirection { None, Left, Up, Right, Down };

struct AxisEventData : BaseEventData {
  MoveDirection moveDir = MoveDirection::None;
  Vec2 moveVector;
};

// Handler interfaces: a component implements the ones it answers. Pointer events go to
// the nearest object, from the hit one up through its ancestors, that has an enabled
// component implementing the interface.
struct IEventHandler {
  virtual ~IEventHandler() = default;
};
struct IPointerEnterHandler : virtual IEventHandler { virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler : virtual IEventHandler { virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler : virtual IEventHandler { virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler : virtual IEventHandler { virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler : virtual IEventHandler { virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IBeginDragHandler : virtual IEventHandler { virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler : virtual IEventHandler { virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler : virtual IEventHandler { virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IDropHandler : virtual IEventHandler { virtual void OnDrop(PointerEventData& e) = 0; };
struct ISelectHandler : virtual IEventHandler { virtual void OnSelect(BaseEventData& e) = 0; };
struct IDeselectHandler : virtual IEventHandler { virtual void OnDeselect(BaseEventData& e) = 0; };
struct ISubmitHandler : virtual IEventHandler { virtual void OnSubmit(BaseEventData& e) = 0; };
struct ICancelHandler : virtual IEventHandler { virtual void OnCancel(BaseEventData& e) = 0; };
struct IMoveHandler : virtual IEventHandler { virtual void OnMove(AxisEventData& e) = 0; };
// Keyboard and text for the selected object (the text input field). While it answers
// WantsKeyboard() true, keys do not drive navigation.
struct IKeyboardHandler : virtual IEventHandler {
  virtual bool WantsKeyboard() const = 0;
  virtual void OnKey(const KeyEvent& e) = 0;
  virtual void OnTextInput(const TextInputEvent& e) = 0;
};

// Anything that can stop a hit: graphics with raycastTarget, opacity groups, masks.
struct IRaycastFilter {
  virtual ~IRaycastFilter() = default;
  // Whether the point (canvas units) may hit this object (or, for a filter on an
  // ancestor, anything below it).
  virtual bool IsRaycastLocationValid(Vec2 canvasPoint) const = 0;
};

namespace ExecuteEvents {
// Runs f on every enabled handler of type T on obj; false when there is none.
template <class T, class F>
bool Execute(GameObject* obj, F&& f) {
  if (!obj || obj->IsDestroyed() || !obj->ActiveInHierarchy()) return false;
  std::vector<T*> handlers;
  for (auto& c : obj->Components())
    if (auto* h = dynamic_cast<T*>(c.get()); h && c->IsActiveAndEnabled()) handlers.push_back(h);
  for (T* h : handlers) f(*h);
  return !handlers.empty();
}
// The nearest object from obj upward that handles T, or null.
template <class T>
GameObject* GetEventHandler(GameObject* obj) {
  for (GameObject* o = obj; o; o = o->Parent()) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
    for (auto& c : o->Components())
      if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) return o;
  }
  return nullptr;
}
// Runs on the nearest handler upward; returns the object that handled it.
template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* obj, F&& f) {
  GameObject* target = GetEventHandler<T>(obj);
  if (target) Execute<T>(target, f);
  return target;
}
}  // namespace ExecuteEvents

// Source of the navigation actions: the named actions "UIHorizontal", "UIVertical"
// (positive right and up), "UISubmit" and "UICancel".
class INavigationSource {
 public:
  virtual ~INavigationSource() = default;
  virtual float Axis(std::string_view name) const = 0;
  virtual bool ButtonDown(std::string_view name) const = 0;
  // The direction pushes since the previous frame, in order, those already let go
  // included; a source that knows only the held state has none.
  virtual std::vector<MoveDirection> MovesPressed() const { return {}; }
};

// The named actions of one player as a navigation source.
class ActionsNavigation : public INavigationSource {
 public:
  explicit ActionsNavigation(const InputActions& actions, int player = 0) : actions_(actions), player_(player) {}
  float Axis(std::string_view name) const override { return actions_.Axis(name, player_); }
  bool ButtonDown(std::string_view name) const override { return actions_.ButtonDown(name, player_); }
  std::vector<MoveDirection> MovesPressed() const override;

 private:
  const InputActions& actions_;
  int player_;
};

// Where cancel goes when the selection does not take it (nothing is selected after a
// tap, say): the screen framework registers one in the world and names its top screen.
class ICancelFallback {
 public:
  virtual ~ICancelFallback() = default;
  virtual GameObject* CancelTarget() const = 0;
};

// Routes pointer input to the objects under the pointer and navigation input to the
// current selection. One per world slot. Disabled (SetEnabled(false)) it delivers nothing.
// Each push of a direction moves the selection once, even when it was let go again
// before the frame; a held direction repeats.
class EventSystem : public Component, public IInputSink {
 public:
  static constexpr const char* kTypeName = "EventSystem";
  EventSystem() = default;
  ~EventSystem() override;

  float dragThreshold = 10.0f;       // canvas units from the press before a drag begins
  float repeatDelay = 0.5f;          // seconds a held direction waits before repeating
  float repeatRate = 10.0f;          // repeats per second after that
  float axisDeadZone = 0.5f;
  GameObject* firstSelectedGameObject = nullptr;  // picked by the first move with no selection

  // The first enabled event system of the current world.
  static EventSystem* Current();
  static EventSystem* ForWorld(World& w);

  void SetNavigationSource(const INavigationSource* source) { navigation_ = source; }

  // Everything under the point that can be hit, front-most first.
  std::vector<GameObject*> RaycastAll(Vec2 canvasPoint) const;
  GameObject* RaycastTop(Vec2 canvasPoint) const;

  // Whether the player's last input was navigation (keys or a gamepad) rather than a
  // pointer: focus is placed and shown only for such a player.
  bool NavigatingByKeys() const { return navigatingByKeys_; }
  void SetNavigatingByKeys(bool v) { navigatingByKeys_ = v; }

  GameObject* CurrentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* obj);
  // Raised after the selection moved to another object (null: cleared).
  Event<GameObject*> OnSelectionChanged;
  bool AlreadySelecting() const { return selecting_; }

  const PointerEventData& Pointer() const { return pointer_; }
  bool IsPointerDragging() const { return pointer_.dragging; }

  // Raw input from the platform.
  void OnPointer(const PointerEvent& e) override;
  void OnKey(const KeyEvent& e) override;
  void OnText(const TextInputEvent& e) override;
  void OnGamepadButton(const GamepadButtonEvent& e) override;
  void OnGamepadAxis(const GamepadAxisEvent& e) override;
  void OnReleaseAll() override;

  // Navigation helpers, also driven by the per-frame poll.
  void SendMove(MoveDirection dir);
  void SendSubmit();
  void SendCancel();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ProcessPress(Vec2 pos);
  void ProcessMove(Vec2 pos);
  void ProcessRelease(Vec2 pos, bool cancelled);
  void UpdateHover(GameObject* hit);
  void ReleasePointer(bool sendEvents);
  bool KeyboardCaptured() const;
  // Objects may be destroyed between events: forget the ones that are gone.
  void ValidatePointerObjects();
  void RememberPointerObjects();
  Vec2 RawAxes() const;

  PointerEventData pointer_;
  std::weak_ptr<GameObject> pressRef_, rawPressRef_, dragRef_, enterRef_;
  std::vector<std::weak_ptr<GameObject>> hovered_;  // enter chain, root last
  std::weak_ptr<GameObject> selected_;
  bool selecting_ = false;
  bool navigatingByKeys_ = false;
  const INavigationSource* navigation_ = nullptr;

  // Fallback navigation from raw keys and pads when no action source is set.
  bool keyLeft_ = false, keyRight_ = false, keyUp_ = false, keyDown_ = false;
  bool padLeft_ = false, padRight_ = false, padUp_ = false, padDown_ = false;
  float stickX_ = 0, stickY_ = 0;
  bool pendingSubmit_ = false, pendingCancel_ = false;
  std::vector<MoveDirection> pendingMoves_;

  MoveDirection heldDir_ = MoveDirection::None;
  double heldSince_ = 0;
  double nextRepeat_ = 0;
};

}  // namespace engine
