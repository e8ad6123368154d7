#pragma once
// The league leaderboard screen ("VsGameLeaderboard") after every versus battle: the
// board takes in the battle's cups, then the buttons come in on a timeline: the claim of
// three times the cups for an ad after a draw or a win that did not promote, straight
// to the other buttons after a loss or a promotion.
#include <string>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "flow/leaderboard/LeaderboardDisplay.h"
#include "flow/leagues/VsGameResult.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/gallery/ScreenGallery.h"

namespace flow {

class VsGameLeaderboardState;

class VsGameLeaderboardViewController : public ui::UIViewControllerBase, public ui::IGalleryPages {
 public:
  static constexpr engine::Vec2 kOutOffset{0, -500};
  static constexpr float kOutSeconds = 0.3f;
  // Where the other buttons stand when no claim is offered: the row centred.
  static constexpr engine::Vec2 kAloneShift{250, 0};

  engine::CanvasGroup* _topButtons = nullptr;
  engine::CanvasGroup* _claimButton = nullptr;
  engine::CanvasGroup* _otherButtons = nullptr;
  engine::RectTransform* _claimButtonRect = nullptr;
  engine::RectTransform* _otherButtonsRect = nullptr;
  engine::Vec2 _claimButtonStart{};
  engine::Vec2 _otherButtonsStart{};
  LeaderboardDisplay* _leaderboardDisplay = nullptr;
  engine::GameObject* _winKing = nullptr;
  engine::GameObject* _loseKing = nullptr;
  engine::Text* _claimValueText = nullptr;
  engine::GameObject* _playButton = nullptr;  // the keyboard's start once the buttons are in
  VsGameLeaderboardState* _state = nullptr;

  void Init(VsGameResult result);
  void ShowButtons(bool winLeague, VsGameResult result);
  void OnClaim3xButtonSuccess();

  void OnInAnimationStart() override;
  void OnOutAnimationStart() override;
  void OnBack() override;
  engine::GameObject* FirstSelected() const override { return _playButton; }

  // The screen gallery's still: after a win that did not promote (the claim offered),
  // then, as its second page, the board topped after a promotion.
  void ShowGallerySample();
  std::vector<std::string> GalleryPages() const override;
  void ShowGalleryPage(const std::string& page) override;
  bool GalleryPageShown() const override;

  // The buttons' timeline is still running.
  bool ButtonsComing() const { return timeline_.IsActive(); }

 protected:
  void OnDisable() override;

 private:
  engine::TweenHandle Fade(engine::CanvasGroup* group, float to, float seconds);
  engine::TweenHandle Slide(engine::RectTransform* rect, engine::Vec2 to, float seconds);
  static void TakeClicks(engine::CanvasGroup* group, bool take);
  void KillMotions();
  void ApplySample(bool promoted);

  engine::SequenceHandle timeline_;
  engine::TweenHandle claimFade_, claimSlideOut_, otherSlideOut_;
  bool positionsRecorded_ = false;
  bool sample_ = false;
  bool samplePromoted_ = false;
};

}  // namespace flow
