/*
 * Carries the player from a finished versus battle to what comes next. Enter shows the screen,
 * links it to this state and hands it the stored result, so SetVsGameResult has to be called
 * first. The button handlers then lead to the menu, a new battle, the options or the ad claim.
 * entry_ and claimed_ tie an ad's late answer to the visit that asked for it.
 */
#include "flow/leaderboard/VsGameLeaderboardState.h"

#include "engine/core/Log.h"
#include "flow/leaderboard/VsGameLeaderboardViewController.h"
#include "flow/states/MenuState.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {
using ui::ShowCanvasMode;
namespace names = ui::ScreenNames;

void VsGameLeaderboardState::Enter(IGameState* from) {
  ++entry_;
  claimed_ = false;
  if (!_uiController) {
    engine::Log::Warn("VsGameLeaderboardState: no screens to show the leaderboard on");
    return;
  }
  auto* screen =
      _uiController->ShowScreen<VsGameLeaderboardViewController>(names::kVsGameLeaderboard, ShowCanvasMode::SingleAsync);
  // When ShowScreen returns null, a controller known from before is kept and still gets the new
  // result below.
  if (screen) {
    _viewController = screen;
    screen->_state = this;
  }
  if (_viewController) _viewController->Init(_vsGameResult);
}

void VsGameLeaderboardState::HandleSettingsButton() {
  if (_uiController) _uiController->ShowPopup(names::kOptions, ShowCanvasMode::SingleSync);
}

void VsGameLeaderboardState::HandleHomeButton() {
  if (Manager()) Manager()->SwitchState("MenuState");
}

void VsGameLeaderboardState::HandleShopButton() {
  // Set before the switch, so the menu finds the flag when it is entered.
  if (_menuState) _menuState->ShowCards = true;
  if (Manager()) Manager()->SwitchState("MenuState");
}

void VsGameLeaderboardState::HandlePlayButton() {
  if (!_uiController) return;
  _uiController->HideScreens();
  _uiController->ShowOverPopup(names::kVsBattleIntro, ShowCanvasMode::SingleAsync);
}

void VsGameLeaderboardState::HandleClaim3xButton() {
  if (claimed_) return;
  if (!services_.ShowRewarded) {
    engine::Log::Warn("VsGameLeaderboardState: no rewarded ads; the claim pays nothing");
    return;
  }
  const std::uint64_t entry = entry_;
  engine::Ref<VsGameLeaderboardState> self(this);
  services_.ShowRewarded([self, entry] {
    VsGameLeaderboardState* me = self.get();
    // Checked again as the ad ends: two ads asked for in one visit may both answer, and only the
    // first pays.
    if (!me || me->entry_ != entry || me->claimed_) return;
    me->claimed_ = true;
    LeaderboardManager& m = LeaderboardManager::Instance();
    // With the cups the battle already added, three times its cups in all.
    m.AddCups(2 * m.GetCupsForResult(me->_vsGameResult));
    // The cups must be added by now, because the controller updates the ranking at once.
    if (me->_viewController) me->_viewController->OnClaim3xButtonSuccess();
    if (me->services_.LogWatchedAd) me->services_.LogWatchedAd(settings::AdType::Rewarded, kClaimPlace);
  });
}

}  // namespace flow
