#pragma once
#include <functional>

#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/localization/Localization.h"
#include "ui/options/UISwitch.h"

namespace ui {

// The "Options" popup: five switches, the language picker and the ways to the
// statistics, the identity, the rules and the privacy screens. Each switch handler stores its setting first,
// then moves the switch.
class OptionsViewController : public UIViewControllerBase {
 public:
  UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;              // resolved from the world when not set
  settings::SingleplayerDealSettings* _dealSettings = nullptr;  // likewise
  SideSwitch* _sideSwitch = nullptr;
  DrawSwitch* _drawSwitch = nullptr;
  WinnableSwitch* _winnableSwitch = nullptr;
  MusicSwitch* _musicSwitch = nullptr;
  SfxSwitch* _sfxSwitch = nullptr;
  ReadAloudSwitch* _readAloudSwitch = nullptr;
  LanguageChoose* _languageChoose = nullptr;   // its arrows step through the languages
  engine::GameObject* _privacyLink = nullptr;  // widened to its parent when the popup comes in
  engine::GameObject* _debugGroup = nullptr;   // hidden when the popup is created
  // Runs on the identity popup's controller once it is shown (Init(fromSettings = true)).
  std::function<void(UICanvas*)> _initIdPopup;
  engine::GameObject* _firstSelected = nullptr;  // keyboard and gamepad start here

  void HandleStatisticButton();
  void HandleIdButton();
  void HandleHowToPlayButton();
  void HandlePrivacyButton();
  void HandleSideButton();
  void HandleDrawButton();
  void HandleWinnableButton();
  void HandleMusicButton();
  void HandleSfxButton();
  void HandleReadAloudButton();
  void HandleBackButton();
  void HandleLogo() {}
  void OnBack() override { HandleBackButton(); }

  void OnInAnimationStart() override;
  void OnInAnimationEnd() override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool _debugHidden = false;
};

}  // namespace ui
