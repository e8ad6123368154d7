#pragma once
// Shared by the deal's own source files (Deal.cpp, DealInput.cpp, DealEffects.cpp);
// not part of the deal's public face, which is Deal.h.
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "table/CardArt.h"

namespace table {

// The deal's card art, or one without pictures (the cards draw their plain colours).
inline const CardArt& ArtOrPlain(const CardArt* art) {
  static const CardArt kNoArt;
  return art ? *art : kNoArt;
}

// The event system the deal hit-tests and selects through: the one it was given, else
// the world's.
inline engine::EventSystem* EventSystemOf(engine::EventSystem* given, engine::World& world) {
  return given ? given : engine::EventSystem::ForWorld(world);
}

}  // namespace table
