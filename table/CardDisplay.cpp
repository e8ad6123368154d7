/*
 * Shows one card of a deal: it builds the card's child images, plays the back's animation, runs
 * its motions and turns pointer events into calls on the deal. Bind supplies the deal and the
 * tween manager, and Init builds the images on first use and resets the card for a new deal.
 * Motion tweens carry the card as their target, so StopMotions can cut them together; without a
 * tween manager a motion finishes at once. The flags _moving and _shaking are raised when a motion
 * starts and lowered by its completion or kill handler, and the gesture guards read them to turn
 * input away meanwhile.
 */
#include "table/CardDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenManager.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "table/Deal.h"
#include "table/ExtraCards.h"
#include "table/Pot.h"
#include "table/TableEvents.h"
#include "table/TableLayout.h"

namespace table {

using engine::TweenProperty;
using engine::Vec2;

namespace {
constexpr float kBack = 0.15f;  // seconds: a refused drag back to where it began
constexpr float kShakeHalf = 0.125f;  // seconds: one half of a shake, out or back
constexpr float kShakeAngle = 20.0f;  // degrees
// Must match the rate the back's frames were rendered at, or the loop plays too fast or too slow.
constexpr float kBackFps = 10.0f;

engine::Image* ChildImage(engine::GameObject& parent, const char* name, Vec2 size, engine::Color color) {
  engine::GameObject* o = parent.world().CreateObject(name, &parent);
  o->rect().sizeDelta = size;
  auto& img = o->AddComponent<engine::Image>();
  img.color = color;
  return &img;
}
}  // namespace

// Starts from wherever the card is and leaves _moving to the caller, who also hangs the delay and
// the end handlers on the returned handle.
engine::TweenHandle CardDisplay::Glide(Vec2 point) {
  auto& r = rect();
  engine::TweenHandle t = tweens_->To<Vec2>([&r] { return r.anchoredPosition; }, [this, &r](Vec2 v) {
        r.anchoredPosition = v;
        world().MarkDirty();
      }, point, kCardFlightSeconds);
  t.SetTarget(this, TweenProperty::AnchoredPosition);
  return t;
}

void CardDisplay::Build() {
  // A card object is used again by later deals, so a second Init keeps the children it already
  // has.
  if (front_) return;
  engine::GameObject& go = gameObject();
  go.rect().sizeDelta = {kWidth, kHeight};
  // The highlight frame is a glow behind the card, a little larger than it.
  _highLight = ChildImage(go, "HighLight", {kWidth + 14, kHeight + 14}, _defaultHighlighColor);
  // The glow sticks out 7 units on each side; as a raycast target it would catch taps meant for a
  // neighbouring card.
  _highLight->raycastTarget = false;
  _highLight->gameObject().SetActive(false);
  back_ = ChildImage(go, "Back", {kWidth, kHeight}, engine::Color{0.12f, 0.22f, 0.5f, 1});
  front_ = ChildImage(go, "Front", {kWidth, kHeight}, engine::Color::White());
  // A special card's front carries its word low and its symbol in the middle: the value
  // reads in the free band above the symbol, so "20" stands over "GOLD", never on it.
  engine::GameObject* label = go.world().CreateObject("Value", &go);
  label->rect().sizeDelta = {kWidth - 24, kValueBand};
  // Measured from the card's centre: 90 - 8 - 18 = 64, so the band spans 46 to 82 and ends 8 units
  // below the top edge.
  label->rect().anchoredPosition = {0, kHeight / 2 - 8 - kValueBand / 2};
  _text = &label->AddComponent<engine::Text>("", 32.0f);
  _text->bold = true;
  _text->bestFit = true;  // the band is lower than a 32-unit line: shrink rather than clip
  _text->minSize = 16;
  _text->maxSize = 32;
  _text->alignment = engine::TextAnchor::MiddleCenter;
  _text->color = engine::Color{0.35f, 0.2f, 0, 1};
  label->SetActive(false);
}

// The deal's board must already hold its deck, since the id is checked against it.
void CardDisplay::Bind(Deal* deal, rules::model::CardId id, engine::TweenManager* tweens) {
  KL_ASSERT(deal && tweens, "CardDisplay::Bind: a card is bound to a deal and its clock");
  KL_ASSERT(!deal || deal->Board().IsValid(id), "CardDisplay::Bind: a card id outside the deal's board");
  deal_ = deal;
  id_ = id;
  tweens_ = tweens;
}

void CardDisplay::Init(std::shared_ptr<engine::Sprite> front, CardBackArt back, const rules::CardData& data) {
  Build();
  front_->SetSprite(std::move(front));
  backArt_ = std::move(back);
  back_->SetSprite(backArt_.still);
  data_ = data;
  hasData_ = true;
  _text->SetText(data.IsSpecial() && data.SpecialCardData() ? std::to_string(data.SpecialCardData()->Value) : "");
  SetHighlightActive(false, true);
  // The place is cleared before SetHidden below, which reads pot_ to decide whether the back
  // plays.
  pot_ = nullptr;
  extra_ = nullptr;
  acePot_ = nullptr;
  _shaking = _moving = false;
  _hidden = false;
  SetHidden(true);
  // SetHidden has just started the loop because the card is in no pile; a fresh card keeps a still
  // back until it is given a place.
  SetBackLoop(false, 0);
}

// Front and back are never on together, and the value label follows the front on special cards
// only. Before Build there is nothing to switch.
void CardDisplay::ShowFace() {
  if (!front_) return;
  front_->gameObject().SetActive(!_hidden);
  back_->gameObject().SetActive(_hidden);
  _text->gameObject().SetActive(!_hidden && data_.IsSpecial());
}

// Turning a card face up leaves the loop's state alone, as Update does nothing while the face
// shows.
void CardDisplay::SetHidden(bool hidden) {
  _hidden = hidden;
  ShowFace();
  // Face down in a pile the back is still; elsewhere it plays its loop.
  if (hidden) SetBackLoop(!pot_, pot_ ? 0.0f : 1.0f);
}

void CardDisplay::SetInteractive(bool interactive) {
  // Repeated calls with the same value stop here, which keeps the log to real changes.
  if (_interactive == interactive) return;
  engine::Log::Debug("set " + ToString() + " interactive to " + (interactive ? "True" : "False"));
  _interactive = interactive;
}

// Stopping also rewinds the clock and puts the still picture back, so the next start begins at the
// first frame.
void CardDisplay::SetBackLoop(bool playing, float timeScale) {
  backPlaying_ = playing;
  backTimeScale_ = timeScale;
  if (!playing || timeScale == 0) {
    backClock_ = 0;
    if (back_) back_->SetSprite(backArt_.still);
  }
}

// A card has at most one place: each of the three setters clears the other two pointers, and the
// tap handling relies on that.
void CardDisplay::SetPot(Pot* pot) {
  pot_ = pot;
  extra_ = nullptr;
  acePot_ = nullptr;
  SetBackLoop(false, 0);
}

void CardDisplay::SetExtraCard(ExtraCards* extra) {
  extra_ = extra;
  pot_ = nullptr;
  acePot_ = nullptr;
  SetBackLoop(true, 1);
}

void CardDisplay::SetAcePot(AcePot* acePot) {
  acePot_ = acePot;
  pot_ = nullptr;
  extra_ = nullptr;
  // Only the time scale is zeroed, which is enough to halt Update; the clock is not rewound and
  // the picture stays as it was.
  backTimeScale_ = 0;
}

void CardDisplay::ClearPlace() {
  pot_ = nullptr;
  extra_ = nullptr;
  acePot_ = nullptr;
}

void CardDisplay::Update() {
  // The animated back advances only while it shows and plays.
  if (!_hidden || !backPlaying_ || backTimeScale_ == 0 || !backArt_.frames || backArt_.frames->empty()) return;
  backClock_ += world().Time().DeltaSeconds() * backTimeScale_;
  const auto& frames = *backArt_.frames;
  // With 12 frames, a clock of 1.25 s gives floor(12.5) = 12, and 12 % 12 = 0, so the loop starts
  // over.
  auto frame = static_cast<std::size_t>(std::floor(backClock_ * kBackFps)) % frames.size();
  // Equal frames share one sprite, so a new frame number does not always mean a new picture to
  // set.
  if (back_->sprite != frames[frame]) back_->SetSprite(frames[frame]);
  // The loop may sleep until the next frame of the back is due.
  if (backTimeScale_ > 0) {
    // At a clock of 0.37 s frame 3 shows and frame 4 is due at 0.4, so 0.03 s are left; at time
    // scale 0.5 that takes about 60000 real microseconds. Rounding up avoids waking just before
    // the frame changes.
    const double left = (std::floor(backClock_ * kBackFps) + 1) / kBackFps - backClock_;
    engine::WakeUp::Within(static_cast<engine::Micros>(std::ceil(left * 1e6 / backTimeScale_)));
  }
}

Vec2 CardDisplay::Position() const { return rect().anchoredPosition; }

// Does not stop a running flight, whose next step would overwrite the point; call StopMotions
// first when one may be under way.
void CardDisplay::SetPosition(Vec2 point) {
  rect().anchoredPosition = point;
  target_ = point;
  world().MarkDirty();
}

// Rotation is left out: RotateToZero and the flights bring that back.
void CardDisplay::Normalize() {
  rect().localScale = {1, 1};
  rect().localZ = 0;
}

// The kill handlers lower _moving and _shaking and may run a motion's callback, so a new motion
// must call this before it raises its own flags.
void CardDisplay::StopMotions() {
  if (tweens_) tweens_->KillTweens(this);
}

void CardDisplay::MoveTo(Vec2 point, std::function<void()> onComplete, bool scaleToDefault, bool endOnKill) {
  StopMotions();
  target_ = point;
  _shaking = false;
  if (!tweens_) {
    SetPosition(point);
    if (onComplete) onComplete();
    return;
  }
  _moving = true;
  auto& r = rect();
  // These run as long as the glide, so the card is upright and at full size just as it lands.
  if (scaleToDefault) {
    tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kCardFlightSeconds)
        .SetTarget(this, TweenProperty::LocalRotation);
    tweens_->To<Vec2>([&r] { return r.localScale; }, [&r](Vec2 v) { r.localScale = v; }, Vec2{1, 1}, kCardFlightSeconds)
        .SetTarget(this, TweenProperty::Scale);
  }
  // Shared by landing and, with endOnKill, by a cut flight. The flag drops before the callback,
  // which may therefore start a new motion.
  auto done = [this, onComplete = std::move(onComplete)] {
    _moving = false;
    if (onComplete) onComplete();
  };
  Glide(point)
      .OnComplete(done)
      .OnKill([this, done, endOnKill] {
        if (endOnKill) {
          done();
        } else {
          _moving = false;
        }
      });
}

