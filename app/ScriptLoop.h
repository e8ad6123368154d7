#pragma once
#include <functional>

namespace app {

// Runs a scripted session's frames: `frame` steps one frame and returns false once the
// script is done; `finished` then gives the run's status. The desktop loops here (at
// 60 Hz when a window shows the run) and returns the status; the browser cannot block,
// so there each animation frame steps one frame, the call does not return and the end
// is a log line.
int RunScriptFrames(bool realTime, const std::function<bool()>& frame, const std::function<int()>& finished);

}  // namespace app
