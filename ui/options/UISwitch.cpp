/*
 * Keeps a switch's on/off state and draws it as knob position, track colour and caption. A state
 * change flips or sets _enabled and raises an event; SettingSwitch listens and either slides the
 * knob after a toggle or places it at once after a forced state. Each time a setting switch is
 * enabled it reads its setting and forces that state, which brings it back in line with changes
 * made elsewhere. The subclasses at the end supply that reading and a default for when the
 * settings are missing.
 */
#include "ui/options/UISwitch.h"

#include "engine/scene/World.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "ui/localization/Localization.h"

namespace ui {

// _enabled changes before the event is raised, because the listeners work out knob position,
// colour and caption from it.
void UISwitch::ChangeState() {
  bool wasOn = _enabled;
  _enabled = !_enabled;
  if (wasOn)
    OnSwitchDisable.Invoke();
  else
    OnSwitchEnable.Invoke();
}

void UISwitch::ForceState(bool on) {
  _enabled = on;
  if (on)
    OnSwitchForceEnable.Invoke();
  else
    OnSwitchForceDisable.Invoke();
}

void SettingSwitch::OnEnable() {
  // The listeners stay attached while the switch is disabled, so they are added once; adding them
  // on each enable would run the drawing several times per change.
  if (!_wired) {
    _wired = true;
    OnSwitchEnable.Add([this] { Animate(); });
    OnSwitchDisable.Add([this] { Animate(); });
    OnSwitchForceEnable.Add([this] { Place(); });
    OnSwitchForceDisable.Add([this] { Place(); });
  }
  ForceState(ReadSetting());
}

void SettingSwitch::Place() {
  if (_handler) {
    // A slide still running would overwrite the position set below on its next update.
    world().Tweens().KillTweens(_handler);
    _handler->rect().anchoredPosition = KnobPosition();
    world().MarkDirty();
  }
  SetTrack();
  SetCaption();
}

// Slides from wherever the knob is now, so a second toggle halfway turns it round without a jump.
// With the default position the target is x 40 for on and -40 for off. Track and caption change at
// once.
void SettingSwitch::Animate() {
  if (_handler) {
    engine::TweenManager& tweens = world().Tweens();
    tweens.KillTweens(_handler);
    engine::GameObject* knob = _handler;
    // The tween may outlive the knob, so its callbacks test this weak reference before using the
    // raw pointer.
    std::weak_ptr<engine::GameObject> alive = knob->WeakRef();
    tweens
        .To<engine::Vec2>(
            [knob, alive] { return alive.expired() ? engine::Vec2{} : knob->rect().anchoredPosition; },
            [knob, alive](engine::Vec2 v) {
              if (alive.expired()) return;
              knob->rect().anchoredPosition = v;
              knob->world().MarkDirty();
            },
            KnobPosition(), kSlideSeconds)
        .SetTarget(knob, engine::TweenProperty::AnchoredPosition);
  }
  SetTrack();
  SetCaption();
}

void SettingSwitch::SetTrack() {
  if (!_track) _track = gameObject().GetComponent<engine::Image>();
  if (!_track) return;
  _track->color = _enabled ? _trackOnColor : _trackOffColor;
  world().MarkDirty();
}

void SettingSwitch::SetCaption() {
  if (!_text) return;
  const std::string& key = _enabled ? _enabledText : _disabledText;
  // An empty key leaves the caption's present text alone.
  if (!key.empty()) _text->SetText(Localization::Translate(key));
}

namespace {
// Takes the field by reference, so a successful lookup is remembered. A failed one leaves it null
// and is tried again on the next read.
template <class T>
T* Settings(T*& field, engine::World& world) {
  if (!field) field = world.Resolve<T>();
  return field;
}
}  // namespace

// The setting stores a mute, so the switch is on when it is false. Without settings, sound is
// shown as on.
bool MusicSwitch::ReadSetting() {
  auto* s = Settings(_gameSettings, world());
  return s ? !s->MuteMusic() : true;
}
bool ReadAloudSwitch::ReadSetting() {
  auto* s = Settings(_gameSettings, world());
  return s && s->ReadAloud();
}
bool SfxSwitch::ReadSetting() {
  auto* s = Settings(_gameSettings, world());
  return s ? !s->MuteSfx() : true;
}
bool SideSwitch::ReadSetting() {
  auto* s = Settings(_dealSettings, world());
  return s ? s->RightSide() : true;
}
// On stands for Triple; any other draw mode, or missing settings, shows as off.
bool DrawSwitch::ReadSetting() {
  auto* s = Settings(_dealSettings, world());
  return s ? s->DrawMode() == rules::DrawMode::Triple : false;
}

bool WinnableSwitch::ReadSetting() {
  auto* s = Settings(_dealSettings, world());
  return s ? s->WinnableOnly() : false;
}

}  // namespace ui