void CardDisplay::MoveTo(Vec2 point, float delay, std::function<void()> onComplete) {
  StopMotions();
  target_ = point;
  _shaking = false;
  if (!tweens_) {
    SetPosition(point);
    if (onComplete) onComplete();
    return;
  }
  // Raised for the delay as well as the flight, so the card refuses gestures while it still waits
  // to leave.
  _moving = true;
  auto& r = rect();
  // Carries no delay: the card straightens within 0.125 s even if the flight starts later. A cut
  // flight drops onComplete here.
  tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kShakeHalf)
      .SetTarget(this, TweenProperty::LocalRotation);
  auto done = [this, onComplete = std::move(onComplete)] {
    _moving = false;
    if (onComplete) onComplete();
  };
  Glide(point)
      .SetDelay(delay)
      .OnComplete(done)
      .OnKill([this] { _moving = false; });
}

void CardDisplay::Shake(std::function<void()> onEnd) {
  StopMotions();
  if (!tweens_) {
    if (onEnd) onEnd();
    return;
  }
  _shaking = true;
  auto& r = rect();
  // The completion and kill handlers share one callback through this pointer, so whichever comes
  // first uses it up.
  auto end = std::make_shared<std::function<void()>>(std::move(onEnd));
  auto finish = [end] {
    // Taken out before it is called: if the callback starts another motion and finish is reached
    // again, it finds nothing left to run.
    auto f = std::move(*end);
    *end = nullptr;
    if (f) f();
  };
  tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, kShakeAngle, kShakeHalf)
      .SetTarget(this, TweenProperty::LocalRotation)
      .SetEase(engine::Ease::InSine)
      .OnComplete([this, &r, finish] {
        // The second half starts only when the first has reached 20 degrees, so a whole shake
        // lasts 0.25 s. It has the same target and property, so it is cut in the same ways.
        tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kShakeHalf)
            .SetTarget(this, TweenProperty::LocalRotation)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([this, finish] {
              _shaking = false;
              finish();
            })
            .OnKill([this, finish] {
              _shaking = false;
              finish();
            });
      })
      .OnKill([this, finish] {
        // The hand-over tween below is given no target, so a later StopMotions on this card does
        // not reach it.
        engine::Log::Debug("killed shaking for " + ToString());
        _shaking = false;
        // A cut shake still hands over, or a refused drop would never end; on the next
        // frame, so the hand-over is not swept away by the kill that cut it.
        tweens_->Float(0, 1, 0, nullptr).OnComplete(finish);
      });
}

