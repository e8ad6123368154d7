#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/InputSink.h"

namespace app {

// A script of timed input for tests and demos, one command a line ('#' starts a comment).
// Numbers are finite decimals within the bounds each command states when refused.
//   wait <seconds>                       let time pass
//   frames <n>                           let n frames pass
//   tap <x> <y>                          press and release at a canvas point (units, y up)
//   drag <x0> <y0> <x1> <y1> [seconds]   press, move in steps, release (default 0.3 s)
//   key <name>                           press and release a key (engine key names: H, Return …)
//   hold <name> / release <name>         a key held over several frames
//   pad <button>                         press and release a gamepad button (A, B, Start …)
//   text <utf8 …>                        typed text
//   screenshot <name>                    save a picture of the next rendered frame (a plain file name)
//   call <name> [args…]                  a named hook of the game (e.g. "solve-play", "play-hint")
//   expect <name> [args…]                a named check of the game; failing ends the run with status 1
//   quit [status]                        end the run
struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, Drag, Key, Hold, Release, Pad, Text, Screenshot, Call, Expect, Quit };
  Kind kind = Kind::Wait;
  double seconds = 0;
  int count = 0;
  engine::Vec2 from, to;
  std::string name;
  std::vector<std::string> args;
  int line = 0;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "line N: …"; a script with errors is not run
};

ParsedScript ParseInputScript(std::string_view text);

// A screenshot name is a plain file name (no folder part, not "." or ".."), so a shot
// never lands outside the screenshot folder.
bool IsPlainFileName(std::string_view name);

// Plays a script against the input stream one frame at a time.
class InputScriptPlayer {
 public:
  struct Hooks {
    std::function<void(const std::string& name)> screenshot;
    // Returns false when the call or check failed (or is unknown).
    std::function<bool(const std::string& name, const std::vector<std::string>& args)> call;
    std::function<bool(const std::string& name, const std::vector<std::string>& args)> expect;
  };

  InputScriptPlayer(std::vector<ScriptCommand> commands, engine::IInputSink& sink, Hooks hooks);

  // Runs what is due at the start of a frame; call once per frame before World::Step.
  void BeginFrame(const engine::FrameTime& time);
  bool Finished() const { return finished_; }
  int ExitStatus() const { return status_; }
  std::size_t Position() const { return next_; }

 private:
  void Fail(const ScriptCommand& c, const std::string& why);
  std::vector<ScriptCommand> commands_;
  engine::IInputSink& sink_;
  Hooks hooks_;
  std::size_t next_ = 0;
  engine::Micros resumeAt_ = 0;
  std::int64_t resumeFrame_ = 0;
  // A drag in progress: its steps spread over frames.
  std::optional<ScriptCommand> drag_;
  int dragStep_ = 0, dragSteps_ = 0;
  std::vector<engine::Key> pendingKeyUps_;
  std::vector<engine::GamepadButton> pendingPadUps_;
  bool finished_ = false;
  int status_ = 0;
};

}  // namespace app
