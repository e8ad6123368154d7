#pragma once
// The "NoMoves" screen: continue, end the deal, or restart it (after a rewarded ad
// outside single player).
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

// "NoMoves" screen.
class NoMovesViewController : public ui::UIViewControllerBase {
 public:
  std::function<void()> OnBackToGameplay, OnEnd, OnRestart;
  std::function<void()> playNoMovesSound;
  // Rewarded-ad request used by the versus restart (default: the game's ad component).
  std::function<void(std::function<void()>)> showRewarded;
  std::function<void()> logWatchedAd;  // "Reset Vs Game From No Moves"
  engine::CanvasGroup* restartAdBadge = nullptr;

  void Init(bool fromSingleplayer);
  bool FromSingleplayer() const { return fromSingleplayer_; }
  void HandleContinueButton();
  void HandleEndButton();
  void HandleRestartButton();

 protected:
  void OnEnable() override;

 private:
  bool fromSingleplayer_ = true;
};

// Declares the screen on the screens layer (hidden).
NoMovesViewController* BuildNoMovesScreen(ui::UIController& ui, const ui::ScreenTheme& theme);

}  // namespace flow
