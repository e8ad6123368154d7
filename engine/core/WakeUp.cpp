/*
 * Keeps the shortest wait reported since the last Clear in one variable shared by all callers,
 * counting negative waits as zero.
 */
#include "engine/core/WakeUp.h"

#include <algorithm>

namespace engine {
namespace {
std::optional<Micros> gEarliest;
}

void WakeUp::Within(Micros micros) {
  micros = std::max<Micros>(micros, 0);
  gEarliest = gEarliest ? std::min(*gEarliest, micros) : micros;
}

void WakeUp::Clear() { gEarliest.reset(); }

std::optional<Micros> WakeUp::Earliest() { return gEarliest; }

}  // namespace engine
