#pragma once
// The "Pause" popup over a deal: resume, restart, home, the music, sound and side
// switches and the links to the statistics, how-to-play and identity popups.
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
}  // namespace settings

namespace flow {

// "Pause" popup.
class PauseViewController : public ui::UIViewControllerBase {
 public:
  // What the popup is given when it is built.
  struct Setup {
    ui::UIController* uiController = nullptr;
    settings::GameSettings* gameSettings = nullptr;              // the music and sound switches
    settings::SingleplayerDealSettings* dealSettings = nullptr;  // the side switch
  };
  void Init(const Setup& setup);

  std::function<void()> OnBackToGameplay, OnRestart, OnHome, OnChangeSide;
  // Prepares the identity popup after it is shown (the Id screen's Init(true)).
  std::function<void()> initIdScreen;

  engine::CanvasGroup* restartAdBadge = nullptr;
  engine::Text* musicState = nullptr;
  engine::Text* sfxState = nullptr;
  engine::Text* sideState = nullptr;

  // The advertisement badge on the restart button only outside single player.
  void Init(bool singleplayer);
  void HandleBackToGameButton();
  void HandleRestartButton() { Run(OnRestart); }
  void HandleHomeButton() { Run(OnHome); }
  void HandleChangeSideButton();
  void HandleMusicButton();
  void HandleSfxButton();
  void HandleStatisticsButton();
  void HandleIdButton();
  void HandleHowToPlayButton();
  void OnBack() override { HandleBackToGameButton(); }

 protected:
  void OnEnable() override { RefreshSwitches(); }

 private:
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
  void RefreshSwitches();
  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
};

// Declares the popup on the popups layer (hidden).
PauseViewController* BuildPauseScreen(ui::UIController& ui, const PauseViewController::Setup& setup,
                                      const ui::ScreenTheme& theme);

}  // namespace flow
