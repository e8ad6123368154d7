// The player's side of the deal: drags and drops, taps, the stock, undo, and the sync
// of the scene to the board model after each of them.
#include "table/Deal.h"

#include <algorithm>
#include <functional>

#include "engine/core/Assert.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "table/DealInternal.h"
#include "table/TableEvents.h"
#include "table/TableLayout.h"
#include "table/effects/SpecialCards.h"

namespace table {

using engine::Vec2;
using rules::model::Area;
using rules::model::CardId;
using rules::model::MoveKind;

namespace {
constexpr float kStockStepDelay = 0.01f;  // seconds between two cards of a stock recycle
// Per second: each frame the grabbed card closes (frame seconds x this) of its way to
// the pointer, at most all of it, so it trails a fast pointer smoothly.
constexpr float kFollowRate = 25.0f;
constexpr float kLiftScaleSeconds = 0.2f;  // a lifted run grows, or shrinks back, this long

// The scene's cards for a list of the model's card ids.
std::vector<CardDisplay*> Displays(const Deal& deal, const std::vector<CardId>& ids) {
  // The result keeps the order of ids, and the callers need that: a card's index in the list picks
  // its slot in the pile, the stock or the waste.
  std::vector<CardDisplay*> out;
  out.reserve(ids.size());
  for (CardId id : ids) out.push_back(deal.Card(id));
  return out;
}
}  // namespace

// ---------------------------------------------------------------- DraggedCardsSet

void DraggedCardsSet::AddCardOnDrag(std::vector<CardDisplay*> cards) {
  cards_ = std::move(cards);
  // Every card is saved before the next loop raises or highlights one of them, so what is saved is
  // still the state from before the drag.
  for (CardDisplay* c : cards_) c->SaveBeforeDragData();
  for (CardDisplay* c : cards_) {
    // Each call puts the card above all its siblings, so raising them front to back leaves the
    // last card of the run on top.
    c->gameObject().SetAsLastSibling();
    c->SetHighlightActive(true, true);
  }
}

// Only the first card carries onEnd, so it runs once for the whole set and not once per card. An
// empty set has no shake to wait for and calls it at once; otherwise a caller that returns the
// cards in onEnd would wait forever.
void DraggedCardsSet::ShakeCards(std::function<void()> onEnd) {
  if (engine::World* w = engine::World::Current()) TableEvents::Of(*w).OnCardShaken.Invoke();
  if (cards_.empty()) {
    if (onEnd) onEnd();
    return;
  }
  cards_.front()->Shake(std::move(onEnd));
  for (std::size_t i = 1; i < cards_.size(); ++i) cards_[i]->Shake(nullptr);
}

void DraggedCardsSet::HighlightCards() {
  for (CardDisplay* c : cards_) c->SetHighlightActive(true, true);
}

// The tween reads and writes the card's own rect through a reference, so the rect has to stay
// alive for as long as the tween runs.
void DraggedCardsSet::ScaleCards(float value, engine::TweenManager& tweens) {
  for (CardDisplay* c : cards_) {
    auto& r = c->rect();
    tweens.To<Vec2>([&r] { return r.localScale; }, [&r](Vec2 v) { r.localScale = v; }, Vec2{value, value}, kLiftScaleSeconds)
        .SetTarget(c, engine::TweenProperty::Scale);
  }
}

// ---------------------------------------------------------------- sync of the scene

// What one Sync works from: the cards the model moved since the last one, and the
// popup the recorded move earns when its card lands.
struct Deal::SyncPass {
  Deal* deal = nullptr;
  std::vector<char> moved;  // by card id
  std::vector<CardId> order;  // the moved cards, once each, in the order they moved
  // Zero means that the move earns no popup.
  int arrivalScore = 0;
  CardId arrivalCard = rules::model::NoCard;

