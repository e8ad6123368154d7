/*
 * Answers the buttons of the options popup. A toggle handler writes the new value to the game or
 * deal settings and then flips its switch, which does not read the setting back at that moment, so
 * both steps have to happen together. The navigation handlers ask the UI controller for another
 * popup or hide the current ones. Settings are looked up in the world when none were assigned, and
 * a missing setting, switch or controller turns the step that needs it into a no-op.
 */
#include "ui/options/OptionsViewController.h"

#include "engine/core/Log.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "ui/framework/ScreenNames.h"
#include "ui/options/Focus.h"

namespace ui {

void OptionsViewController::Awake() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_dealSettings) _dealSettings = world().Resolve<settings::SingleplayerDealSettings>();
}

// Repeats the lookup from Awake, so settings that were not yet available then are picked up the
// next time the popup is enabled. Pointers already set are kept.
void OptionsViewController::OnEnable() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_dealSettings) _dealSettings = world().Resolve<settings::SingleplayerDealSettings>();
  // Hidden once, when the popup is first up; a developer may open it afterwards.
  if (!_debugHidden && _debugGroup) {
    _debugGroup->SetActive(false);
    _debugHidden = true;
  }
}

// Sets sizeDelta so that anchor span plus sizeDelta equals the parent's width. With a parent 800
// wide, anchors at 0 and 1 give 0, anchors 0.25 and 0.75 give 400, and a single anchor point gives
// 800.
void OptionsViewController::OnInAnimationStart() {
  if (!_privacyLink || !_privacyLink->Parent()) return;
  auto& r = _privacyLink->rect();
  float parentWidth = _privacyLink->Parent()->Size().x;
  r.sizeDelta.x = parentWidth - (r.anchorMax.x - r.anchorMin.x) * parentWidth;
  world().MarkDirty();
}

void OptionsViewController::OnInAnimationEnd() { FocusOn(world(), _firstSelected); }

void OptionsViewController::HandleStatisticButton() {
  if (_uiController) _uiController->ShowOverPopup(ScreenNames::kStatistics);
}

// The initialiser needs the canvas that ShowExtraPopup returns, so it runs after that call and is
// skipped when the result is null.
void OptionsViewController::HandleIdButton() {
  if (!_uiController) return;
  UICanvas* id = _uiController->ShowExtraPopup(ScreenNames::kId);
  if (id && _initIdPopup) _initIdPopup(id);
}

void OptionsViewController::HandleHowToPlayButton() {
  if (_uiController) _uiController->ShowOverPopup(ScreenNames::kHowToPlay);
}

void OptionsViewController::HandlePrivacyButton() {
  if (_uiController) _uiController->ShowOverPopup(ScreenNames::kPrivacyPolicy);
}

// Returns before touching the switch when there are no settings; otherwise the knob would show a
// state that was never stored.
void OptionsViewController::HandleSideButton() {
  if (!_dealSettings) return;
  _dealSettings->SwitchSide();
  if (_sideSwitch) _sideSwitch->ChangeState();
}

void OptionsViewController::HandleDrawButton() {
  if (!_dealSettings) return;
  _dealSettings->SwitchDrawMode();
  if (_drawSwitch) _drawSwitch->ChangeState();
}

void OptionsViewController::HandleWinnableButton() {
  if (!_dealSettings) return;
  _dealSettings->SetWinnableOnly(!_dealSettings->WinnableOnly());
  if (_winnableSwitch) _winnableSwitch->ChangeState();
}

// The stored flag is the mute, the opposite of what the switch shows: music on means MuteMusic is
// false. Both are inverted here, so they stay opposite.
void OptionsViewController::HandleMusicButton() {
  if (!_gameSettings) return;
  _gameSettings->SetMuteMusic(!_gameSettings->MuteMusic());
  if (_musicSwitch) _musicSwitch->ChangeState();
}

void OptionsViewController::HandleSfxButton() {
  if (!_gameSettings) return;
  _gameSettings->SetMuteSfx(!_gameSettings->MuteSfx());
  if (_sfxSwitch) _sfxSwitch->ChangeState();
}

void OptionsViewController::HandleReadAloudButton() {
  if (!_gameSettings) return;
  _gameSettings->SetReadAloud(!_gameSettings->ReadAloud());
  if (_readAloudSwitch) _readAloudSwitch->ChangeState();
}

void OptionsViewController::HandleBackButton() {
  if (_uiController) _uiController->HidePopups();
}

}  // namespace ui
