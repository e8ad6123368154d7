/*
 * Runs the choice popup: it looks up missing collaborators when enabled, turns a tap into the
 * caller's action and closes the popups. A first versus goes by way of the identity popup, whose
 * play action leads back to GoToVersus, where the first-time mark is cleared. An action is used up
 * when it runs, so the caller has to set it again before the next opening.
 */
#include "flow/screens/PlayChoiceViewController.h"

#include "engine/core/Log.h"
#include "flow/identity/IdViewController.h"
#include "flow/versus/ChoiceOption.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "ui/framework/ScreenNames.h"

namespace flow {

void PlayChoiceViewController::OnEnable() {
  // Collaborators the composition root registered after the popup was built.
  if (!network_) network_ = world().Resolve<engine::INetworkReachability>();
  if (!store_)
    if (auto* settings = world().Resolve<settings::GameSettings>()) store_ = &settings->Store();
  if (!store_) store_ = world().Resolve<engine::ISettingsStore>();
  if (_drawOptions)
    if (auto* deal = world().Resolve<settings::SingleplayerDealSettings>())
      _drawOptions->ForceHighlight(static_cast<int>(deal->DrawMode()));
  RefreshVersus();
}

void PlayChoiceViewController::RefreshVersus() {
  vsInteractive_ = network_ && network_->HasNetworkRoute();
  if (_vsButton) _vsButton->SetInteractable(vsInteractive_);
  if (_vsShade) _vsShade->SetActive(!vsInteractive_);
  if (_noInternetInfo) _noInternetInfo->SetActive(!vsInteractive_);
}

void PlayChoiceViewController::HandleSingleplayerButton() {
  // The member is emptied before the call, so a second tap finds nothing to run and the action may
  // set a new one.
  if (auto a = std::exchange(OnSingleplayerButton, nullptr)) a();
  if (_uiController) _uiController->HidePopups();
}

void PlayChoiceViewController::HandleVsButton() {
  if (!vsInteractive_) return;
  // A missing key reads as 1, a first time. Without a store the identity step is skipped and
  // versus starts at once.
  if (!store_ || store_->GetInt(FIRST_VS_CLICK_KEY, 1) != 1) {
    GoToVersus();
    return;
  }
  // The very first battle: a nickname and a country first, then on to it.
  auto* id = _uiController ? _uiController->ShowExtraPopup<IdViewController>(ui::ScreenNames::kId,
                                                                             ui::ShowCanvasMode::SingleSync)
                           : nullptr;
  if (!id) {
    engine::Log::Error("PlayChoice: no identity screen; the battle starts without it");
    GoToVersus();
    return;
  }
  id->Init(false);
  // The identity popup keeps this callback, so it holds a Ref, which yields null once this
  // controller is gone.
  engine::Ref<PlayChoiceViewController> self(this);
  id->OnPlayClickAction = [self] {
    if (auto* me = self.get()) me->GoToVersus();
  };
}

void PlayChoiceViewController::GoToVersus() {
  if (store_) store_->SetInt(FIRST_VS_CLICK_KEY, 0);
  if (auto a = std::exchange(OnVsButton, nullptr)) a();
  if (_uiController) {
    _uiController->HidePopups();
    _uiController->HideExtraPopups();
  }
}

}  // namespace flow
