// The browser's scripted session: one script frame per animation frame, the page's own
// pace; the page reads the end from the log line (there is no process to exit).
#include <emscripten.h>

#include <string>

#include "app/ScriptLoop.h"
#include "engine/core/Log.h"

namespace app {

namespace {
std::function<bool()> gFrame;
std::function<int()> gFinished;
void RunFrame() {
  if (gFrame()) return;
  emscripten_cancel_main_loop();
  engine::Log::Info("Script finished with status " + std::to_string(gFinished()));
}
}  // namespace

int RunScriptFrames(bool, const std::function<bool()>& frame, const std::function<int()>& finished) {
  gFrame = frame;
  gFinished = finished;
  // The objects on the caller's stack (the script player, the game) stay alive for the
  // frames: the call does not return.
  emscripten_set_main_loop(&RunFrame, 0, 1);
  return 0;
}

}  // namespace app
