/*
 * Turns script text into a list of checked commands and plays that list into an input sink, frame
 * by frame. The parser collects an error for each line it refuses and carries on, so one pass
 * reports them all. The player relies on those checks: it looks up key and button names again
 * without testing the result. BeginFrame keeps its place between calls in a command index, two
 * resume gates, a running drag and the releases still owed.
 */
#include "app/InputScript.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/InputActions.h"

namespace app {
namespace {
using Kind = ScriptCommand::Kind;

// Bounds of what a script may ask for; beyond them a number is refused when the script
// is read, so nothing later converts a value that does not fit.
constexpr double kMaxWaitSeconds = 24 * 3600;
constexpr double kMaxFrames = kMaxWaitSeconds * engine::kTicksPerSecond;
constexpr double kMaxDragSeconds = 600;
constexpr double kMaxCoordinate = 1e6;  // canvas units; the canvas is 1920 x 1080
constexpr double kMaxStatus = 255;      // an exit status

// A finite decimal number (from_chars also reads "inf" and "nan"; those are refused).
std::optional<double> Number(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer must reach the end of the word, so "12px" is refused rather than read as 12.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
bool Whole(double v) { return v == std::floor(v); }
}  // namespace

bool IsPlainFileName(std::string_view name) {
  // The length 3 is given because the set holds a NUL, which would otherwise end the literal and
  // drop out of the search.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

ParsedScript ParseInputScript(std::string_view text) {
  ParsedScript out;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The cut comes before the split into words, so a '#' inside typed text or an argument also
    // starts a comment.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptCommand c;
    // Kept so that a failure during play can name its script line.
    c.line = lineNo;
    auto err = [&](const std::string& why) { out.errors.push_back("line " + std::to_string(lineNo) + ": " + why); };
    // Appends n numbers starting at word `from`, and fails if a word is missing or is no number.
    // Callers test this first, so v[0] and the rest exist by the time their ranges are checked.
    // Words after the last one read are ignored.
    auto nums = [&](std::size_t from, std::size_t n, std::vector<double>& v) {
      if (w.size() < from + n) return false;
      for (std::size_t i = from; i < from + n; ++i) {
        auto x = Number(w[i]);
        if (!x) return false;
        v.push_back(*x);
      }
      return true;
    };
    const std::string& op = w[0];
    std::vector<double> v;
    if (op == "wait") {
      if (!nums(1, 1, v) || !InRange(v[0], 0, kMaxWaitSeconds)) {
        err("wait needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
        continue;
      }
      c.kind = Kind::Wait;
      c.seconds = v[0];
    } else if (op == "frames") {
      if (!nums(1, 1, v) || !InRange(v[0], 0, kMaxFrames) || !Whole(v[0])) {
        err("frames needs a whole count from 0 to " + std::to_string(static_cast<int>(kMaxFrames)));
        continue;
      }
      c.kind = Kind::Frames;
      // The range and whole-number tests above make this cast exact.
      c.count = static_cast<int>(v[0]);
    } else if (op == "tap") {
      if (!nums(1, 2, v) || !InRange(v[0], -kMaxCoordinate, kMaxCoordinate) ||
          !InRange(v[1], -kMaxCoordinate, kMaxCoordinate)) {
        err("tap needs x y within +-1000000");
        continue;
      }
      c.kind = Kind::Tap;
      c.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    } else if (op == "drag") {
      if (!nums(1, 4, v) || !std::all_of(v.begin(), v.end(), [](double x) {
            return InRange(x, -kMaxCoordinate, kMaxCoordinate);
          })) {
        err("drag needs x0 y0 x1 y1 [seconds], points within +-1000000");
        continue;
      }
      c.kind = Kind::Drag;
      c.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
      c.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
      c.seconds = 0.3;
      // The command and its four coordinates make five words, so a sixth is the duration; without
      // it the default above stays.
      if (w.size() > 5) {
        auto s = Number(w[5]);
        if (!s || !InRange(*s, 0, kMaxDragSeconds)) {
          err("drag seconds must be a number from 0 to " + std::to_string(static_cast<int>(kMaxDragSeconds)));
          continue;
        }
        c.seconds = *s;
      }
    } else if (op == "key" || op == "hold" || op == "release") {
      // Refusing unknown names here is what lets BeginFrame dereference its own lookup unchecked.
      if (w.size() < 2 || !engine::KeyFromName(w[1])) { err("unknown key"); continue; }
      c.kind = op == "key" ? Kind::Key : op == "hold" ? Kind::Hold : Kind::Release;
      c.name = w[1];
    } else if (op == "pad") {
      if (w.size() < 2 || !engine::GamepadButtonFromName(w[1])) { err("unknown gamepad button"); continue; }
      c.kind = Kind::Pad;
      c.name = w[1];
    } else if (op == "text") {
      c.kind = Kind::Text;
      // Taken from the raw line, not the split words, so inner spacing survives. Only blanks can
      // precede the command, so the first "text" found is the command itself. One separating space
      // is dropped: "text  hi" with two spaces types " hi".
      auto pos = raw.find("text");
      c.name = raw.substr(pos + 4);
      if (!c.name.empty() && c.name[0] == ' ') c.name.erase(0, 1);
    } else if (op == "screenshot" || op == "call" || op == "expect") {
      if (w.size() < 2) { err(op + " needs a name"); continue; }
      if (op == "screenshot" && !IsPlainFileName(w[1])) {
        err("screenshot needs a plain file name, not '" + w[1] + "'");
        continue;
      }
      c.kind = op == "screenshot" ? Kind::Screenshot : op == "call" ? Kind::Call : Kind::Expect;
      c.name = w[1];
      c.args.assign(w.begin() + 2, w.end());
    } else if (op == "quit") {
      c.kind = Kind::Quit;
      if (w.size() > 1) {
        auto s = Number(w[1]);
        if (!s || !InRange(*s, 0, kMaxStatus) || !Whole(*s)) {
          err("quit status must be a whole number from 0 to 255");
          continue;
        }
        c.count = static_cast<int>(*s);
      }
    } else {
      err("unknown command '" + op + "'");
      continue;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptCommand> commands, engine::IInputSink& sink, Hooks hooks)
    : commands_(std::move(commands)), sink_(sink), hooks_(std::move(hooks)) {}

// Ends the run with status 1. The callers return straight after, so no later command runs.
void InputScriptPlayer::Fail(const ScriptCommand& c, const std::string& why) {
  engine::Log::Error("Script line " + std::to_string(c.line) + ": " + why);
  status_ = 1;
  finished_ = true;
}

// The order matters: owed releases go out first, then a running drag takes the whole frame, and
// only then are the gates checked and new commands started.
void InputScriptPlayer::BeginFrame(const engine::FrameTime& time) {
  using engine::PointerEvent;
  if (finished_) return;
  // A tapped key or button is held for one whole frame, so held-state readers (axes,
  // navigation) see it too; it is let go at the start of the next frame.
  for (engine::Key k : pendingKeyUps_) sink_.OnKey(engine::KeyEvent{k, false});
  pendingKeyUps_.clear();
  for (auto b : pendingPadUps_) sink_.OnGamepadButton(engine::GamepadButtonEvent{b, false, 0});
  pendingPadUps_.clear();
  if (drag_) {
    ++dragStep_;
    // With 4 steps, t runs 0.25, 0.5, 0.75, 1 over four frames, so the last move lands on the end
    // point. The release follows in that same frame, and the next command waits for a later one.
    float t = dragSteps_ > 0 ? static_cast<float>(dragStep_) / dragSteps_ : 1.0f;
    PointerEvent move{PointerEvent::Type::Move, engine::Lerp(drag_->from, drag_->to, t), 0};
    sink_.OnPointer(move);
    if (dragStep_ < dragSteps_) return;
    sink_.OnPointer(PointerEvent{PointerEvent::Type::Up, drag_->to, 0});
    drag_.reset();
    return;
  }
  // Both gates must be open. Each starts at 0 and is set only by commands that pause, so one left
  // over from an earlier pause is already in the past and holds nothing up.
  if (time.NowMicros() < resumeAt_ || time.FrameCount() < resumeFrame_) return;
  // Text, screenshot, call and expect fall through to the next command in the same frame; the
  // others return and end this frame's work. The index moves on before the command runs, so a
  // resumed script never repeats one.
  while (next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case Kind::Wait:
        resumeAt_ = time.NowMicros() + engine::SecondsToMicros(c.seconds);
        return;
      case Kind::Frames:
        // "frames 3" met on frame 10 resumes on frame 13. "frames 0" leaves the gate open but
        // still returns, so the next command runs on the next call.
        resumeFrame_ = time.FrameCount() + c.count;
        return;
      case Kind::Tap:
        sink_.OnPointer(PointerEvent{PointerEvent::Type::Down, c.from, 0});
        sink_.OnPointer(PointerEvent{PointerEvent::Type::Up, c.from, 0});
        resumeFrame_ = time.FrameCount() + 1;
        return;
      case Kind::Drag:
        sink_.OnPointer(PointerEvent{PointerEvent::Type::Down, c.from, 0});
        drag_ = c;
        dragStep_ = 0;
        // At least one step, so a drag of 0 seconds still presses in this frame and moves and
        // releases in the next.
        dragSteps_ = std::max(1, static_cast<int>(c.seconds * engine::kTicksPerSecond));
        return;
      case Kind::Key:
      case Kind::Hold:
      case Kind::Release: {
        engine::Key k = *engine::KeyFromName(c.name);
        if (c.kind != Kind::Release) sink_.OnKey(engine::KeyEvent{k, true});
        if (c.kind == Kind::Release) sink_.OnKey(engine::KeyEvent{k, false});
        // Only a tapped key owes a release; a held one stays down until the script releases it.
        if (c.kind == Kind::Key) pendingKeyUps_.push_back(k);
        resumeFrame_ = time.FrameCount() + 1;
        return;
      }
      case Kind::Pad: {
        auto b = *engine::GamepadButtonFromName(c.name);
        sink_.OnGamepadButton(engine::GamepadButtonEvent{b, true, 0});
        pendingPadUps_.push_back(b);
        resumeFrame_ = time.FrameCount() + 1;
        return;
      }
      case Kind::Text:
        sink_.OnText(engine::TextInputEvent{c.name});
        break;
      case Kind::Screenshot:
        if (hooks_.screenshot) hooks_.screenshot(c.name);
        break;
      case Kind::Call:
        // A hook that is not set counts as a failure here, while a missing screenshot hook is
        // skipped.
        if (!hooks_.call || !hooks_.call(c.name, c.args)) return Fail(c, "call " + c.name + " failed");
        break;
      case Kind::Expect:
        if (!hooks_.expect || !hooks_.expect(c.name, c.args)) return Fail(c, "expectation " + c.name + " not met");
        break;
      case Kind::Quit:
        // Without an argument the count is still 0, so a plain "quit" reports success.
        status_ = c.count;
        finished_ = true;
        return;
    }
  }
  // Running out of commands ends the script like "quit", with the status still 0. A key tapped
  // last is released first, since its pause puts this off to the next frame.
  finished_ = true;
}

}  // namespace app
