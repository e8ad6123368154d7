#include "ui/framework/InputGate.h"

#include <memory>

#include "engine/game/InputSystem.h"

namespace ui {

// One per world, registered on first use.
struct GateHold::Count {
  int holders = 0;
};

bool UIInputGate::IsOpen() { return engine::InputSystem::AllowInput(); }
void UIInputGate::Close() { engine::InputSystem::SetAllowInput(false); }
void UIInputGate::Open() { engine::InputSystem::SetAllowInput(true); }

GateHold::GateHold(engine::World& world) : world_(world), count_(world.Resolve<Count>()) {
  if (!count_) {
    auto c = std::make_shared<Count>();
    count_ = c.get();
    world.Register<Count>(std::move(c));
  }
  ++count_->holders;
  UIInputGate::Close();
}

int GateHold::Holders(const engine::World& world) {
  const Count* c = world.Resolve<Count>();
  return c ? c->holders : 0;
}

void GateHold::Release() {
  if (!held_) return;
  held_ = false;
  --count_->holders;
  UIInputGate::Open();
}

GateHold::~GateHold() {
  if (!held_) return;
  held_ = false;
  if (world_.IsShuttingDown()) return;
  --count_->holders;
  // Never create the input system from a destructor: the world may be going away.
  if (count_->holders == 0 && engine::InputSystem::Existing()) UIInputGate::Open();
}

}  // namespace ui