void CardDisplay::RotateToZero() {
  if (!tweens_) {
    rect().localRotation = 0;
    return;
  }
  auto& r = rect();
  // Only the rotation is cut, so a flight goes on. A running shake is itself a rotation tween and
  // ends through its kill handler.
  tweens_->KillTweens(this, TweenProperty::LocalRotation);
  tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kShakeHalf)
      .SetTarget(this, TweenProperty::LocalRotation);
}

void CardDisplay::BackToBeforeDragPosition(std::function<void()> onEnd) {
  StopMotions();
  _shaking = false;
  SetHighlightActive(false, true);
  // Held by pointer because arrive is copied into both the completion and the kill handler, yet
  // onEnd may run only once.
  auto end = std::make_shared<std::function<void()>>(std::move(onEnd));
  auto arrive = [this, end] {
    _moving = false;
    // A stock card returns to its saved sibling index before listeners are told, so they see the
    // final drawing order.
    if (extra_) LoadBeforeMoveSibling();
    auto f = std::move(*end);
    *end = nullptr;
    OnBackToPosition.Invoke(*this);
    if (f) f();
  };
  if (!tweens_) {
    // SaveBeforeDragData must have run for this drag; otherwise the card goes to the place of an
    // earlier one.
    rect().anchoredPosition = beforeDragAnchored_;
    arrive();
    return;
  }
  _moving = true;
  auto& r = rect();
  tweens_->To<float>([&r] { return r.localRotation; }, [&r](float v) { r.localRotation = v; }, 0.0f, kBack)
      .SetTarget(this, TweenProperty::LocalRotation);
  tweens_->To<Vec2>([&r] { return r.localScale; }, [&r](Vec2 v) { r.localScale = v; }, Vec2{1, 1}, kBack)
      .SetTarget(this, TweenProperty::Scale);
  engine::GameObject* go = &gameObject();
  tweens_->To<Vec2>([go] { return go->WorldPosition(); }, [go](Vec2 v) {
        go->SetWorldPosition(v);
        go->world().MarkDirty();
      }, _onBeginDragPosition, kBack)
      .SetTarget(this, TweenProperty::Position)
      // Back where it was to the unit: the way through world space rounds on a scaled board.
      .OnComplete([this, arrive] {
        // Only a finished flight snaps to the saved point; a cut one runs arrive where the card
        // is, and the next motion goes on from there.
        rect().anchoredPosition = beforeDragAnchored_;
        arrive();
      })
      .OnKill(arrive);
}

