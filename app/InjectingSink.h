/*
 * Passes each input event on unchanged to the matching Inject call of the application, so code
 * that knows only the sink interface, such as the script player, can drive it.
 */
#pragma once
#include "engine/input/InputSink.h"
#include "engine/platform/Application.h"

namespace app {

// Script input goes through the application's queue, like real input.
class InjectingSink : public engine::IInputSink {
 public:
  // Keeps a reference and owns nothing, so the application must outlive this sink.
  explicit InjectingSink(engine::Application& app) : app_(app) {}
  void OnPointer(const engine::PointerEvent& e) override { app_.InjectPointer(e); }
  void OnKey(const engine::KeyEvent& e) override { app_.InjectKey(e); }
  void OnText(const engine::TextInputEvent& e) override { app_.InjectText(e); }
  void OnGamepadButton(const engine::GamepadButtonEvent& e) override { app_.InjectGamepadButton(e); }
  void OnGamepadAxis(const engine::GamepadAxisEvent& e) override { app_.InjectGamepadAxis(e); }

 private:
  engine::Application& app_;
};

}  // namespace app