  // There is no range check here: the id must be a valid index into the deal's cards, from which
  // moved takes its size.
  bool WasMoved(const CardDisplay* c) const { return moved[static_cast<std::size_t>(c->Id())] != 0; }
  // The popup to show when c lands, or nothing.
  std::function<void()> Arrival(CardDisplay* c) const {
    if (arrivalScore == 0 || c->Id() != arrivalCard) return nullptr;
    // The score is captured by value because the pass is a local of Sync and is gone by the time
    // the card lands. The deal may have ended during the flight, hence the live_ test.
    return [d = deal, c, score = arrivalScore] {
      if (d->live_) d->SpawnScoreNotification(score, *c);
    };
  }
};

// Makes the scene follow board_ after a change. BeginSync comes first, as it takes over the moved
// cards and the recorded move that the later steps read. The drawing order is set once the piles
// hold their new lists, and interactivity comes last so that it reflects the finished state.
void Deal::Sync(Motion motion) {
  if (!live_) return;
  const SyncPass pass = BeginSync();
  SyncPots(pass);
  SyncAcePots(pass);
  // A turn, a recycle or its undo reorders the whole stock area. A normal move does so only if one
  // of its cards now lies there.
  const bool stockArea = motion != Motion::Normal || MovedInStockArea(pass);
  SyncStockArea(pass, motion);
  // Special cards found leave play; each is revealed once, then parked in the row.
  RevealFound();
  SyncDrawingOrder(pass, stockArea);
  SpawnExposeScores();
  RefreshInteractivity();
}

// Consumes moved_ and the last record, so a second Sync without a new move finds nothing. Repeated
// ids keep their first place and ids out of range are dropped: 5, 9, 5 becomes the order 5, 9.
Deal::SyncPass Deal::BeginSync() {
  SyncPass pass;
  pass.deal = this;
  pass.moved.assign(_cards.size(), 0);
  for (CardId id : moved_)
    if (id >= 0 && static_cast<std::size_t>(id) < pass.moved.size() && !pass.moved[static_cast<std::size_t>(id)]) {
      pass.moved[static_cast<std::size_t>(id)] = 1;
      pass.order.push_back(id);
    }
  moved_.clear();
  // Arrival popups of the move just recorded.
  if (hasLastRecord_) {
    // Cleared at once so that the next Sync does not show the same popup again. Kinds other than
    // the three below leave the score at 0.
    hasLastRecord_ = false;
    pass.arrivalCard = lastRecord_.Card;
    if (lastRecord_.Kind == MoveKind::ExtraToPot) pass.arrivalScore = scores_.MoveExtraToPot;
    if (lastRecord_.Kind == MoveKind::ExtraToAcePot) pass.arrivalScore = scores_.MoveExtraToAcePot;
    if (lastRecord_.Kind == MoveKind::PotToAcePot) pass.arrivalScore = scores_.MovePotToAcePot;
  }
  return pass;
}

void Deal::SyncPots(const SyncPass& pass) {
  for (int p = 0; p < 7; ++p) {
    Pot* pot = _pots[static_cast<std::size_t>(p)];
    // The list goes in before any slot is asked for, because the spacing of a pile depends on how
    // many cards it holds.
    pot->SetCards(Displays(*this, board_.PotCards(p)));
    const auto& cards = pot->Cards();
    for (int i = 0; i < pot->Count(); ++i) {
      CardDisplay* c = cards[static_cast<std::size_t>(i)];
      if (c->GetPot() != pot) c->SetPot(pot);
      c->rect().localZ = pot->GetCardDepth(i);
      Vec2 slot = pot->GetCardPosition(i);
      // A card flies if the model moved it, or if its slot shifted because the fan grew tighter or
      // wider. A card already at rest in its slot, or on its way there, is left alone so its
      // motion does not restart.
      if (pass.WasMoved(c) || slot != c->Target()) c->MoveTo(slot, pass.Arrival(c), true);
    }
    pot->ResizeReceiver();
  }
}

void Deal::SyncAcePots(const SyncPass& pass) {
  for (AcePot* a : acePotManager_.AcePots()) {
    a->SetCards(Displays(*this, board_.AcePot(a->Index()).Cards));
    for (CardDisplay* c : a->Cards()) {
      if (c->GetAcePot() != a) c->SetAcePot(a);
      if (pass.WasMoved(c) || c->Target() != a->Position()) {
        auto score = pass.Arrival(c);
        // On landing the popup comes first, then OnFoundationArrival, which reopens input and may
        // raise the win. This happens for each card sent here, even one that earns no score.
        c->MoveTo(a->Position(), [this, score] {
          if (!live_) return;
          if (score) score();
          OnFoundationArrival();
        }, true, true);
      }
    }
  }
}

bool Deal::MovedInStockArea(const SyncPass& pass) const {
  return std::any_of(pass.order.begin(), pass.order.end(), [this](CardId id) {
    // PlaceOf tells where the card lies now, after the move. A card that went from the waste to a
    // pile does not count, while one that undo brought back does.
    Area k = board_.PlaceOf(id).Kind;
    return k == Area::Stock || k == Area::Waste || k == Area::Current;
  });
}

void Deal::SyncStockArea(const SyncPass& pass, Motion motion) {
  ExtraCards& extra = *_extraCards;
  extra.SetCards(Displays(*this, board_.Cards()), Displays(*this, board_.TempCards()), Card(board_.CurrentCard()));
  // The lists are mirrored even before the board is dealt, but no card is sent to the stock or the
  // waste until then.
  if (!board_.IsDealt()) return;
  const auto& stock = extra.Cards();
  for (std::size_t i = 0; i < stock.size(); ++i) {
    CardDisplay* c = stock[i];
    if (c->GetExtraCards() != &extra) c->SetExtraCard(&extra);
    if (c->Target() == extra.StockPosition() && !pass.WasMoved(c)) continue;
    if (motion == Motion::Recycle) {
      c->SetHighlightActive(false);
      // The delay grows with the index, so the cards leave one after another: card 0 at once, card
      // 10 after 0.1 seconds.
      c->MoveTo(extra.StockPosition(), kStockStepDelay * static_cast<float>(i), nullptr);
    } else {
      c->MoveTo(extra.StockPosition(), nullptr, true);
    }
  }
  const auto& waste = extra.TempCards();
  const int n = static_cast<int>(waste.size());
  for (int i = 0; i < n; ++i) {
    CardDisplay* c = waste[static_cast<std::size_t>(i)];
    if (c->GetExtraCards() != &extra) c->SetExtraCard(&extra);
    c->SetHighlightActive(false);
    // The place depends on the count as well as the index, so in triple mode a newly turned card
    // can shift waste cards that the model did not move.
    Vec2 at = extra.WastePosition(i, n);
    if (c->Target() == at && !pass.WasMoved(c)) continue;
    if (motion == Motion::UndoRecycle) {
      c->MoveTo(at, kStockStepDelay * static_cast<float>(i), nullptr);
    } else {
      c->MoveTo(at, nullptr, true);
    }
  }
  SyncCurrentCard(pass, motion, n);
}

// The current card lies on top of the waste, so when a recycle is undone it leaves last: with 10
// waste cards they start at 0 to 0.09 seconds and this one at 0.1.
void Deal::SyncCurrentCard(const SyncPass& pass, Motion motion, int wasteCount) {
  ExtraCards& extra = *_extraCards;
  CardDisplay* cur = extra.CurrentCard();
  if (!cur) return;
  if (cur->GetExtraCards() != &extra) cur->SetExtraCard(&extra);
  Vec2 at = extra.FirstPosition();
  if (cur->Target() == at && !pass.WasMoved(cur)) return;
  if (motion == Motion::UndoRecycle) {
    cur->MoveTo(at, kStockStepDelay * static_cast<float>(wasteCount), nullptr);
  } else if (motion == Motion::Turn) {
    // Input stays closed while the turned card flies to the waste.
    AllowInput = false;
    // The landing is what reopens input after a turn. Until then ExtraCards::TryShowCard and Undo
    // both refuse, so quick taps on the stock cannot start a second turn in mid-flight.
    cur->MoveTo(at, [this] {
      if (!live_) return;
      AllowInput = true;
      RefreshInteractivity();
    }, true, true);
  } else {
    cur->MoveTo(at, pass.Arrival(cur), true);
  }
}

// Drawing order: the stock area in its order when it changed, then what moved.
void Deal::SyncDrawingOrder(const SyncPass& pass, bool stockArea) {
  const ExtraCards& extra = *_extraCards;
  if (stockArea) {
    const auto& stock = extra.Cards();
    // Index 0 is the top of the stock, so the list is raised from its end: for cards A, B, C the
    // calls go C, B, A and A ends up on top. The waste is stored oldest first and is raised in its
    // own order, with the current card above it.
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) (*it)->gameObject().SetAsLastSibling();
    for (CardDisplay* c : extra.TempCards()) c->gameObject().SetAsLastSibling();
    if (extra.CurrentCard()) extra.CurrentCard()->gameObject().SetAsLastSibling();
  }
  // Cards now in piles and foundations are raised in the order they moved, so a run keeps its
  // overlap and is drawn above the rest of the board.
  for (CardId id : pass.order) {
    Area k = board_.PlaceOf(id).Kind;
    if (k == Area::Pot || k == Area::AcePot) Card(id)->gameObject().SetAsLastSibling();
  }
}

