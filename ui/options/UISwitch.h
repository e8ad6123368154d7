#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace settings {
class GameSettings;
class SingleplayerDealSettings;
}  // namespace settings

namespace ui {

// An on/off switch. It only shows a state: the screen that owns it changes the setting,
// then calls ChangeState.
class UISwitch : public engine::Component {
 public:
  engine::GameObject* _handler = nullptr;  // the knob
  engine::Text* _text = nullptr;           // optional caption
  std::string _labelKey;                   // the row's caption key, for reading aloud
  bool _enabled = false;

  engine::Event<> OnSwitchEnable;
  engine::Event<> OnSwitchDisable;
  engine::Event<> OnSwitchForceEnable;
  engine::Event<> OnSwitchForceDisable;

  void ChangeState();
  void ForceState(bool on);
  bool IsOn() const { return _enabled; }
};

// A switch over one stored setting: whenever it becomes visible it takes the setting's
// state at once; a toggle slides the knob over 0.25 s.
class SettingSwitch : public UISwitch {
 public:
  static constexpr float kSlideSeconds = 0.25f;

  engine::Vec2 _handlerEnabledPosition{40, 0};  // the knob sits at the negation when off
  std::string _enabledText;                     // caption keys
  std::string _disabledText;
  // The track under the knob takes one colour per state, so on and off differ at a
  // glance and not only by the knob's side. Left empty: the image on the switch itself.
  engine::Image* _track = nullptr;
  engine::Color _trackOnColor{0.18f, 0.62f, 0.34f, 1};
  engine::Color _trackOffColor{0.34f, 0.35f, 0.38f, 1};

  virtual bool ReadSetting() = 0;

 protected:
  void OnEnable() override;

 private:
  void Place();
  void Animate();
  void SetCaption();
  void SetTrack();
  engine::Vec2 KnobPosition() const { return _enabled ? _handlerEnabledPosition : -_handlerEnabledPosition; }

  bool _wired = false;
};

class MusicSwitch : public SettingSwitch {
 public:
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set
  bool ReadSetting() override;
};

class SfxSwitch : public SettingSwitch {
 public:
  settings::GameSettings* _gameSettings = nullptr;
  bool ReadSetting() override;
};

class ReadAloudSwitch : public SettingSwitch {
 public:
  settings::GameSettings* _gameSettings = nullptr;
  bool ReadSetting() override;
};

// On: the table is laid out for the right hand.
class SideSwitch : public SettingSwitch {
 public:
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
  bool ReadSetting() override;
};

// On: draw three.
class DrawSwitch : public SettingSwitch {
 public:
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
  bool ReadSetting() override;
};

// On: new deals are only ones proved winnable.
class WinnableSwitch : public SettingSwitch {
 public:
  settings::SingleplayerDealSettings* _dealSettings = nullptr;
  bool ReadSetting() override;
};

}  // namespace ui
