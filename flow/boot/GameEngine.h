#pragma once
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"

namespace engine {
class Resources;
}
namespace ui {
class UIController;
}

namespace flow {

// What the boot object asks of the device: frame rate, orientation, touch.
struct DeviceSetup {
  int targetFrameRate = 0;
  int screenOrientation = 0;
  bool multiTouchEnabled = true;
};

// The boot object: fixes the device settings, loads the persisted settings and the
// design catalogue, asks for consent on the first launch, counts the launch and keeps
// releasing assets nothing references. Lives for the whole run.
class GameEngine : public engine::Component {
 public:
  static constexpr const char* kTypeName = "GameEngine";
  static constexpr double kReleaseInterval = 15.0;
  static constexpr double kReleasePoll = 1.0;

  // What the boot object is given before it wakes; anything unset is skipped.
  struct Setup {
    settings::GameSettings* gameSettings = nullptr;
    settings::SingleplayerDealSettings* singleplayerDealSettings = nullptr;
    settings::MultiplayerDealSettings* multiplayerDealSettings = nullptr;
    ui::UIController* uiController = nullptr;  // asks for consent on the first launch
    engine::Resources* resources = nullptr;    // released every kReleaseInterval
    std::function<void()> loadProducts;        // PacksManager::LoadProducts
  };
  void Init(const Setup& setup);

  const DeviceSetup& Device() const { return device_; }
  bool PersistsForTheRun() const { return persistent_; }
  int ReleasesStarted() const { return releases_; }

  // Starting again first stops the running instance.
  void StartReleaseRoutine();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine ReleaseRoutine();
  settings::GameSettings* _gameSettings = nullptr;
  settings::SingleplayerDealSettings* _singleplayerDealSettings = nullptr;
  settings::MultiplayerDealSettings* _multiplayerDealSettings = nullptr;
  ui::UIController* _uiController = nullptr;
  std::function<void()> loadProducts;
  engine::Resources* resources = nullptr;
  DeviceSetup device_;
  bool persistent_ = false;
  int releases_ = 0;
  engine::RoutineRunner runner_;
  engine::RoutineHandle release_;
};

}  // namespace flow