void Deal::SpawnExposeScores() {
  for (CardId id : exposed_)
    if (CardDisplay* c = Card(id)) SpawnScoreNotification(scores_.ExposeCard, *c);
  // Emptied so that each exposed card earns its popup only once.
  exposed_.clear();
}

void Deal::RefreshInteractivity() {
  // While DragCard is set this turns every card off, so code that ends a drag has to clear the
  // flag before calling it.
  for (CardDisplay* c : _cards) c->SetInteractive(live_ && !dealing_ && !DragCard && board_.IsInteractive(c->Id()));
}

void Deal::OnFoundationArrival() {
  // Auto-solve keeps the program's input closed and raises the win itself.
  if (autoSolving_) return;
  engine::InputSystem::SetAllowInput(true);
  // The win waits for the card to land. The board is asked again here, since it may have changed
  // since winPending_ was set.
  if (winPending_ && board_.IsWon()) RaiseWin();
}

void Deal::UpdateCardsPositionsForce() {
  for (Pot* p : _pots)
    if (p) p->UpdateCardsPositionsForce();
  for (AcePot* a : acePotManager_.AcePots())
    if (a) a->UpdateCardsPositionsForce();
  if (_extraCards) _extraCards->UpdateCardsPositionsForce();
  // Parked special cards follow their row; a reveal still playing places its own.
  if (!reveal_ || (reveal_->Running() == 0 && reveal_->Waiting() == 0)) {
    const auto& found = board_.FoundSpecialCards();
    for (std::size_t k = 0; k < found.size(); ++k)
      if (CardDisplay* c = Card(found[k])) c->SetPosition(SpecialSlot(static_cast<int>(k)));
  }
}

