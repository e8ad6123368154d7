#pragma once
#include <optional>

#include "engine/core/Time.h"

namespace engine {

// What the clocks ticked in a frame wait for next, so a real-time loop can sleep through
// frames in which nothing is due instead of waking sixty times a second. Routine runners,
// tween managers and anything that changes on a schedule of its own report here while
// they tick; the loop clears the note before a tick and reads it after. A wait on a
// condition reports nothing: it is polled whenever the loop wakes. Main thread only.
class WakeUp {
 public:
  // Something is due `micros` of game time after the end of the frame being ticked
  // (0 or less: the very next tick).
  static void Within(Micros micros);
  static void NextTick() { Within(0); }

  // The loop's side.
  static void Clear();
  // The soonest wake-up reported since Clear; nullopt when none was.
  static std::optional<Micros> Earliest();
};

}  // namespace engine
