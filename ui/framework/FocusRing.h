#pragma once
// A gold outline around a button while it holds the selection of a player who navigates
// by keys or gamepad, so such a player always sees where Submit will land; a pointer
// player never sees it.
#include "engine/scene/GameObject.h"

namespace ui {

class FocusRing : public engine::Component {
 public:
  engine::GameObject* ring = nullptr;  // shown while focused

 protected:
  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace ui
