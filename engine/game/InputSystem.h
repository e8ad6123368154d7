#pragma once
#include <array>
#include <string_view>

#include "engine/input/InputActions.h"
#include "engine/scene/World.h"

namespace engine {

class EventSystem;

// The program-wide input switch and the named input actions of the two player slots.
class InputSystem : public MonoSingleton<InputSystem> {
 public:
  static constexpr const char* kTypeName = "InputSystem";
  static constexpr int kSlots = InputActions::kPlayerCount;

  struct InputModule {
    bool Active = true;
    EventSystem* eventSystem = nullptr;
    bool allowTouch = true;
    bool allowMouse = true;
  };

  // True when any module is active; setting applies to every module.
  static bool AllowInput();
  static void SetAllowInput(bool allow);

  // Wiring done by the composition root.
  void SetEventSystem(int playerId, EventSystem* system);
  void SetActions(InputActions* actions) { actions_ = actions; }
  InputActions* Actions() const { return actions_; }

  EventSystem* GetEventSystem(int playerId) const;
  InputModule* GetModule(int playerId);
  int GetPlayer(int playerId) const { return playerId >= 0 && playerId < kSlots ? playerId : -1; }

  // "Left"/"Right": the user-interface player's "UIHorizontal" below or above 0; the
  // button names: went down this frame. False while input is closed or for any other name.
  static bool GetUIButtonDown(std::string_view name);
  static bool UndoDown(int playerId);

 private:
  void Apply(bool allow);
  std::array<InputModule, kSlots> _inputModules{};
  InputActions* actions_ = nullptr;
};

}  // namespace engine
