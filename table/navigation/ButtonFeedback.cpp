/*
 * Gives a button its selection feedback: select and deselect events run the bound feedback lists
 * and tween the button's scale, while submit and click make the button the event system's
 * selection. The tweens move only while Update runs. The colour switch looks for its graphic when
 * first needed and logs a warning if there is none.
 */
#include "table/navigation/ButtonFeedback.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace table {

using engine::TweenProperty;
using engine::Vec2;

void MyButton::Start() {
  if (!_selectable) _selectable = gameObject().GetComponent<UISelectable>();
}

void MyButton::Update() {
  Button::Update();
  tweens_.Update(world().Time());
}

void MyButton::ScaleTo(float value) {
  // Select and deselect can follow each other within kScaleTime; without the kill, two tweens
  // would write localScale at once.
  tweens_.KillTweens(this, TweenProperty::Scale);
  auto& r = rect();
  tweens_.To<Vec2>([&r] { return r.localScale; }, [this, &r](Vec2 v) {
        r.localScale = v;
        world().MarkDirty();
      }, Vec2{value, value}, kScaleTime)
      .SetTarget(this, TweenProperty::Scale);
}

void MyButton::SelectSelf() {
  // Callers run the base class first, so a press handler that hid or destroyed the button leaves
  // the selection where it is.
  if (!_selfSelect || gameObject().IsDestroyed() || !gameObject().ActiveInHierarchy()) return;
  engine::EventSystem* es = engine::EventSystem::ForWorld(world());
  if (es && !es->AlreadySelecting()) es->SetSelectedGameObject(&gameObject());
}

void MyButton::OnSelect(engine::BaseEventData& e) {
  Button::OnSelect(e);
  if (_selectable) _selectable->OnSelect.Invoke();
  if (_scaleSelect) ScaleTo(kSelectedScale);
}

void MyButton::OnDeselect(engine::BaseEventData& e) {
  Button::OnDeselect(e);
  if (_selectable) _selectable->OnDeselect.Invoke();
  // Only a button that grew shrinks back: a designer's own scale is left alone.
  if (_scaleSelect) ScaleTo(1.0f);
}

void MyButton::OnSubmit(engine::BaseEventData& e) {
  Button::OnSubmit(e);
  SelectSelf();
}

void MyButton::OnPointerClick(engine::PointerEventData& e) {
  Button::OnPointerClick(e);
  SelectSelf();
}

bool GraphicColorSwitch::Find() {
  if (!_graphic) _graphic = gameObject().GetComponent<engine::Graphic>();
  return _graphic != nullptr;
}

void GraphicColorSwitch::Apply(engine::Color c) {
  if (!Find()) {
    engine::Log::Warn("GraphicColorSwitch on " + gameObject().Name() + " has no graphic to colour");
    return;
  }
  _graphic->SetColor(c);
}

}  // namespace table