// ---------------------------------------------------------------- drag

void Deal::RegisterCurrentDragged(std::vector<CardDisplay*> cards, bool activePotsNavigation) {
  if (!live_ || cards.empty()) return;
  DragCard = true;
  _draggedSet.AddCardOnDrag(std::move(cards));
  // The interactive cards are noted before the loop turns them off; afterwards there would be none
  // left to find.
  SaveInteractiveCards();
  for (CardDisplay* c : _interactiveCards) c->SetInteractive(false);
}

void Deal::FollowDraggedSet(Vec2 pointer) {
  const auto& cards = _draggedSet.Cards();
  if (cards.empty()) return;
  CardDisplay* first = cards.front();
  Vec2 p = first->gameObject().WorldPosition();
  // At 60 frames a second the card covers about 0.42 of the remaining way per frame. From 0.04
  // seconds a frame upwards the factor is held at 1, so the card reaches the pointer and does not
  // overshoot it.
  float k = std::clamp(world().Time().DeltaSeconds() * kFollowRate, 0.0f, 1.0f);
  p = p + (pointer - p) * k;
  first->gameObject().SetWorldPosition(p);
  // The run's spacing is in board units; the board may be drawn scaled.
  const engine::GameObject* parent = first->gameObject().Parent();
  // The length of a unit vector taken through the parent's transform is the scale at which the
  // board is drawn.
  const float scale = parent ? parent->LocalToWorld().ApplyVector({0, 1}).Length() : 1.0f;
  for (std::size_t i = 1; i < cards.size(); ++i)
    cards[i]->gameObject().SetWorldPosition({p.x, p.y - kRunOffset * scale * static_cast<float>(i)});
  world().MarkDirty();
}

