#pragma once
#include "engine/anim/TweenManager.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace table {

// Selection feedback lists a screen's design binds (a colour switch, a frame).
class UISelectable : public engine::Component {
 public:
  engine::Event<> OnSelect;
  engine::Event<> OnDeselect;
};

// A button that grows a little while selected and takes the selection when pressed, so
// keyboard and gamepad play go on from the button the player used.
class MyButton : public engine::Cloneable<MyButton, engine::Button> {
 public:
  static constexpr float kSelectedScale = 1.05f;
  static constexpr float kScaleTime = 0.2f;  // seconds

  bool _selfSelect = true;
  bool _scaleSelect = true;
  UISelectable* _selectable = nullptr;  // found on the object at start when left empty

  MyButton() = default;
  MyButton(const MyButton& o)
      : Cloneable<MyButton, engine::Button>(o), _selfSelect(o._selfSelect), _scaleSelect(o._scaleSelect) {}

  void OnSelect(engine::BaseEventData& e) override;
  void OnDeselect(engine::BaseEventData& e) override;
  void OnSubmit(engine::BaseEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  engine::TweenManager& Tweens() { return tweens_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ScaleTo(float value);
  void SelectSelf();
  engine::TweenManager tweens_;
};

// Gives a graphic its default or its selected colour (bound to UISelectable's lists).
class GraphicColorSwitch : public engine::Component {
 public:
  engine::Color _defaultColor = engine::Color::White();
  engine::Color _selectedColor = engine::Color::White();
  engine::Graphic* _graphic = nullptr;

  void SetDefaultColor() { Apply(_defaultColor); }
  void SetSelectedColor() { Apply(_selectedColor); }

 protected:
  void Start() override { Find(); }

 private:
  bool Find();
  void Apply(engine::Color c);
};

// A plain click area (the stock's tap area).
class ClickReceiver : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Event<> OnClick;
  void OnPointerClick(engine::PointerEventData&) override { OnClick.Invoke(); }
};

// The platform's event system, under the name the screens use.
class MyEventSystem : public engine::EventSystem {};

}  // namespace table
