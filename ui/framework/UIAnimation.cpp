/*
 * Advances a world's tweens and routines from one frame hook and counts the holders that keep the
 * program-wide input switch closed. Each GateHold joins the count when built and leaves it through
 * Release or, if that never ran, in its destructor.
 */
#include "ui/framework/UIAnimation.h"

#include "engine/game/InputSystem.h"

namespace ui {
UIAnimation::UIAnimation(engine::World& world) : world_(world) {
  hook_ = world.AddFrameHook([this](const engine::FrameTime& t) {
    tweens_.Update(t);
    routines_.Tick(t);
  });
}

UIAnimation::~UIAnimation() {
  // Set before StopAll: a GateHold destroyed along with a stopped routine sees the flag and leaves
  // both the count and the gate alone.
  shuttingDown_ = true;
  world_.RemoveFrameHook(hook_);
  routines_.StopAll();
}

UIAnimation& UIAnimation::Of(engine::World& world) {
  if (UIAnimation* a = world.Resolve<UIAnimation>()) return *a;
  auto a = std::make_shared<UIAnimation>(world);
  world.Register<UIAnimation>(a);
  return *a;
}

UIAnimation* UIAnimation::Find(const engine::World& world) { return world.Resolve<UIAnimation>(); }

bool UIInputGate::IsOpen() { return engine::InputSystem::AllowInput(); }
void UIInputGate::Close() { engine::InputSystem::SetAllowInput(false); }
void UIInputGate::Open() { engine::InputSystem::SetAllowInput(true); }

GateHold::GateHold(engine::World& world) : anim_(&UIAnimation::Of(world)) {
  ++anim_->holders_;
  UIInputGate::Close();
}

void GateHold::Release() {
  if (!held_) return;
  held_ = false;
  --anim_->holders_;
  UIInputGate::Open();
}

GateHold::~GateHold() {
  if (!held_) return;
  held_ = false;
  if (anim_->shuttingDown_) return;
  --anim_->holders_;
  // Never create the input system from a destructor: the world may be going away.
  if (anim_->holders_ == 0 && engine::InputSystem::Existing()) UIInputGate::Open();
}

}  // namespace ui
