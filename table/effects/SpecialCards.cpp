/*
 * Reveals found special cards and assigns each a place in a short row. Start launches a routine
 * that closes the board's input, waits for the card to land, asks the container for a slot, and
 * builds a tween sequence that enlarges the card and then flies it there. The routine ends once
 * the sequence is built, so a reveal moves from the waiting list to the playing list. Clear must
 * have set the slot positions before AddCard hands them out.
 */
#include "table/effects/SpecialCards.h"

#include <algorithm>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace table {

engine::Vec3 SpecialCardsContainer::AddCard(const std::shared_ptr<rules::SpecialCardData>& data) {
  if (!data) {
    engine::Log::Warn("special cards container: no card data to park");
    return {};
  }
  // Compares pointers, not contents: the same data object is parked once, and a second call
  // returns the zero point.
  if (std::find(_specialCards.begin(), _specialCards.end(), data) != _specialCards.end()) return {};
  if (static_cast<int>(_specialCards.size()) >= kSlotCount) {
    engine::Log::Warn("special cards container: every slot is taken; card parked on the last slot");
    // The data is still recorded, so the list can grow past kSlotCount. With two slots, a third
    // card joins the list but shares the position of the second.
    _specialCards.push_back(data);
    return _positions.back();
  }
  _specialCards.push_back(data);
  return _positions[_specialCards.size() - 1];
}

void SpecialCardsContainer::Clear() {
  const engine::RectTransform& r = gameObject().rect();
  // Slots are a snapshot of where the row is now; moving it later has no effect on them until the
  // next Clear. A row at (100, 200) with depth 0 gives (100, 200, 0) and (100, 150, 1).
  for (int i = 0; i < kSlotCount; ++i)
    _positions[i] = engine::Vec3(r.anchoredPosition.x, r.anchoredPosition.y - kSlotSpacing * i, r.localZ + i);
  _specialCards.clear();
  engine::Log::Debug("cleared special cards container");
}

SpecialCardReveal::SpecialCardReveal(engine::World& world, SpecialCardsContainer* container,
                                     std::function<void(bool)> setBoardInput, engine::GameObject* front)
    : world_(world), container_(container), setBoardInput_(std::move(setBoardInput)), front_(front) {}

SpecialCardReveal::~SpecialCardReveal() {
  *alive_ = false;
  // A waiting routine uses this object's members when it resumes, so it has to be stopped before
  // they go.
  for (auto& r : waiting_) r.Stop();
  for (auto& s : _specialCardsSequences) s.Kill();
}

int SpecialCardReveal::Waiting() const {
  // Handles of ended routines stay in the list until the next Start or StopWaiting, so the list's
  // size would count too many.
  return static_cast<int>(std::count_if(waiting_.begin(), waiting_.end(), [](auto& r) { return r.IsRunning(); }));
}

void SpecialCardReveal::StopWaiting() {
  for (auto& r : waiting_) r.Stop();
  waiting_.clear();
}

void SpecialCardReveal::Start(Card card, float duration) {
  if (!card.card) {
    engine::Log::Warn("special card reveal: no card object");
    return;
  }
  std::erase_if(waiting_, [](auto& r) { return !r.IsRunning(); });
  waiting_.push_back(world_.Routines().Start(Reveal(std::move(card), duration)));
}

