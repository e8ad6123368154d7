#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputSink.h"

namespace engine {

std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
std::optional<GamepadAxisEvent::Axis> GamepadAxisFromName(std::string_view name);

// Which physical inputs feed the named actions. One set of bindings serves every player;
// a player listens to the keyboard (if it owns it) and to the gamepad of its slot.
struct InputBindings {
  struct KeyChord {
    Key key = Key::Unknown;
    bool ctrl = false;  // true: only with Ctrl held
  };
  struct ButtonBinding {
    std::vector<KeyChord> keys;
    std::vector<GamepadButton> pads;
  };
  struct AxisBinding {
    std::vector<Key> negativeKeys, positiveKeys;
    std::vector<GamepadButton> negativePads, positivePads;
    std::optional<GamepadAxisEvent::Axis> stick;
    bool invertStick = false;  // controllers report y growing downward
    float deadZone = 0.25f;
  };
  struct PlayerBinding {
    bool keyboard = false;
    int gamepad = -1;  // gamepad slot, -1 for none
  };

  std::unordered_map<std::string, ButtonBinding> buttons;
  std::unordered_map<std::string, AxisBinding> axes;
  std::vector<PlayerBinding> players;

  static const std::string& DefaultJson();
  static InputBindings Defaults();
  // Parses a bindings document. A document that is not JSON or not shaped as bindings
  // yields nullopt; unknown names inside a valid document are logged and skipped, and an
  // action the document leaves out keeps its default.
  static std::optional<InputBindings> Parse(std::string_view json);
  // Reads a file; on any failure logs and returns the defaults.
  static InputBindings LoadOrDefaults(const std::filesystem::path& file);
};

// Named input actions per player, fed from the raw key and gamepad stream. Within a
// frame, ButtonDown is true for a button that went down since the previous EndFrame;
// call EndFrame after each world step so a press is seen by exactly one step. Presses
// are counted from the events, so one pressed and released between two steps is still
// seen; the held state (Button, Axis) is what it is at the step.
class InputActions : public IInputSink {
 public:
  // One push of a direction of an axis: a bound key or pad button going down, or the
  // stick leaving the middle past kStickPress.
  struct AxisPress {
    std::string axis;
    int direction = 0;  // -1 or +1
  };
  static constexpr float kStickPress = 0.5f;

  static constexpr int kPlayerCount = 2;
  static constexpr const char* kButtonNames[] = {"UISubmit", "UICancel", "AutoMove", "NextCard",
                                                 "Undo",     "Hint",     "Pause",    "ReadStatus"};
  static constexpr const char* kAxisNames[] = {"UIHorizontal", "UIVertical"};

  explicit InputActions(InputBindings bindings = InputBindings::Defaults());
  void SetBindings(InputBindings bindings);
  const InputBindings& Bindings() const { return bindings_; }

  bool ButtonDown(std::string_view name, int player = 0) const;
  // How many times the button went down since the previous EndFrame.
  int ButtonPresses(std::string_view name, int player = 0) const;
  bool Button(std::string_view name, int player = 0) const;
  // The axis pushes since the previous EndFrame, in the order they came.
  const std::vector<AxisPress>& AxisPresses(int player = 0) const;
  float Axis(std::string_view name, int player = 0) const;

  void EndFrame();

  void OnKey(const KeyEvent& e) override;
  void OnGamepadButton(const GamepadButtonEvent& e) override;
  void OnGamepadAxis(const GamepadAxisEvent& e) override;
  void OnReleaseAll() override;

 private:
  struct PlayerState {
    std::unordered_map<std::string, int> held;  // count of bound inputs holding it
    std::unordered_map<std::string, int> down;  // presses since EndFrame
    std::vector<AxisPress> axisPresses;
    std::array<bool, 32> pads{};
    std::array<float, 6> sticks{};
  };
  const PlayerState* StateOf(int player) const;
  void Press(PlayerState& p, const std::string& action);
  void Release(PlayerState& p, const std::string& action);

  InputBindings bindings_;
  std::array<PlayerState, kPlayerCount> players_;
  std::array<bool, 128> keys_{};
  // The actions each held key pressed, so releasing it releases exactly those (Ctrl may be
  // let go first).
  std::unordered_map<int, std::vector<std::string>> keyActions_;
};

}  // namespace engine
