#pragma once
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace ui {

// Gives the keyboard and gamepad a starting point on a popup that just came up, and the
// next starting point when the selection has gone (a closed over-popup).
inline void FocusOn(engine::World& world, engine::GameObject* target) {
  if (!target) return;
  if (engine::EventSystem* es = engine::EventSystem::ForWorld(world)) {
    es->firstSelectedGameObject = target;
    if (target->ActiveInHierarchy()) es->SetSelectedGameObject(target);
  }
}

}  // namespace ui
