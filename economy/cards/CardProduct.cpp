/*
 * Keeps a shop tile's flags, frame, ribbon and price in step, and delays its preview until it can
 * be drawn and seen. Init records the pack and asks for a preview through RequestPreview;
 * SetInView then draws it once the tile is in view and the files are present, and CheckFiles comes
 * back to it when they arrive late. The drawing itself is the subclass's SetPreview; the card back
 * may first show a still and swap in its animation from Update. HandleButton turns a tap into a
 * purchase, a choice or a popup and reports through the callbacks.
 */
#include "economy/cards/CardProduct.h"

#include <algorithm>
#include <string>

#include "economy/gold/Gold.h"
#include "engine/core/Log.h"
#include "engine/anim/TweenManager.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace economy {
namespace {

void SetActive(engine::GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}

}  // namespace

// May be called again to refresh the flags. Price, captions and containers are set only by the
// first call that brings a pack.
void CardProduct::Init(int index, bool unlocked, bool chosen, const Pack* pack, ui::UIController* uiController) {
  _index = index;
  _unlocked = unlocked;
  _chosen = chosen;
  _uiController = uiController;
  if (pack) _type = pack->Type();
  // Files never go away once there: a tile shown again only looks for those it waits for.
  if (!initialised_) present_ = !pack || pack->FilesPresent(Part());
  else CheckFiles();
  ShowPresence();
  if (_choosedMark) {
    // A mark tween still running would go on writing the scale after the reset below.
    world().Tweens().KillTweens(&_choosedMark->rect());
    _choosedMark->rect().localScale = {1, 1};
  }
  SetActive(_choosedMark, chosen);
  ActiveRightFrame();

  // The ribbon says how the pack is obtained.
  const int kind = static_cast<int>(_type);
  // The type's number indexes the sprites and both tables below, so their order must match the
  // enum. A number out of range leaves the sprite alone, while the caption is clamped.
  if (_ribbon && kind >= 0 && kind < 3 && _ribbons[kind]) _ribbon->SetSprite(_ribbons[kind]);
  if (_ribbonText) {
    static constexpr const char* kKeys[] = {"ui_standard", "ui_daily_reward", "ui_premium"};
    static constexpr engine::Color kColours[] = {kRibbonYellow, kRibbonWhite, kRibbonGrey};
    const int k = std::clamp(kind, 0, 2);
    _ribbonText->SetText(ui::Localization::Translate(kKeys[k]));
    _ribbonText->color = kColours[k];
  }

  // Without a pack initialised_ stays false, so a later call with one still does the first-time
  // setup.
  if (!pack) return;
  // A calendar design is drawn again each time, so it shows once the calendar awards it.
  if (_type == PackType::DailyReward) RequestPreview(*pack, unlocked);
  if (initialised_) return;
  initialised_ = true;
  // Other designs show even while locked, so one request is enough.
  if (_type != PackType::DailyReward) RequestPreview(*pack, true);
  Price_ = PriceOf(*pack);
  SetActive(_priceTextContainer, _type == PackType::Normal);
  SetActive(_otherTextContainer, _type != PackType::Normal);
  if (_priceText) _priceText->SetText(std::to_string(Price_));
  if (_type == PackType::DailyReward && _otherText) {
    // A pack the calendar never awards has no day to name.
    const int day = _deckSequence ? DayOf(pack->ID(), *_deckSequence) : 0;
    _otherText->gameObject().SetActive(day > 0);
    if (day > 0) _otherText->SetText(ui::Localization::TranslateFormat("ui_day_n", {std::to_string(day)}));
  }
}

void CardProduct::ShowPresence() { SetActive(_loadingLabel, !present_); }

// Both flags must be set before SetInView, which tests them. A tile out of view keeps the request
// pending until it is next shown.
bool CardProduct::CheckFiles() {
  if (present_ || !previewPack_) return present_;
  if (!previewPack_->FilesPresent(Part())) return false;
  present_ = true;
  ShowPresence();
  // The preview drawn while the files were missing is empty: draw it again.
  previewPending_ = true;
  if (inView_) SetInView(true);
  return true;
}

