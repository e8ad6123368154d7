/*
 * Opens and closes input for all player slots together and answers queries for named buttons. Each
 * button query first asks AllowInput and gives false while no module is active; it then reads the
 * InputActions object handed over by SetActions, and without one gives false too.
 */
#include "engine/game/InputSystem.h"

#include "engine/ui/EventSystem.h"

namespace engine {

bool InputSystem::AllowInput() {
  InputSystem& self = Instance();
  for (auto& m : self._inputModules)
    if (m.Active) return true;
  return false;
}

void InputSystem::SetAllowInput(bool allow) { Instance().Apply(allow); }

void InputSystem::Apply(bool allow) {
  for (auto& m : _inputModules) {
    if (m.eventSystem) m.eventSystem->SetEnabled(allow);
    m.allowTouch = allow;
    m.allowMouse = allow;
    m.Active = allow;
  }
}

void InputSystem::SetEventSystem(int playerId, EventSystem* system) {
  if (InputModule* m = GetModule(playerId)) {
    m->eventSystem = system;
    // The new event system takes over the slot's present state, so one attached while input is
    // closed starts disabled.
    if (system) system->SetEnabled(m->Active);
  }
}

EventSystem* InputSystem::GetEventSystem(int playerId) const {
  if (playerId < 0 || playerId >= kSlots) return nullptr;
  return _inputModules[playerId].eventSystem;
}

InputSystem::InputModule* InputSystem::GetModule(int playerId) {
  if (playerId < 0 || playerId >= kSlots) return nullptr;
  return &_inputModules[playerId];
}

bool InputSystem::GetUIButtonDown(std::string_view name) {
  if (!AllowInput()) return false;
  InputActions* a = Instance().actions_;
  if (!a) return false;
  // Left and Right stay true as long as the axis is deflected, whereas the buttons below are true
  // only in the frame of the press.
  if (name == "Left") return a->Axis("UIHorizontal", 0) < 0;
  if (name == "Right") return a->Axis("UIHorizontal", 0) > 0;
  static constexpr std::string_view kButtons[] = {"AutoMove", "Pause", "NextCard", "Undo",
                                                  "UISubmit", "Hint",  "UICancel", "ReadStatus"};
  for (auto b : kButtons)
    if (name == b) return a->ButtonDown(name, 0);
  return false;
}

bool InputSystem::UndoDown(int playerId) {
  if (!AllowInput()) return false;
  InputActions* a = Instance().actions_;
  return a && playerId >= 0 && playerId < kSlots && a->ButtonDown("Undo", playerId);
}

}  // namespace engine
