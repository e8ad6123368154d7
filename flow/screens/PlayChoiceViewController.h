#pragma once
#include <functional>
#include <utility>

#include "engine/platform/NetworkReachability.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class ChoiceOptionGroup;

// The "PlayChoice" popup: single player or versus. The menu gives it both actions each
// time it opens; a choice runs its action once and closes the popup. Versus needs a
// network route, and the very first versus asks for a nickname and a country first.
class PlayChoiceViewController : public ui::UIViewControllerBase {
 public:
  // Settings-store key: 1 until the first versus has been started.
  static constexpr const char* FIRST_VS_CLICK_KEY = "FIRST_VS_CLICK_KEY";

  std::function<void()> OnSingleplayerButton;
  std::function<void()> OnVsButton;

  struct Setup {
    ui::UIController* uiController = nullptr;              // a choice closes the popups
    engine::ISettingsStore* store = nullptr;               // the first-versus mark
    const engine::INetworkReachability* network = nullptr;  // none: offline
  };
  void Init(const Setup& setup) {
    _uiController = setup.uiController;
    store_ = setup.store;
    network_ = setup.network;
  }

  engine::Selectable* _vsButton = nullptr;
  engine::GameObject* _vsShade = nullptr;  // dims the tile while versus cannot be played
  engine::GameObject* _noInternetInfo = nullptr;
  engine::GameObject* _singleButton = nullptr;
  engine::GameObject* _backButton = nullptr;
  // The draw mode the next single-player deal is dealt with, lit among its options.
  ChoiceOptionGroup* _drawOptions = nullptr;

  void Init(std::function<void()> single, std::function<void()> versus) {
    OnSingleplayerButton = std::move(single);
    OnVsButton = std::move(versus);
  }
  void HandleSingleplayerButton();
  void HandleVsButton();
  // A tap beside the panel, the back button or cancel closes the popup without choosing.
  void HandleBackground() {
    if (_uiController) _uiController->HidePopups();
  }
  void OnBack() override { HandleBackground(); }
  engine::GameObject* FirstSelected() const override { return _singleButton; }

  // Asks the network again and sets the versus tile and the notice to match.
  void RefreshVersus();
  bool VsInteractive() const { return vsInteractive_; }

 protected:
  void OnEnable() override;

 private:
  void GoToVersus();
  ui::UIController* _uiController = nullptr;
  engine::ISettingsStore* store_ = nullptr;
  const engine::INetworkReachability* network_ = nullptr;
  bool vsInteractive_ = false;
};

}  // namespace flow
