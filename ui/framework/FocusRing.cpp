/*
 * Shows the outline only while its own button is selected by key navigation, and marks the world
 * dirty only when that changes.
 */
#include "ui/framework/FocusRing.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace ui {

void FocusRing::Refresh() {
  if (!ring || ring->IsDestroyed()) return;
  engine::EventSystem* es = engine::EventSystem::ForWorld(world());
  const bool on = es && es->NavigatingByKeys() && es->CurrentSelectedGameObject() == &gameObject();
  if (ring->ActiveSelf() == on) return;
  ring->SetActive(on);
  world().MarkDirty();
}

}  // namespace ui