void CardDisplay::SetHighlightActive(bool on, bool defaultColor) {
  if (!_highLight) return;
  _highLight->SetColor(defaultColor ? _defaultHighlighColor : _aimHighlighColor);
  _highLight->gameObject().SetActive(on);
}

// Call before the card is raised or moved. The world point steers the flight back, and the
// anchored point gives the exact resting place.
void CardDisplay::SaveBeforeDragData() {
  _onBeginDragSiblingIndex = gameObject().SiblingIndex();
  _beforeMoveSiblingIndex = _onBeginDragSiblingIndex;
  _onBeginDragPosition = gameObject().WorldPosition();
  beforeDragAnchored_ = rect().anchoredPosition;
}

void CardDisplay::SaveBeforeMoveSibling() { _beforeMoveSiblingIndex = gameObject().SiblingIndex(); }

void CardDisplay::LoadBeforeMoveSibling() {
  // The parent may have lost children since the index was saved: a saved 9 among 5 children
  // becomes 4, the last valid index.
  int last = gameObject().Parent() ? gameObject().Parent()->ChildCount() - 1 : 0;
  gameObject().SetSiblingIndex(std::clamp(_beforeMoveSiblingIndex, 0, last));
}

// Never empty: a card outside a pile, or one its pile returns nothing for, stands alone.
// setNoShaking lowers the flags but does not stop the tweens.
std::vector<CardDisplay*> CardDisplay::GetLowerCards(bool setNoShaking) const {
  std::vector<CardDisplay*> cards;
  if (pot_) {
    cards = pot_->GetLowerCards(this);
  }
  if (cards.empty()) cards.push_back(const_cast<CardDisplay*>(this));
  if (setNoShaking)
    for (CardDisplay* c : cards) c->_shaking = false;
  return cards;
}

