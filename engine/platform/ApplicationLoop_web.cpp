// The browser build's main loop: the page owns the loop, so the game runs one frame per
// animation frame and never waits; the frame clocks still step at a fixed 60 Hz.
#include <emscripten.h>

#include <chrono>

#include "engine/platform/Application.h"
#include "engine/platform/SdlPlatform.h"

namespace engine {

namespace {
std::function<void()> gFrame;
void RunFrame() { gFrame(); }
}  // namespace

void Application::RunInBrowser() {
  using Clock = std::chrono::steady_clock;
  running_ = true;
  gFrame = [this, last = Clock::now()]() mutable {
    if (!running_ || !platform_->PumpEvents(router_, *world_)) {
      running_ = false;
      emscripten_cancel_main_loop();
      return;
    }
    auto now = Clock::now();
    Advance(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
    last = now;
  };
  // 0: the browser's animation frame. The call does not return: the objects on the
  // caller's stack (the game itself) stay alive for the frames.
  emscripten_set_main_loop(&RunFrame, 0, 1);
}

}  // namespace engine