// Skips a request whose picture is already drawn; a calendar design going from hidden to revealed
// differs and is drawn again. Only the pack's address is kept, so the pack must outlive its use
// here.
void CardProduct::RequestPreview(const Pack& pack, bool revealed) {
  if (!previewPending_ && previewPack_ == &pack && previewRevealed_ == revealed && revealed_ == revealed) return;
  revealed_ = revealed;
  previewPack_ = &pack;
  previewRevealed_ = revealed;
  previewPending_ = true;
  if (inView_) SetInView(true);
}

void CardProduct::SetInView(bool inView) {
  inView_ = inView;
  // A design still on its way has nothing to draw yet: CheckFiles draws it once it is there.
  if (!inView || !previewPending_ || !previewPack_ || !present_) return;
  // Cleared first, so each request is drawn once.
  previewPending_ = false;
  SetPreview(*previewPack_, previewRevealed_);
}

// The first match counts: position 0 gives day 30, position 2 gives day 90.
int CardProduct::DayOf(int packId, const std::vector<int>& deckSequence) {
  auto it = std::find(deckSequence.begin(), deckSequence.end(), packId);
  if (it == deckSequence.end()) return 0;
  return static_cast<int>(it - deckSequence.begin() + 1) * kDaysPerDeck;
}

CardProduct::Outcome CardProduct::HandleButton() {
  // A design is neither sold nor put in use before it can be drawn.
  if (!present_) return Outcome::Loading;
  if (!_unlocked) {
    switch (_type) {
      case PackType::DailyReward: {
        ui::UIMasterCanvas* popups = _uiController ? _uiController->Layer(ui::UILayer::Popups) : nullptr;
        // The outcome is DailyRewards whether or not the popup exists; a missing one is only
        // logged.
        if (popups && popups->Find(ui::ScreenNames::kDailyRewards)) {
          _uiController->ShowPopup(ui::ScreenNames::kDailyRewards, ui::ShowCanvasMode::SingleSync);
        } else {
          engine::Log::Warn("CardProduct: no \"DailyRewards\" popup to open for calendar design " +
                            std::to_string(_index));
        }
        return Outcome::DailyRewards;
      }
      case PackType::Normal: {
        Gold& gold = Gold::Instance();
        // Gold equal to the price is enough. On a refusal nothing has changed yet.
        if (gold.Amount() < Price_) return Outcome::NotEnoughGold;
        gold.Add(-Price_, true, 0);
        // Set before the frame update and OnPurchase, which therefore see an unlocked tile that is
        // not yet chosen.
        _unlocked = true;
        ActiveRightFrame();
        if (OnPurchase) OnPurchase(*this);
        break;  // a bought design is put in use at once
      }
      case PackType::Premium:
        return Outcome::Nothing;  // every player owns these
    }
  }
  if (_chosen) return Outcome::AlreadyChosen;
  // Only this tile changes; clearing the mark on another one takes a call to its UnChoose.
  _chosen = true;
  ShowMark(true);
  ActiveRightFrame();
  if (OnChoose) OnChoose(*this);
  return Outcome::Chosen;
}

void CardProduct::UnChoose() {
  _chosen = false;
  HideMark(true);
  ActiveRightFrame();
}

void CardProduct::ShowMark(bool animated) {
  if (!_choosedMark) return;
  engine::RectTransform* r = &_choosedMark->rect();
  // Stops a hide still in progress, which would otherwise shrink the mark again. SetTarget below
  // registers the same pointer, which is how KillTweens finds the tween.
  world().Tweens().KillTweens(r);
  _choosedMark->SetActive(true);
  if (!animated) {
    r->localScale = {1, 1};
    return;
  }
  r->localScale = {0, 0};
  world()
      .Tweens()
      .To<engine::Vec2>([r] { return r->localScale; }, [r](engine::Vec2 v) { r->localScale = v; }, {1, 1},
                        kMarkSeconds)
      .SetEase(engine::Ease::OutBack)
      .SetTarget(r, engine::TweenProperty::Scale);
}

