#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Raw input as the platform layer delivers it, already in canvas units (y up).
struct PointerEvent {
  enum class Type { Down, Move, Up, Cancel };
  Type type = Type::Move;
  Vec2 position;      // canvas units
  int pointerId = 0;  // 0: mouse or the first touch; further touches are ignored
};

// The engine's own key codes, so nothing above the platform layer sees SDL.
enum class Key {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Left, Right, Up, Down, Return, Escape, Backspace, Delete, Space, Tab, Home, End,
  PageUp, PageDown, LeftShift, RightShift, LeftCtrl, RightCtrl, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  F11, F12,
};

enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight,
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
};

struct GamepadButtonEvent {
  GamepadButton button = GamepadButton::A;
  bool down = true;
  int player = 0;
};

struct GamepadAxisEvent {
  enum class Axis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
  Axis axis = Axis::LeftX;
  float value = 0;  // -1..1, y positive down as the controller reports it
  int player = 0;
};

struct TextInputEvent {
  std::string utf8;
};

}  // namespace engine
