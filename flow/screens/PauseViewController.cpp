/*
 * Builds the pause popup and handles its buttons. Music and sound presses flip a flag in the game
 * settings, a side press is left to a callback, and all three then call RefreshSwitches, which
 * reads the labels' state back from the settings instead of remembering presses. The links open
 * further popups through the UI controller. The two Init overloads do separate jobs: one stores
 * the pointers when the screen is built, the other sets the ad badge for the mode.
 */
#include "flow/screens/PauseViewController.h"

#include "flow/screens/ScreenParts.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace flow {
namespace names = ui::ScreenNames;
using engine::Color;
using engine::GameObject;
using screenparts::Dialog;
using screenparts::kGold;
using screenparts::Recolour;
using screenparts::Ribbon;
using ui::ScreenBuilder;
using ui::UILayer;

// Any of the three may be null; the handlers check before each use and skip what they can't do.
void PauseViewController::Init(const Setup& setup) {
  _uiController = setup.uiController;
  _gameSettings = setup.gameSettings;
  _dealSettings = setup.dealSettings;
}

// Shows the ad badge on restart outside single player. The mode itself is not stored here.
void PauseViewController::Init(bool singleplayer) {
  if (restartAdBadge) restartAdBadge->SetAlpha(singleplayer ? 0.0f : 1.0f);
}

// The popups are told to hide before the callback runs, so the gameplay side resumes with that
// already under way.
void PauseViewController::HandleBackToGameButton() {
  if (_uiController) _uiController->HidePopups();
  Run(OnBackToGameplay);
}

// The side is not written here. OnChangeSide has to change the setting before it returns, or the
// refresh shows the old side.
void PauseViewController::HandleChangeSideButton() {
  Run(OnChangeSide);
  RefreshSwitches();
}

// The setting says muted while the label says on, so the two are opposites: from unmuted, a press
// stores true and the label turns to off.
void PauseViewController::HandleMusicButton() {
  if (_gameSettings) _gameSettings->SetMuteMusic(!_gameSettings->MuteMusic());
  RefreshSwitches();
}

void PauseViewController::HandleSfxButton() {
  if (_gameSettings) _gameSettings->SetMuteSfx(!_gameSettings->MuteSfx());
  RefreshSwitches();
}

void PauseViewController::HandleStatisticsButton() {
  if (_uiController) _uiController->ShowOverPopup(names::kStatistics, ui::ShowCanvasMode::SingleSync);
}

void PauseViewController::HandleIdButton() {
  if (!_uiController) return;
  // The profile popup is filled only after it was really shown; when ShowExtraPopup returns false,
  // initIdScreen is not called.
  if (_uiController->ShowExtraPopup(names::kId, ui::ShowCanvasMode::SingleSync) && initIdScreen) initIdScreen();
}

void PauseViewController::HandleHowToPlayButton() {
  if (_uiController) _uiController->ShowOverPopup(names::kHowToPlay, ui::ShowCanvasMode::SingleSync);
}

// Sets localization keys rather than finished text, so the wording follows the language. Missing
// labels or settings are skipped, and calling it again without a change gives the same result.
void PauseViewController::RefreshSwitches() {
  auto set = [](engine::Text* label, bool on) {
    if (!label) return;
    if (auto* loc = label->gameObject().GetComponent<ui::LocalizedText>()) loc->SetKey(on ? "ui_on" : "ui_off");
    label->color = on ? Color{0.55f, 0.95f, 0.55f, 1} : Color{0.95f, 0.6f, 0.55f, 1};
  };
  if (_gameSettings) {
    set(musicState, !_gameSettings->MuteMusic());
    set(sfxState, !_gameSettings->MuteSfx());
  }
  // Left and right are equal choices, so only the key changes and the label keeps its colour,
  // unlike the green and red of the other two.
  if (_dealSettings && sideState) {
    if (auto* loc = sideState->gameObject().GetComponent<ui::LocalizedText>())
      loc->SetKey(_dealSettings->RightSide() ? "options.side_right" : "options.side_left");
  }
}

// ---- Building ------------------------------------------------------------------------

PauseViewController* BuildPauseScreen(ui::UIController& ui, const PauseViewController::Setup& setup,
                                      const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::Popups, names::kPause, theme);
  auto& c = b.AddController<PauseViewController>();
  c.Init(setup);
  GameObject& p = Dialog(b, {1160, 820}, "pause.title", nullptr);
  Ribbon(b, p, kGold);
  auto* me = &c;

  // Main choices.
  screenparts::TextButton(b, "pause.resume", {0, 200}, [me] { me->HandleBackToGameButton(); }, &p, true, {640, 120});
  ui::UIButton& restart = screenparts::TextButton(b, "pause.restart", {-165, 60}, [me] { me->HandleRestartButton(); },
                                                  &p, false, {310, 110});
  c.restartAdBadge = &screenparts::AdBadge(b, restart.gameObject());
  // Stays hidden until Init(false) asks for it.
  c.restartAdBadge->SetAlpha(0);
  screenparts::TextButton(b, "pause.home", {165, 60}, [me] { me->HandleHomeButton(); }, &p, false, {310, 110});

  // Switches: a caption and its state.
  auto toggle = [&](const char* key, float x, std::function<void()> onClick, const char* stateKey) {
    // The whole tile is the button, with two lines inside its height of 120: the caption covers y
    // -2 to 42 and the state -46 to -6, so they don't overlap. The state label is returned because
    // RefreshSwitches needs it later.
    ui::UIButton& t = b.Button(key, {x, -95}, std::move(onClick), &p, false, {330, 120});
    Recolour(t, Color{0.09f, 0.30f, 0.23f, 1});
    engine::Text* caption = screenparts::ButtonCaption(t);
    caption->gameObject().rect().sizeDelta = {310, 44};
    caption->gameObject().rect().anchoredPosition = {0, 20};
    caption->fontSize = caption->maxSize = 32;
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, key);
    engine::Text& state = b.Label(stateKey, {310, 40}, {0, -26}, &t.gameObject(), 30);
    state.bold = true;
    state.color = kGold;
    state.gameObject().SetName("State");
    screenparts::Localize(state, stateKey);
    return &state;
  };
  // The state keys passed here are only starting values; RefreshSwitches puts in what the settings
  // really say.
  c.musicState = toggle("options.music", -350, [me] { me->HandleMusicButton(); }, "ui_on");
  c.sfxState = toggle("options.sound", 0, [me] { me->HandleSfxButton(); }, "ui_on");
  c.sideState = toggle("pause.side", 350, [me] { me->HandleChangeSideButton(); }, "options.side_right");

  // Links to the other popups.
  auto link = [&](const char* key, float x, std::function<void()> onClick) -> ui::UIButton& {
    // Links share the switches' columns at -350, 0 and 350. At 330 wide they leave gaps of 20 and
    // reach 515 from the centre, inside the panel's half width of 580.
    ui::UIButton& l = screenparts::TextButton(b, key, {x, -270}, std::move(onClick), &p, false, {330, 96});
    Recolour(l, Color{0.04f, 0.15f, 0.11f, 1});
    if (engine::Text* caption = screenparts::ButtonCaption(l)) {
      caption->fontSize = caption->maxSize = 30;
      caption->color = Color{0.80f, 0.92f, 0.85f, 1};
      caption->SetLayoutDirty();
    }
    return l;
  };
  link("options.statistics", -350, [me] { me->HandleStatisticsButton(); });
  link("options.how_to_play", 0, [me] { me->HandleHowToPlayButton(); });
  link("options.profile", 350, [me] { me->HandleIdButton(); });
  b.Finish();
  return &c;
}

}  // namespace flow