void CardProduct::HideMark(bool animated) {
  if (!_choosedMark) return;
  engine::RectTransform* r = &_choosedMark->rect();
  world().Tweens().KillTweens(r);
  if (!animated || !_choosedMark->ActiveSelf()) {
    _choosedMark->SetActive(false);
    return;
  }
  // The tween may finish after the mark is gone, so its callback holds a weak reference and checks
  // it.
  std::weak_ptr<engine::GameObject> mark = _choosedMark->WeakRef();
  world()
      .Tweens()
      .To<engine::Vec2>([r] { return r->localScale; }, [r](engine::Vec2 v) { r->localScale = v; }, {0, 0},
                        kMarkSeconds)
      .SetTarget(r, engine::TweenProperty::Scale)
      .OnComplete([mark] {
        if (auto m = mark.lock(); m && !m->IsDestroyed()) m->SetActive(false);
      });
}

engine::Color CardProduct::FrameColor() const {
  // Being in use outranks the type: a chosen Premium tile is green, not yellow.
  if (_chosen) return kFrameGreen;
  return _type == PackType::Premium ? kFrameYellow : kFrameBlue;
}

void CardProduct::ActiveRightFrame() {
  SetActive(_buyButton, !_unlocked);
  // A chosen tile gets the unlocked frame even if locked, but the buy button follows _unlocked
  // alone.
  const bool unlockedFrame = _unlocked || _chosen;
  if (_frames[0]) _frames[0]->gameObject().SetActive(!unlockedFrame);
  if (_frames[1]) _frames[1]->gameObject().SetActive(unlockedFrame);
  for (engine::Image* frame : _frames)
    if (frame) frame->color = FrameColor();
}

void CardFaceDisplay::SetPreview(const Pack& pack, bool revealed) {
  static constexpr int kRanks[] = {12, 11, 10, 0};  // King, Queen, Jack, Ace
  for (int i = 0; i < 4; ++i) {
    if (!_cards[i]) continue;
    _cards[i]->SetSprite(revealed ? pack.GetCardFront(rules::CardColor::Hearts, kRanks[i]) : _dailyRewardHiddenSprite);
  }
}

void CardBackDisplay::SetPreview(const Pack& pack, bool revealed) {
  // Ends any earlier wait, so that Update cannot reveal a design that has since been hidden.
  awaiting_ = nullptr;
  // Frames still being rendered elsewhere: the still back shows at once and Update swaps
  // in the animation once they are ready, so opening the tab never waits for them.
  IPackResources* source = pack.Resources();
  if (revealed && _animation && source && !source->AnimationReady(Pack::BackAnimationPath(pack.ID()))) {
    awaiting_ = &pack;
    _animation->gameObject().SetActive(false);
    if (_still) {
      _still->gameObject().SetActive(true);
      _still->SetSprite(pack.GetBackSprite());
    }
    return;
  }
  // Stays null for a hidden design or a tile without a player, which brings up the still below.
  std::shared_ptr<engine::VectorAnimation> animation = revealed && _animation ? pack.GetBackAnimation() : nullptr;
  if (_animation) {
    _animation->gameObject().SetActive(animation != nullptr);
    // An animation already set is left playing rather than restarted.
    if (animation && animation != _animation->Animation()) {
      _animation->SetAnimation(animation);
      _animation->Play(animation->Name(), true);
    }
  }
  // The still back stands in for a missing animation.
  if (_still) {
    _still->gameObject().SetActive(!animation);
    _still->SetSprite(revealed ? pack.GetBackSprite() : _dailyRewardHiddenSprite);
  }
}

// Polls each frame while waiting. SetPreview is called directly, not through SetInView, because
// the request is no longer pending; true fits, as only a revealed design waits.
void CardBackDisplay::Update() {
  CardProduct::Update();
  if (!awaiting_) return;
  IPackResources* source = awaiting_->Resources();
  if (source && !source->AnimationReady(Pack::BackAnimationPath(awaiting_->ID()))) return;
  SetPreview(*awaiting_, true);
}

// Only starts the rendering; the request stays pending for SetInView. A hidden design needs no
// animation and is skipped.
void CardBackDisplay::PrefetchPreview() {
  const Pack* pack = PendingPack();
  if (!pack || !Revealed() || !_animation || !FilesPresent()) return;
  if (IPackResources* source = pack->Resources()) source->PrefetchAnimation(Pack::BackAnimationPath(pack->ID()));
}

void CardBackgroundDisplay::SetPreview(const Pack& pack, bool revealed) {
  if (_thumbnail) _thumbnail->SetSprite(revealed ? pack.GetBackgroundSmall() : _dailyRewardHiddenSprite);
}

}  // namespace economy
