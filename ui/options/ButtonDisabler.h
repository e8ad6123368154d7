#pragma once
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace ui {

// Makes a button interactive or not, then runs the design's matching actions (the undo
// button greys its counter, for one).
class ButtonDisabler : public engine::Component {
 public:
  engine::Selectable* _button = nullptr;  // found on the object when not set
  engine::Event<> _onEnable;
  engine::Event<> _onDisable;

  void SetEnable(bool v) {
    engine::Selectable* b = _button ? _button : gameObject().GetComponent<engine::Selectable>();
    if (b) b->SetInteractable(v);
    if (v)
      _onEnable.Invoke();
    else
      _onDisable.Invoke();
  }
};

}  // namespace ui
