/*
 * Steps a script's frames in a blocking loop until the frame callback returns false, then returns
 * the run's status.
 */
#include "app/ScriptLoop.h"

#include <chrono>
#include <thread>

namespace app {

int RunScriptFrames(bool realTime, const std::function<bool()>& frame, const std::function<int()>& finished) {
  auto next = std::chrono::steady_clock::now();
  while (frame()) {
    if (realTime) {
      // Deadlines build on the previous one, not on the current time, so small oversleeps do not
      // add up.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  return finished();
}

}  // namespace app
