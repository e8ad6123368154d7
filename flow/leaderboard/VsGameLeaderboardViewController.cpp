/*
 * Drives the leaderboard screen's buttons around the board. Init picks the king and starts the
 * board with the result; OnInAnimationStart hides the buttons and puts them at their starting
 * places; ShowButtons brings them in on one timeline. The recorded start positions are the fixed
 * points from which the later places are reckoned. Motions are killed before buttons are placed by
 * hand, since a running tween would overwrite the new values. In sample mode ApplySample sets the
 * finished picture with no timeline.
 */
#include "flow/leaderboard/VsGameLeaderboardViewController.h"

#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/screens/ScreenParts.h"
#include "ui/localization/Localization.h"
#include "ui/options/Focus.h"

namespace flow {
using engine::Vec2;

void VsGameLeaderboardViewController::Init(VsGameResult result) {
  // A draw counts as won here, so it shows the winning king.
  const bool won = result == VsGameResult::Draw || result == VsGameResult::Win;
  if (_winKing) _winKing->SetActive(won);
  if (_loseKing) _loseKing->SetActive(!won);
  if (_leaderboardDisplay) _leaderboardDisplay->Init(result);
}

void VsGameLeaderboardViewController::TakeClicks(engine::CanvasGroup* group, bool take) {
  if (!group) return;
  group->interactable = take;
  group->blocksRaycasts = take;
}

// The group must not be null, as both lambdas dereference it; the callers check first. Slide asks
// the same of its rect.
engine::TweenHandle VsGameLeaderboardViewController::Fade(engine::CanvasGroup* group, float to, float seconds) {
  return world()
      .Tweens()
      .To<float>([group] { return group->alpha; }, [group](float a) { group->SetAlpha(a); }, to, seconds)
      .SetTarget(group, engine::TweenProperty::Alpha);
}

engine::TweenHandle VsGameLeaderboardViewController::Slide(engine::RectTransform* rect, Vec2 to, float seconds) {
  return world()
      .Tweens()
      .To<Vec2>([rect] { return rect->anchoredPosition; }, [rect](Vec2 v) { rect->anchoredPosition = v; }, to,
                seconds)
      .SetEase(engine::Ease::OutQuad)
      .SetTarget(rect, engine::TweenProperty::AnchoredPosition);
}

void VsGameLeaderboardViewController::KillMotions() {
  timeline_.Kill();
  claimFade_.Kill();
  claimSlideOut_.Kill();
  otherSlideOut_.Kill();
}

void VsGameLeaderboardViewController::OnInAnimationStart() {
  KillMotions();
  TakeClicks(_topButtons, false);
  for (engine::CanvasGroup* g : {_claimButton, _otherButtons}) {
    if (!g) continue;
    g->SetAlpha(0);
    TakeClicks(g, false);
  }
  // Recorded once only. By a later showing the rects may have been moved by the slide out or by
  // kAloneShift, and reading them again would take those places for the layout's own.
  if (!positionsRecorded_) {
    positionsRecorded_ = true;
    if (_claimButtonRect) _claimButtonStart = _claimButtonRect->anchoredPosition;
    if (_otherButtonsRect) _otherButtonsStart = _otherButtonsRect->anchoredPosition;
  }
  // The claim starts at x 0 on its own row height, and ShowButtons later slides it to its recorded
  // place.
  if (_claimButtonRect) _claimButtonRect->anchoredPosition = {0, _claimButtonStart.y};
  if (_otherButtonsRect) _otherButtonsRect->anchoredPosition = _otherButtonsStart;
  if (sample_) ApplySample(samplePromoted_);
}

void VsGameLeaderboardViewController::OnOutAnimationStart() {
  timeline_.Kill();
  if (_claimButtonRect) claimSlideOut_ = Slide(_claimButtonRect, _claimButtonStart + kOutOffset, kOutSeconds);
  // Starts from where the buttons stand now, since they may be shifted by kAloneShift. Buttons
  // recorded at x 100 and standing at 350 leave straight down at 350.
  if (_otherButtonsRect)
    otherSlideOut_ = Slide(_otherButtonsRect, _otherButtonsRect->anchoredPosition + kOutOffset, kOutSeconds);
}

void VsGameLeaderboardViewController::ShowButtons(bool winLeague, VsGameResult result) {
  if (_claimValueText) {
    // Prefers the board's own manager, so the figure and the board come from the same source.
    const int cups = _leaderboardDisplay ? _leaderboardDisplay->Manager().GetCupsForResult(result)
                                         : LeaderboardManager::Instance().GetCupsForResult(result);
    _claimValueText->SetText("+" + std::to_string(cups));
  }
  // A second call replaces the timeline, so the callbacks of two runs do not mix.
  timeline_.Kill();
  engine::TweenManager& tweens = world().Tweens();
  timeline_ = tweens.Sequence();
  engine::CanvasGroup* claim = _claimButton;
  engine::CanvasGroup* other = _otherButtons;
  engine::GameObject* play = _playButton;
  engine::World* w = &world();
  // The keyboard and pad start on the play button once it takes clicks.
  auto otherIn = [other, play, w] {
    TakeClicks(other, true);
    ui::FocusOn(*w, play);
  };
  if (winLeague || result == VsGameResult::Lose) {
    // Without the claim beside them the buttons stand in the middle of the row.
    // (they glide there when already in, after a claim that promoted).
    if (_otherButtonsRect) {
      // Any alpha above zero means the buttons can already be seen, so they glide; hidden ones are
      // simply put in place.
      if (other && other->alpha > 0) {
        timeline_.Insert(0.0f, Slide(_otherButtonsRect, _otherButtonsStart + kAloneShift, kOutSeconds));
      } else {
        _otherButtonsRect->anchoredPosition = _otherButtonsStart + kAloneShift;
      }
    }
    if (other) {
      // Clicks and focus come as the fade begins, at 1.0 s, and the buttons are fully visible at
      // 1.5 s.
      timeline_.InsertCallback(1.0f, otherIn);
      timeline_.Insert(1.0f, Fade(other, 1.0f, 0.5f));
    }
  } else {
    // The claim stands alone first: it fades in from 1.0 to 1.3 s, slides aside from 4.0 to 4.5 s,
    // and then the other buttons fade in until 5.0 s.
    if (claim) {
      TakeClicks(claim, true);
      timeline_.Insert(1.0f, Fade(claim, 1.0f, 0.3f));
    }
    if (_claimButtonRect) timeline_.Insert(4.0f, Slide(_claimButtonRect, _claimButtonStart, 0.5f));
    if (other) {
      timeline_.InsertCallback(4.5f, otherIn);
      timeline_.Insert(4.5f, Fade(other, 1.0f, 0.5f));
    }
  }
  engine::CanvasGroup* top = _topButtons;
  // The top buttons wait for the whole timeline: about 1.5 s without the claim, 5 s with it.
  timeline_.OnComplete([top] { TakeClicks(top, true); });
  world().MarkDirty();
}

void VsGameLeaderboardViewController::OnClaim3xButtonSuccess() {
  if (_leaderboardDisplay) _leaderboardDisplay->UpdateRanking();
  // Clicks stop at once, not after the 0.3 s fade, so the vanishing button cannot be pressed
  // again.
  TakeClicks(_claimButton, false);
  if (_claimButton) {
    claimFade_.Kill();
    claimFade_ = Fade(_claimButton, 0.0f, 0.3f);
  }
}

void VsGameLeaderboardViewController::OnBack() {
  // Home, once the buttons are there to press.
  if (_state && _otherButtons && _otherButtons->interactable) _state->HandleHomeButton();
}

void VsGameLeaderboardViewController::OnDisable() { KillMotions(); }

// ---- Gallery ---------------------------------------------------------------------------

void VsGameLeaderboardViewController::ShowGallerySample() {
  // Only sets the flags; the picture is applied by the next OnInAnimationStart, after the start
  // positions are recorded.
  sample_ = true;
  samplePromoted_ = false;
}

// Needs the recorded start positions, so it must run after OnInAnimationStart. The page is
// remembered, and a new in animation restores it.
void VsGameLeaderboardViewController::ApplySample(bool promoted) {
  samplePromoted_ = promoted;
  KillMotions();
  const VsGameResult result = VsGameResult::Win;
  if (_winKing) _winKing->SetActive(true);
  if (_loseKing) _loseKing->SetActive(false);
  if (_leaderboardDisplay) _leaderboardDisplay->ShowSample(result, promoted);
  if (_claimValueText) _claimValueText->SetText("+" + std::to_string(LeaderboardManager::Instance().GetCupsForResult(result)));
  if (_claimButton) _claimButton->SetAlpha(promoted ? 0.0f : 1.0f);
  TakeClicks(_claimButton, !promoted);
  if (_claimButtonRect) _claimButtonRect->anchoredPosition = _claimButtonStart;
  if (_otherButtons) _otherButtons->SetAlpha(1);
  if (_otherButtonsRect) _otherButtonsRect->anchoredPosition = _otherButtonsStart + (promoted ? kAloneShift : Vec2{});
  TakeClicks(_otherButtons, true);
  TakeClicks(_topButtons, true);
  world().MarkDirty();
}

std::vector<std::string> VsGameLeaderboardViewController::GalleryPages() const {
  // Lists only the extra page, as the first still is what the screen opens with. Outside sample
  // mode there are no pages.
  return sample_ ? std::vector<std::string>{"Promoted"} : std::vector<std::string>{};
}

void VsGameLeaderboardViewController::ShowGalleryPage(const std::string& page) {
  if (page == "Promoted") ApplySample(true);
}

// ApplySample places the buttons directly, so there is no button timeline to wait for.
bool VsGameLeaderboardViewController::GalleryPageShown() const { return true; }

}  // namespace flow