// The null test comes first because the later ones read the deal. A drag already under way refuses
// a second gesture.
bool CardDisplay::RefusesGesture() const {
  return !deal_ || deal_->DragCard || !deal_->AllowInput || !_interactive || _hidden || _shaking || _moving;
}

// The counterpart for a drag in progress: here DragCard must be set, where RefusesGesture needs it
// clear.
bool CardDisplay::GuardDragEvent() const {
  return deal_ && deal_->DragCard && deal_->AllowInput && !_shaking && !_moving;
}

void CardDisplay::OnBeginDrag(engine::PointerEventData&) {
  if (RefusesGesture()) return;
  deal_->RegisterCurrentDragged(GetLowerCards(false), false);
}

void CardDisplay::OnDrag(engine::PointerEventData& e) {
  // Only the first card of the dragged set reports the pointer, so the set is moved once per
  // event.
  if (!GuardDragEvent() || deal_->GetDraggedCardsSet().First() != this) return;
  OnDragEvent.Invoke(*this, e.position);
}

void CardDisplay::OnEndDrag(engine::PointerEventData& e) {
  if (!GuardDragEvent() || deal_->GetDraggedCardsSet().First() != this) return;
  OnEndDragEvent.Invoke(*this, e.position);
}

void CardDisplay::OnPointerClick(engine::PointerEventData& e) {
  if (e.dragging) return;
  // The stock's cards lie over its click area: a tap on them is the stock tap.
  if (deal_ && extra_ && extra_->CardsContains(this)) {
    // Handled before RefusesGesture, which would turn away a face-down stock card.
    extra_->TryShowCard();
    return;
  }
  if (RefusesGesture()) return;
  deal_->SaveInteractiveCards();
  FindMove();
}

bool CardDisplay::FindMove() {
  if (!deal_ || acePot_) return false;
  // Saved before TapMove, which may change the card's place among its siblings.
  SaveBeforeMoveSibling();
  switch (deal_->TapMove(*this)) {
    case rules::model::TapResult::MovedToAcePot:
    case rules::model::TapResult::MovedToPot:
      return true;
    case rules::model::TapResult::NoMove: {
      TableEvents::Of(world()).OnCardShaken.Invoke();
      // The whole run that would have moved shakes, not just the tapped card. Results other than
      // NoMove return false without a shake.
      auto cards = GetLowerCards(false);
      for (CardDisplay* c : cards) c->Shake(nullptr);
      return false;
    }
    default:
      return false;
  }
}

std::string CardDisplay::ToString() const {
  if (!hasData_) return "cardDisplay";
  std::string special = data_.IsSpecial() && data_.SpecialCardData() ? rules::ToString(data_.SpecialCardData()->Type) : "";
  return std::to_string(data_.Index()) + " " + rules::ToString(data_.Color()) + " " + special;
}

}  // namespace table
