#pragma once
#include <algorithm>
#include <vector>

#include "engine/input/InputEvents.h"

namespace engine {

// Receiver of the raw input stream the platform layer produces each frame (already in
// canvas units and engine key codes). The event system and the action map implement it.
class IInputSink {
 public:
  virtual ~IInputSink() = default;
  virtual void OnPointer(const PointerEvent& e) {}
  virtual void OnKey(const KeyEvent& e) {}
  virtual void OnText(const TextInputEvent& e) {}
  virtual void OnGamepadButton(const GamepadButtonEvent& e) {}
  virtual void OnGamepadAxis(const GamepadAxisEvent& e) {}
  // Focus lost or a device went away: whatever is held must be let go.
  virtual void OnReleaseAll() {}
};

// Fans one stream out to several sinks in the order they were added. Sinks are not
// owned; remove one before it dies.
class InputRouter : public IInputSink {
 public:
  void Add(IInputSink* sink) {
    if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
  }
  void Remove(IInputSink* sink) { sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end()); }

  void OnPointer(const PointerEvent& e) override { ForEach([&](IInputSink* s) { s->OnPointer(e); }); }
  void OnKey(const KeyEvent& e) override { ForEach([&](IInputSink* s) { s->OnKey(e); }); }
  void OnText(const TextInputEvent& e) override { ForEach([&](IInputSink* s) { s->OnText(e); }); }
  void OnGamepadButton(const GamepadButtonEvent& e) override { ForEach([&](IInputSink* s) { s->OnGamepadButton(e); }); }
  void OnGamepadAxis(const GamepadAxisEvent& e) override { ForEach([&](IInputSink* s) { s->OnGamepadAxis(e); }); }
  void OnReleaseAll() override { ForEach([&](IInputSink* s) { s->OnReleaseAll(); }); }

 private:
  // A sink may remove itself (or another) while handling an event: iterate a copy.
  template <class F>
  void ForEach(F&& f) {
    auto snapshot = sinks_;
    for (IInputSink* s : snapshot)
      if (std::find(sinks_.begin(), sinks_.end(), s) != sinks_.end()) f(s);
  }
  std::vector<IInputSink*> sinks_;
};

}  // namespace engine
