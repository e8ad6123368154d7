/*
 * Runs the consent popup as a small state machine over four pages, with _page as its state.
 * Enabling the popup picks the start page, the Yes and No handlers move between pages through
 * ShowPage, and some Yes answers store the consent and close the popup. The two switches write
 * their flags to the settings straight away, and page 2 reads those flags to decide whether to ask
 * once more. Until an answer is stored, the back action does not close the popup.
 */
#include "ui/options/PrivacyPolicyViewController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "settings/GameSettings.h"
#include "ui/localization/Localization.h"
#include "ui/options/Focus.h"

namespace ui {

void PrivacyPolicyViewController::Awake() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_gameSettings) engine::Log::Error("PrivacyPolicy: no GameSettings; answers cannot be stored");
}

// Starts from a known state: all views are hidden and _page is -1, so ShowPage has no earlier page
// to hide. A player who has already answered lands on page 2, where the choices can be changed;
// otherwise the questions begin at page 0.
void PrivacyPolicyViewController::OnEnable() {
  if (_background) _background->SetActive(true);
  for (engine::GameObject* v : _views)
    if (v) v->SetActive(false);
  _page = -1;
  ShowPage(_gameSettings && _gameSettings->PrivacyPolicySet() ? 2 : 0);
  DrawSwitches();
}

// Keeps one view active at a time by hiding the current page before showing the next. An index
// outside 0 to 3 is logged and leaves the current page standing. Views may be null, in which case
// the page number still changes.
void PrivacyPolicyViewController::ShowPage(int page) {
  if (page < 0 || page >= kPageCount) {
    engine::Log::Error("PrivacyPolicy: no page " + std::to_string(page));
    return;
  }
  if (_page >= 0 && _views[static_cast<std::size_t>(_page)]) _views[static_cast<std::size_t>(_page)]->SetActive(false);
  _page = page;
  if (_views[static_cast<std::size_t>(page)]) _views[static_cast<std::size_t>(page)]->SetActive(true);
  FocusOn(world(), _pageFirstSelected[static_cast<std::size_t>(page)]);
}

// Sets the focus again after the entry animation; ShowPage already asked for it while the popup
// was being enabled.
void PrivacyPolicyViewController::OnInAnimationEnd() {
  if (_page >= 0) FocusOn(world(), _pageFirstSelected[static_cast<std::size_t>(_page)]);
}

// No steps between pages and stores nothing: 0 and 1 lead to each other, 2 goes back to 1, and 3
// goes back to 2.
void PrivacyPolicyViewController::HandleNoButton() {
  switch (_page) {
    case 0: ShowPage(1); break;
    case 1: ShowPage(0); break;
    case 2: ShowPage(1); break;
    case 3: ShowPage(2); break;
    default: break;
  }
}

// Page 0 accepts everything at once, and page 1 leads on to the switches on page 2. There, with
// analytics on and ads off for example, the player is sent to page 3 to confirm, and a second Yes
// stores exactly that mix. With both flags on, page 3 is skipped.
void PrivacyPolicyViewController::HandleYesButton() {
  if (!_gameSettings) return;
  switch (_page) {
    case 0:
      AgreeToAll();
      Close();
      break;
    case 1: ShowPage(2); break;
    case 2:
      if (!_gameSettings->PrivacyPolicyAnalyticsIsAgree() || !_gameSettings->PrivacyPolicyAdsIsAgree()) {
        ShowPage(3);
      } else {
        AgreeToAll();
        Close();
      }
      break;
    case 3:
      Answer();
      Close();
      break;
    default: break;
  }
}

// Uses _gameSettings unchecked, as Answer does; HandleYesButton, which calls both, has already
// returned when it is null. The answered flag goes first so that consent counts as given when the
// two choices are written.
void PrivacyPolicyViewController::AgreeToAll() {
  _gameSettings->SetPrivacyPolicySet(true);
  _gameSettings->SetPrivacyPolicyAnalyticsIsAgree(true);
  _gameSettings->SetPrivacyPolicyAdsIsAgree(true);
}

void PrivacyPolicyViewController::Answer() {
  _gameSettings->SetPrivacyPolicySet(true);
  // Writing the chosen flags again passes the now-answered consent on at once.
  _gameSettings->SetPrivacyPolicyAnalyticsIsAgree(_gameSettings->PrivacyPolicyAnalyticsIsAgree());
  _gameSettings->SetPrivacyPolicyAdsIsAgree(_gameSettings->PrivacyPolicyAdsIsAgree());
}

void PrivacyPolicyViewController::Close() {
  if (_uiController) _uiController->HideOverPopups();
}

void PrivacyPolicyViewController::OnBack() {
  if (_gameSettings && _gameSettings->PrivacyPolicySet()) Close();
}

void PrivacyPolicyViewController::HandleAnalyticsSwitch() {
  if (!_gameSettings) return;
  _gameSettings->SetPrivacyPolicyAnalyticsIsAgree(!_gameSettings->PrivacyPolicyAnalyticsIsAgree());
  DrawSwitches();
}

void PrivacyPolicyViewController::HandleAdsSwitch() {
  if (!_gameSettings) return;
  _gameSettings->SetPrivacyPolicyAdsIsAgree(!_gameSettings->PrivacyPolicyAdsIsAgree());
  DrawSwitches();
}

void PrivacyPolicyViewController::DrawSwitches() {
  if (!_gameSettings) return;
  DrawSwitch(_analyticsAgreeCheck, _analyticsAgreeText, _gameSettings->PrivacyPolicyAnalyticsIsAgree());
  DrawSwitch(_adsAgreeCheck, _adsAgreeText, _gameSettings->PrivacyPolicyAdsIsAgree());
}

// The sign of x picks the side, and its size stays as laid out. With a check at 30 and a caption
// at -20, off gives -30 and 20, and on restores them. Taking fabs first makes repeated calls with
// the same state harmless.
void PrivacyPolicyViewController::DrawSwitch(engine::Image* check, engine::Text* caption, bool on) {
  if (check) {
    check->SetSprite(on ? _switchOnSprite : _switchOffSprite);
    auto& p = check->gameObject().rect().anchoredPosition;
    p.x = on ? std::fabs(p.x) : -std::fabs(p.x);
  }
  if (caption) {
    caption->SetText(on ? Localization::Translate("ui_on", "ON") : Localization::Translate("ui_off", "OFF"));
    auto& p = caption->gameObject().rect().anchoredPosition;
    p.x = on ? -std::fabs(p.x) : std::fabs(p.x);
  }
  world().MarkDirty();
}

}  // namespace ui