// The card is taken by value because the coroutine keeps its parameters across the waits, long
// after Start has returned.
engine::Routine SpecialCardReveal::Reveal(Card card, float d) {
  if (setBoardInput_) setBoardInput_(false);
  std::weak_ptr<engine::GameObject> weak = card.card->WeakRef();
  engine::Ref<engine::Image> frame(card.highlight);
  // The flight that uncovered the card may start later in this very frame; look from the
  // next frame on, or the flight would cut the reveal short.
  co_await engine::NextFrame();
  // Named, not a temporary of the co_await: g++ 12 destroys a capturing lambda made
  // inside a co_await expression twice (a weak pointer's count then runs out early).
  engine::WaitUntil untilLanded([weak, moving = card.isMoving] {
    auto c = weak.lock();
    return !c || c->IsDestroyed() || !moving || !moving();
  });
  co_await untilLanded;
  auto obj = weak.lock();
  if (!obj || obj->IsDestroyed()) co_return;

  if (front_ && !front_->IsDestroyed() && obj->Parent() != front_) {
    // The position is read before the parent changes and written back after, so the card does not
    // jump on screen.
    engine::Vec2 at = obj->WorldPosition();
    obj->SetParent(front_);
    obj->SetWorldPosition(at);
  }
  obj->SetAsLastSibling();
  // Read before this sequence joins the list, so it counts the other reveals in play. The first
  // card goes to the middle, a second to x -400, a third to x 400; with four running, min(4, 2)
  // still picks the last position.
  const int k = std::min(Running(), static_cast<int>(_specialCardsSequencesPositionZero.size()) - 1);
  const engine::Vec2 large = _specialCardsSequencesPositionZero[static_cast<std::size_t>(k)];
  engine::Vec3 slot = container_ ? container_->AddCard(card.data) : engine::Vec3{};
  if (!container_) engine::Log::Warn("special card reveal: no container for the found card");

  engine::TweenManager& tweens = world_.Tweens();
  engine::GameObject* target = obj.get();
  auto getPos = [weak] { auto o = weak.lock(); return o ? o->rect().anchoredPosition : engine::Vec2{}; };
  auto setPos = [weak](engine::Vec2 v) { if (auto o = weak.lock(); o && !o->IsDestroyed()) o->rect().anchoredPosition = v; };
  auto getScale = [weak] { auto o = weak.lock(); return o ? o->rect().localScale : engine::Vec2{1, 1}; };
  auto setScale = [weak](engine::Vec2 v) { if (auto o = weak.lock(); o && !o->IsDestroyed()) o->rect().localScale = v; };
  // A card without a highlight reads as alpha 0 and ignores writes, so its move and scale play
  // alone.
  auto getAlpha = [frame] { engine::Image* f = frame.get(); return f ? f->color.a : 0.0f; };
  auto setAlpha = [frame](float a) { if (engine::Image* f = frame.get()) f->SetColor(f->color.WithAlpha(a)); };

  // The parts add up to d. For 2 s: growing takes 1 s, the hold 0.5 s and the flight to the slot
  // 0.5 s. The hold is a delay on each of the three later tweens, so they must keep the same delay
  // to stay in step.
  engine::SequenceHandle seq = tweens.Sequence();
  seq.Append(tweens.To<engine::Vec2>(getPos, setPos, large, d * 0.5f).SetTarget(target, engine::TweenProperty::AnchoredPosition));
  seq.Join(tweens.To<engine::Vec2>(getScale, setScale, engine::Vec2{kLargeScale, kLargeScale}, d * 0.5f)
               .SetTarget(target, engine::TweenProperty::Scale));
  seq.Join(tweens.To<float>(getAlpha, setAlpha, 1.0f, d * 0.5f)
               .SetTarget(card.highlight, engine::TweenProperty::Alpha)
               .OnStart([frame] {
                 if (engine::Image* f = frame.get()) {
                   f->SetColor(f->color.WithAlpha(0));
                   f->gameObject().SetActive(true);
                 }
               }));
  // Phase 2: after a hold, the card shrinks and its frame fades while it flies to its slot.
  seq.Append(tweens.To<engine::Vec2>(getPos, setPos, slot.XY(), d * 0.25f)
                 .SetDelay(d * 0.25f)
                 .SetTarget(target, engine::TweenProperty::AnchoredPosition));
  seq.Join(tweens.To<engine::Vec2>(getScale, setScale, engine::Vec2{1, 1}, d * 0.25f)
               .SetDelay(d * 0.25f)
               .SetTarget(target, engine::TweenProperty::Scale));
  seq.Join(tweens.To<float>(getAlpha, setAlpha, 0.0f, d * 0.25f)
               .SetDelay(d * 0.25f)
               .SetTarget(card.highlight, engine::TweenProperty::Alpha));
  std::weak_ptr<bool> alive = alive_;
  // Repeated on every update, so input opened elsewhere during the reveal is closed again. The
  // weak pointer expires with this object, which keeps the callbacks from using it afterwards.
  seq.OnUpdate([this, alive] {
    if (!alive.expired() && setBoardInput_) setBoardInput_(false);
  });
  seq.OnComplete([this, alive, seq] {
    if (!alive.expired()) Finished(seq);
  });
  // A killed sequence must leave the list as a completed one does, or Running() would stay too
  // high and the input would not open again.
  seq.OnKill([this, alive, seq] {
    if (!alive.expired()) Finished(seq);
  });
  // Depth is not animated: the tweens move x and y, and the card takes its slot's depth at once.
  if (obj) obj->rect().localZ = slot.z;
  _specialCardsSequences.push_back(seq);
}

void SpecialCardReveal::Finished(const engine::SequenceHandle& seq) {
  std::erase_if(_specialCardsSequences, [&](const engine::SequenceHandle& s) { return s == seq; });
  // Each reveal holds the input closed; the last one to end opens it.
  if (_specialCardsSequences.empty() && setBoardInput_) setBoardInput_(true);
}

}  // namespace table
