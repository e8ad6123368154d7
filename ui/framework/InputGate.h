#pragma once
// The game-wide input gate that canvas transitions and button clicks hold closed. The
// clocks those animations run on are the world's own (World::Tweens, World::Routines).
#include "engine/scene/World.h"

namespace ui {

// The program-wide input switch (InputSystem::AllowInput) as the screens use it.
struct UIInputGate {
  static bool IsOpen();
  static void Close();
  static void Open();
};

// Closes the gate while it lives in a routine's frame. Release() opens it (the first
// holder to finish opens it for all, as the one switch is a boolean). A holder destroyed
// without Release (its routine was stopped) opens the gate only when no other holder of
// its world is left, so an interrupted transition never leaves the game without input.
// Holders live only in routines of their world, which never outlive it.
class GateHold {
 public:
  explicit GateHold(engine::World& world);
  ~GateHold();
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;
  void Release();

  // Holders of the world's gate still in flight (transitions and click animations).
  static int Holders(const engine::World& world);

 private:
  struct Count;
  engine::World& world_;
  Count* count_;
  bool held_ = true;
};

}  // namespace ui