void Deal::CheckConnectCardOnReceiver(Vec2 pointer) {
  if (_draggedSet.Empty()) return;
  engine::EventSystem* es = EventSystemOf(_eventSystem, world());
  if (es) {
    // Objects under the pointer without a receiver are passed over. The first receiver that
    // belongs to a pile or foundation decides the drop, and a refusal there does not try the ones
    // behind it.
    for (engine::GameObject* hit : es->RaycastAll(pointer)) {
      auto* receiver = hit->GetComponent<PointerReceiver>();
      if (!receiver) continue;
      if (Pot* pot = receiver->GetPot()) {
        TryConnectOnPot(*pot);
        return;
      }
      if (AcePot* acePot = receiver->GetAcePot()) {
        TryConnectOnAcePot(*acePot);
        return;
      }
    }
  }
  // Reached when there is no event system or no receiver under the pointer: the cards go home
  // without a shake.
  BackDraggedSet(false);
}

void Deal::EndDrag() {
  // The highlights go off before Clear, which empties the list this loop walks.
  for (CardDisplay* c : _draggedSet.Cards()) c->SetHighlightActive(false);
  _draggedSet.Clear();
  DragCard = false;
  AllowInput = true;
  engine::InputSystem::SetAllowInput(true);
}

void Deal::TryConnectOnPot(Pot& pot) {
  CardDisplay* first = _draggedSet.First();
  if (!first) return;
  FinishDrop(board_.TryConnectOnPot(first->Id(), pot.Index()));
}

void Deal::FinishDrop(rules::model::DropResult result) {
  switch (result) {
    case rules::model::DropResult::Accepted:
      TableEvents::Of(world()).OnCardMoved.Invoke();
      // EndDrag has to run before Sync. It clears DragCard, and with that flag still set the
      // refresh at the end of Sync would leave every card dead to input.
      EndDrag();
      Sync(Motion::Normal);
      break;
    case rules::model::DropResult::RefusedWithShake: BackDraggedSet(true); break;
    case rules::model::DropResult::RefusedNoShake: BackDraggedSet(false); break;
  }
}

void Deal::TryConnectOnAcePot(AcePot& acePot) {
  CardDisplay* first = _draggedSet.First();
  if (!first) return;
  // A foundation takes one card at a time, so a longer run goes back without asking the board.
  if (_draggedSet.Cards().size() > 1) {
    BackDraggedSet(false);
    return;
  }
  FinishDrop(board_.TryConnectOnAcePot(first->Id(), acePot.Index()));
}

void Deal::BackDraggedSet(bool withShake) {
  if (withShake) {
    // The set stays filled during the shake; BackToLastPot empties it once the first card's shake
    // has ended.
    _draggedSet.ShakeCards([this] { BackToLastPot(); });
  } else {
    BackToLastPot();
  }
}

