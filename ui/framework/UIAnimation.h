#pragma once
// The clocks of the screen framework in one world: the tweens of element animations and
// the routines of layers, canvases and elements, both advanced once per frame by a world
// frame hook (tweens first, so a routine that waited as long as a tween sees it ended).
// Also the game-wide input gate that canvas transitions and button clicks hold closed.
#include <memory>

#include "engine/anim/TweenManager.h"
#include "engine/core/Routine.h"
#include "engine/scene/World.h"

namespace ui {

class UIAnimation {
 public:
  explicit UIAnimation(engine::World& world);
  ~UIAnimation();
  UIAnimation(const UIAnimation&) = delete;
  UIAnimation& operator=(const UIAnimation&) = delete;

  // The world's instance, created (and hooked into the frame) on first use.
  static UIAnimation& Of(engine::World& world);
  // The world's instance if there is one; never creates (safe while a world is torn down).
  static UIAnimation* Find(const engine::World& world);

  engine::TweenManager& Tweens() { return tweens_; }
  engine::RoutineRunner& Routines() { return routines_; }

  // Holders of the gate still in flight (transitions and click animations).
  int GateHolders() const { return holders_; }
  bool ShuttingDown() const { return shuttingDown_; }

 private:
  friend class GateHold;
  engine::World& world_;
  engine::TweenManager tweens_;
  engine::RoutineRunner routines_;
  engine::Event<const engine::FrameTime&>::Id hook_ = 0;
  int holders_ = 0;
  bool shuttingDown_ = false;
};

// The program-wide input switch (InputSystem::AllowInput) as the screens use it.
struct UIInputGate {
  static bool IsOpen();
  static void Close();
  static void Open();
};

// Closes the gate while it lives in a routine's frame. Release() opens it (the first
// holder to finish opens it for all, as the one switch is a boolean). A holder destroyed
// without Release (its routine was stopped) opens the gate only when no other holder is
// left, so an interrupted transition never leaves the game without input. Holders live
// only in routines of the world's UIAnimation, which never outlive it.
class GateHold {
 public:
  explicit GateHold(engine::World& world);
  ~GateHold();
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;
  void Release();

 private:
  UIAnimation* anim_;
  bool held_ = true;
};

}  // namespace ui
