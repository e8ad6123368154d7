/*
 * Shows calendar days on tiles and announces a claimed reward on a panel that then closes by
 * itself. A tile keeps just its day number and state; its setters push values straight into the
 * widgets that are set and skip null ones. The panel starts hidden, an announcement call fills its
 * pictures and fades it in, and Update counts down while it is visible before fading it out and
 * calling OnHide. OnEnable must run between two announcements, as the countdown is rearmed there.
 */
#include "economy/daily/DailyRewardDisplay.h"

#include "engine/scene/World.h"
#include "ui/localization/Localization.h"

namespace economy {

void DailyRewardDisplay::SetDay(int dayNumber) {
  dayNumber_ = dayNumber;
  const std::string caption = ui::Localization::Translate("ui_day") + " " + std::to_string(dayNumber);
  for (engine::Text* t : _dayTexts)
    if (t) t->SetText(caption);
}

// A null icon switches the image off but the amount is still written; a later icon switches it on
// again and resizes the rect, so the size set when the tile was built does not last.
void DailyRewardDisplay::SetReward(const std::shared_ptr<engine::Sprite>& icon, int value) {
  if (_giftIcon) {
    _giftIcon->SetSprite(icon);
    _giftIcon->SetEnabled(icon != nullptr);
    if (icon) _giftIcon->gameObject().rect().sizeDelta = icon->NativeSize();
  }
  if (_valueText) _valueText->SetText(std::to_string(value));
}

// Current and Coming share the open header and full opacity; the frame alone tells them apart.
void DailyRewardDisplay::SetState(State state) {
  state_ = state;
  if (_completeHeaderContent) _completeHeaderContent->SetActive(state == State::Completed);
  if (_incompleteHeaderContent) _incompleteHeaderContent->SetActive(state != State::Completed);
  if (_contentGroup) _contentGroup->SetAlpha(state == State::Completed ? kCompletedAlpha : 1.0f);
  if (_currentFrame) _currentFrame->SetActive(state == State::Current);
}

void DailyRewardDeckDisplay::SetDeck(const std::shared_ptr<engine::Sprite>& front,
                                     const std::shared_ptr<engine::Sprite>& back) {
  if (_giftIcon) _giftIcon->SetSprite(front);
  if (_back) _back->SetSprite(back);
}

void DailyRewardDetails::OnEnable() {
  _timer = kShowSeconds;
  _firedHide = false;
  if (!_content) return;
  // A fade still running from the last showing would keep writing alpha over the zero set here.
  world().Tweens().KillTweens(_content, engine::TweenProperty::Alpha);
  _content->SetAlpha(0);
  _content->gameObject().SetActive(false);
}

void DailyRewardDetails::ShowSingle(const std::shared_ptr<engine::Sprite>& icon, const std::string& text) {
  if (_singleRewardImage) {
    _singleRewardImage->gameObject().SetActive(true);
    _singleRewardImage->SetSprite(icon);
    if (icon) _singleRewardImage->gameObject().rect().sizeDelta = icon->NativeSize() * kIconScale;
  }
  if (_doubleRewardImageFace) _doubleRewardImageFace->gameObject().SetActive(false);
  if (_doubleRewardImageBack) _doubleRewardImageBack->gameObject().SetActive(false);
  if (_text) _text->SetText(text);
  Show();
}

void DailyRewardDetails::ShowDeck(const std::shared_ptr<engine::Sprite>& face,
                                  const std::shared_ptr<engine::Sprite>& back, const std::string& text) {
  if (_singleRewardImage) _singleRewardImage->gameObject().SetActive(false);
  if (_doubleRewardImageFace) {
    _doubleRewardImageFace->gameObject().SetActive(true);
    _doubleRewardImageFace->SetSprite(face);
  }
  if (_doubleRewardImageBack) {
    _doubleRewardImageBack->gameObject().SetActive(true);
    _doubleRewardImageBack->SetSprite(back);
  }
  if (_text) _text->SetText(text);
  Show();
}

void DailyRewardDetails::Show() {
  if (!_content) return;
  _content->gameObject().SetActive(true);
  engine::CanvasGroup* g = _content;
  world().Tweens().KillTweens(g, engine::TweenProperty::Alpha);
  world()
      .Tweens()
      .To<float>([g] { return g->alpha; }, [g](float a) { g->SetAlpha(a); }, 1.0f, kFadeSeconds)
      .SetTarget(g, engine::TweenProperty::Alpha);
}

void DailyRewardDetails::Update() {
  if (_firedHide || !ContentVisible()) return;
  _timer -= world().Time().DeltaSeconds();
  if (_timer > 0) return;
  // Set before OnHide runs, so the callback comes once per enabling, at the start of the 0.3
  // second fade and not at its end.
  _firedHide = true;
  engine::CanvasGroup* g = _content;
  world().Tweens().KillTweens(g, engine::TweenProperty::Alpha);
  world()
      .Tweens()
      .To<float>([g] { return g->alpha; }, [g](float a) { g->SetAlpha(a); }, 0.0f, kFadeSeconds)
      .SetTarget(g, engine::TweenProperty::Alpha)
      .OnComplete([g] { g->gameObject().SetActive(false); });
  if (OnHide) OnHide();
}

}  // namespace economy