void Deal::BackToLastPot() {
  if (!live_) return;
  AllowInput = false;
  DragCard = true;
  // A copy, because the set is emptied before the cards fly back.
  std::vector<CardDisplay*> cards = _draggedSet.Cards();
  _draggedSet.Clear();
  if (cards.empty()) {
    AllowInput = true;
    DragCard = false;
    RefreshInteractivity();
    return;
  }
  for (CardDisplay* c : cards) {
    // Every card gets the same callback. It only sets fixed values and refreshes, so running it
    // once per card does no harm.
    c->BackToBeforeDragPosition([this] {
      if (!live_) return;
      AllowInput = true;
      DragCard = false;
      RefreshInteractivity();
    });
  }
}

// ---------------------------------------------------------------- automatic moves

bool Deal::CanCardGoToAcePots(const CardDisplay& card, AcePot*& acePot) const {
  // The board fills in the index when it finds a foundation; otherwise the caller gets a null
  // acePot along with false.
  int i = -1;
  bool ok = board_.CanCardGoToAcePots(card.Id(), i);
  acePot = ok ? acePotManager_.At(i) : nullptr;
  return ok;
}

bool Deal::CanCardGoToOtherPot(const CardDisplay& card, Pot*& pot) const {
  int i = -1;
  bool ok = board_.CanCardGoToOtherPot(card.Id(), i);
  KL_ASSERT(!ok || (i >= 0 && i < rules::model::PotCount), "Deal::CanCardGoToOtherPot: the board named a pile outside 0..6");
  pot = ok && i >= 0 && i < rules::model::PotCount ? _pots[static_cast<std::size_t>(i)] : nullptr;
  return ok;
}

rules::model::TapResult Deal::TapMove(CardDisplay& card) {
  if (!live_) return rules::model::TapResult::Ignored;
  // FindMove has already changed the board when it reports a move, so all that is left is to bring
  // the scene after it. Any other result leaves the scene untouched and goes back to the caller.
  rules::model::TapResult r = board_.FindMove(card.Id());
  if (r == rules::model::TapResult::MovedToAcePot || r == rules::model::TapResult::MovedToPot) {
    TableEvents::Of(world()).OnCardMoved.Invoke();
    AllowInput = true;
    engine::InputSystem::SetAllowInput(true);
    Sync(Motion::Normal);
  }
  return r;
}

void Deal::ShowFromStock() {
  if (!live_ || dealing_) return;
  switch (board_.TryShowCard(-1)) {
    case rules::model::StockResult::Turned:
      TableEvents::Of(world()).OnCardMoved.Invoke();
      Sync(Motion::Turn);
      break;
    case rules::model::StockResult::Recycled:
      TableEvents::Of(world()).OnShuffled.Invoke();
      Sync(Motion::Recycle);
      break;
    case rules::model::StockResult::Nothing: break;
  }
}

bool Deal::Undo() {
  if (!live_ || dealing_ || DragCard || !AllowInput) return false;
  const auto& moves = board_.History().Moves();
  if (moves.empty()) return false;
  // The kind is copied before the undo, because the record is no longer the newest one afterwards
  // and the choice of motion below still needs it.
  const MoveKind kind = moves.back().Kind;
  if (!board_.Undo()) return false;
  Motion motion = Motion::Normal;
  if (kind == MoveKind::ExtraShuffle || kind == MoveKind::ExtraShuffleTriple) motion = Motion::UndoRecycle;
  if (kind == MoveKind::ExtraShuffle) TableEvents::Of(world()).OnShuffled.Invoke();
  if (kind == MoveKind::ExtraShow || kind == MoveKind::ExtraShowTriple) TableEvents::Of(world()).OnCardMoved.Invoke();
  Sync(motion);
  return true;
}

void Deal::SaveInteractiveCards() {
  _interactiveCards.clear();
  for (CardDisplay* c : _cards)
    if (c->Interactive()) _interactiveCards.push_back(c);
}

CardDisplay* Deal::GetFirstOnRightInPots() const { return Card(board_.GetFirstOnRightInPots()); }

}  // namespace table
