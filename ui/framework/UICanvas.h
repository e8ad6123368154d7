#pragma once
// A screen or popup: a named group of animated elements that a layer shows and hides.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace ui {

class UIMasterCanvas;
class UIElement;
class UIAttachedCanvas;

class UICanvas : public engine::Component, public engine::INavigationScope {
 public:
  static constexpr const char* kBlankName = "Blank Canvas";

  explicit UICanvas(std::string name = kBlankName) { SetCanvasName(std::move(name)); }
  ~UICanvas() override;

  const std::string& CanvasName() const { return name_; }
  void SetCanvasName(std::string name);
  // Hash first (computed once per name), then the text, so a collision cannot match.
  bool HasName(std::string_view name, std::size_t hash) const { return hash == hash_ && name == name_; }
  static std::size_t HashName(std::string_view name);

  // Side panels this canvas brings with it.
  std::vector<UIAttachedCanvas*> AttachedCanvases() const;
  void AddAttachedCanvas(UIAttachedCanvas& canvas);
  bool Lists(const UIAttachedCanvas* canvas) const;

  // Only the direct children's elements count (set before the first show).
  bool RootsOnly = false;

  engine::Event<> OnInAnimationStart;
  engine::Event<> OnInAnimationEnd;
  engine::Event<> OnOutAnimationStart;
  engine::Event<> OnOutAnimationEnd;

  // The layer that owns it; set by the layer's set-up.
  UIMasterCanvas* MasterCanvas = nullptr;

  // Routines over several frames. Show expects the canvas active; Hide deactivates it.
  engine::Routine Show();
  engine::Routine Hide();

  // Collected once, on the first show or hide; call again after adding elements later.
  void CollectElements();
  const std::vector<UIElement*>& Elements();

  bool IsShowing() const { return showing_; }
  bool IsHiding() const { return hiding_; }
  // Active and not on its way out (a stopped hide counts as on its way out).
  bool IsUp() const;
  // Active, with its show done and no transition running.
  bool IsShown() const { return IsUp() && !showing_ && !hiding_ && shownOnce_; }

  // Where the keyboard focus was when a screen above took it, to go back there when that
  // screen closes. A new show starts afresh.
  void RememberFocus(engine::GameObject* obj) { focus_ = obj ? obj->WeakRef() : std::weak_ptr<engine::GameObject>{}; }
  engine::GameObject* RememberedFocus() const;

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<UIElement>> StartElements(void (UIElement::*start)());
  std::string name_;
  std::size_t hash_ = 0;
  std::vector<engine::Ref<UIAttachedCanvas>> attached_;
  std::vector<engine::Ref<UIElement>> elements_;
  std::vector<UIElement*> elementView_;
  bool collected_ = false;
  bool showing_ = false;
  bool hiding_ = false;
  bool outgoing_ = false;
  bool shownOnce_ = false;
  std::weak_ptr<engine::GameObject> focus_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A side panel shown and hidden with the screens that list it; never shown by name and
// never the visible canvas of its layer.
class UIAttachedCanvas : public UICanvas {
 public:
  using UICanvas::UICanvas;
};

// A backdrop that, whenever it becomes visible, starts again from its initial anchored
// position and glides linearly to the end position, over and over.
class ScrollingBackground : public UIAttachedCanvas {
 public:
  explicit ScrollingBackground(std::string name = "ScrollingBackground") : UIAttachedCanvas(std::move(name)) {}

  engine::Vec2 _endPosition{0, 0};
  float _duration = 10.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool captured_ = false;
  engine::Vec2 initial_{};
};

// The controller of one screen, on the canvas's object. The layer's set-up subscribes
// these four to the canvas's notifications of the same names; the work a screen does
// when it becomes visible goes in OnEnable.
class UIViewControllerBase : public engine::Component, public engine::ICancelHandler {
 public:
  virtual void OnInAnimationStart() {}
  virtual void OnInAnimationEnd() {}
  virtual void OnOutAnimationStart() {}
  virtual void OnOutAnimationEnd() {}

  // Keyboard and gamepad focus: when this screen is the top one up, the selection moves
  // into it, to FirstSelected() or else its first interactable button. A screen whose
  // focus belongs to something else (the board's own navigation) says false.
  virtual bool TakesFocus() const { return true; }
  virtual engine::GameObject* FirstSelected() const { return nullptr; }
  // The cancel action (Escape, gamepad B) while this screen is shown and input is open:
  // closes it where that has a plain meaning; nothing by default.
  virtual void OnBack() {}
  void OnCancel(engine::BaseEventData& e) final;

  UICanvas* Canvas() const { return gameObject().GetComponent<UICanvas>(); }
};

}  // namespace ui
