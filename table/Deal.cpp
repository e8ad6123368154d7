// The deal's life cycle: the live deal of a world, set-up and teardown, the dealing
// routine, laid-out boards, and the model events every operation listens to.
#include "table/Deal.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "rules/model/DeckSetup.h"
#include "settings/GameSettings.h"
#include "table/DealInternal.h"
#include "table/MovesStack.h"
#include "table/TableEvents.h"
#include "table/effects/CardsWinAnimation.h"
#include "table/effects/Hint.h"
#include "table/effects/SpecialCards.h"

namespace table {

using engine::Vec2;
using rules::model::Area;
using rules::model::CardId;
using rules::model::MoveKind;

namespace {
// The world's live deal: the one Init last accepted and nothing has torn down.
struct LiveDealSlot {
  // Not owned. ClearLiveSlot resets it, so it does not outlast the deal.
  Deal* deal = nullptr;
};
// Makes the slot on first use. The world keeps it after the local pointer goes, so the returned
// reference stays good for assignment.
Deal*& LiveSlot(engine::World& world) {
  if (auto* s = world.Resolve<LiveDealSlot>()) return s->deal;
  auto s = std::make_shared<LiveDealSlot>();
  world.Register<LiveDealSlot>(s);
  return s->deal;
}
// Clears only a slot that still names this deal, so an old deal destroyed late cannot wipe out its
// successor.
void ClearLiveSlot(engine::World& world, const Deal* deal) {
  if (auto* s = world.Resolve<LiveDealSlot>(); s && s->deal == deal) s->deal = nullptr;
}
}  // namespace

// ---------------------------------------------------------------- the live deal

Deal* Deal::LiveIn(engine::World& world) {
  // Only looks, unlike LiveSlot: asking a world that never had a deal registers nothing and gives
  // null.
  auto* s = world.Resolve<LiveDealSlot>();
  return s ? s->deal : nullptr;
}

Deal::Deal() = default;

Deal::~Deal() { ClearLiveSlot(world(), this); }

bool Deal::CheckIfCardWillBeVisibleOnStartGame(int index) { return rules::model::CheckIfCardWillBeVisibleOnStartGame(index); }

void Deal::Awake() { ConnectModelEvents(); }

void Deal::OnDestroy() { Teardown(); }

void Deal::Update() {
  // Tweens first, so a routine that waits as long as a flight sees it ended.
  tweens_.Update(world().Time());
  routines_.Tick(world().Time());
}

// ---------------------------------------------------------------- model events

void Deal::ConnectModelEvents() {
  // Awake and Init both call this; connecting twice would note each move and forward each event
  // twice.
  if (modelConnected_) return;
  modelConnected_ = true;
  // The card is only noted here; Sync is called later, once the model's change is done.
  board_.OnCardMoved.Add([this](CardId id, rules::model::Place, rules::model::Place) { moved_.push_back(id); });
  board_.OnCardTurned.Add([this](CardId id, bool hidden) {
    if (CardDisplay* c = Card(id)) c->SetHidden(hidden);
  });
  board_.OnMoveRecorded.Add([this](const rules::model::MoveData& m) {
    // The uncover's popup shows on the card left face up; a found special card has none.
    if (m.ExposedCard != rules::model::NoCard && (m.Kind == MoveKind::PotToPot || m.Kind == MoveKind::PotToAcePot))
      exposed_.push_back(m.TurnedCard != rules::model::NoCard ? m.TurnedCard : m.ExposedCard);
    lastRecord_ = m;
    hasLastRecord_ = true;
  });
  // Auto-solve's moves are not recorded but land with their popups all the same.
  board_.OnFastMove.Add([this](const rules::model::MoveData& m) {
    lastRecord_ = m;
    hasLastRecord_ = true;
  });
  // Passes an event of the board on under the deal's own name. The target is captured by
  // reference, which holds because it is a member of this deal.
  auto forward = [](engine::Event<>& from, engine::Event<>& to) { from.Add([&to] { to.Invoke(); }); };
  forward(board_.OnCardMoveExtraToAcePot, OnCardMoveExtraToAcePot);
  forward(board_.OnCardUndoMoveExtraToAcePot, OnCardUndoMoveExtraToAcePot);
  forward(board_.OnCardMoveExtraToPot, OnCardMoveExtraToPot);
  forward(board_.OnCardUndoMoveExtraToPot, OnCardUndoMoveExtraToPot);
  forward(board_.OnCardMovePotToAcePot, OnCardMovePotToAcePot);
  forward(board_.OnCardUndoMovePotToAcePot, OnCardUndoMovePotToAcePot);
  forward(board_.OnCardMoveAcePotToPot, OnCardMoveAcePotToPot);
  forward(board_.OnCardUndoMoveAcePotToPot, OnCardUndoMoveAcePotToPot);
  forward(board_.OnExposeCard, OnExposeCard);
  forward(board_.OnUnExposeCard, OnUnExposeCard);
  forward(board_.OnMoveCards, OnMoveCards);
  forward(board_.OnNoMoves, OnNoMoves);
  forward(board_.OnCanAutosolve, OnCanAutosolve);
  board_.OnCanAutoSolveChanged.Add([this](bool can) { OnCanAutoSolveChanged.Invoke(can); });
  OnPause.Add([this] { paused_ = true; });
  OnUnpause.Add([this] { paused_ = false; });
  // The win is announced when the last card lands, not when the model decides it.
  board_.OnWin.Add([this] { winPending_ = true; });
  board_.OnChangeCard.Add([this] {
    // Tested when the event fires, since the handlers may be connected in Awake, before Init has
    // set the stock.
    if (_extraCards) _extraCards->OnChangeCard.Invoke();
  });
}

// ---------------------------------------------------------------- set-up

bool Deal::Init(DealSetup s) {
  ConnectModelEvents();
  // A world has one live deal, so the earlier one is torn down and its object destroyed, unless
  // both deals sit on the same object.
  if (Deal* old = LiveIn(world()); old && old != this) {
    old->Teardown();
    if (&old->gameObject() != &gameObject()) old->world().Destroy(&old->gameObject());
  }
  // Runs before the checks, so a refused set-up leaves this deal empty and not live rather than
  // half of the old one.
  Teardown();
  for (Pot* p : s.pots)
    if (!p) {
      engine::Log::Error("Deal::Init: a tableau pile is missing; deal refused");
      return false;
    }
  for (AcePot* a : s.acePots)
    if (!a) {
      engine::Log::Error("Deal::Init: a foundation is missing; deal refused");
      return false;
    }
  if (!s.extraCards) {
    engine::Log::Error("Deal::Init: the stock is missing; deal refused");
    return false;
  }
  engine::IRandom& random = s.random ? *s.random : ownRandom_;
  std::vector<rules::CardData> deck = rules::model::PrepareDeck(s.specialCards, random);
  // Each card of the deck needs an object, while spare objects may be null. For a deck of 55, 52
  // objects are refused; 60 are accepted and the last 5 are switched off below.
  if (s.cardDisplays.size() < deck.size() ||
      std::any_of(s.cardDisplays.begin(), s.cardDisplays.begin() + static_cast<std::ptrdiff_t>(std::min(deck.size(), s.cardDisplays.size())),
                  [](CardDisplay* c) { return c == nullptr; })) {
    engine::Log::Error("Deal::Init: " + std::to_string(s.cardDisplays.size()) + " card objects for a deck of " +
                       std::to_string(deck.size()) + " cards; deal refused");
    return false;
  }
  // The last step that can refuse. The live slot is taken only after it, so LiveIn never returns a
  // deal whose board failed.
  if (!board_.Init(deck, s.drawMode)) return false;

  LiveSlot(world()) = this;
  live_ = true;
  _eventSystem = s.eventSystem;
  art_ = s.art;
  _gameSettings = s.gameSettings;
  _infoParent = s.infoParent;
  scorePopup_ = std::move(s.scorePopup);
  specialContainer_ = s.specialCardsContainer;
  _pots = s.pots;
  _extraCards = s.extraCards;
  acePotManager_ = AcePotManager(this, s.acePots);
  _extraCards->Init(this, s.drawMode);
  _draggedSet.Clear();
  _autoDraggedSet.Clear();
  SetUpEffects(s);

  // The whole pool is kept besides the cards in use, because LoadBoard may need more objects than
  // this deck.
  cardPool_ = s.cardDisplays;
  // A card's index here is its CardId, which lets Card find it by plain indexing.
  _cards.assign(s.cardDisplays.begin(), s.cardDisplays.begin() + static_cast<std::ptrdiff_t>(deck.size()));
  for (std::size_t i = deck.size(); i < s.cardDisplays.size(); ++i)
    if (s.cardDisplays[i]) s.cardDisplays[i]->gameObject().SetActive(false);
  const CardArt& art = ArtOrPlain(art_);
  for (std::size_t i = 0; i < _cards.size(); ++i) {
    CardDisplay* c = _cards[i];
    c->gameObject().SetActive(true);
    c->Bind(this, static_cast<CardId>(i), &tweens_);
    c->Init(art.Front(deck[i]), art.BackFor(deck[i]), deck[i]);
    // Card objects are reused, so handlers from an earlier Init must go or a drag would be handled
    // twice.
    c->OnDragEvent.Clear();
    c->OnEndDragEvent.Clear();
    c->OnBackToPosition.Clear();
    c->OnDragEvent.Add([this](CardDisplay&, Vec2 p) { FollowDraggedSet(p); });
    c->OnEndDragEvent.Add([this](CardDisplay&, Vec2 p) { CheckConnectCardOnReceiver(p); });
  }
  _cardsCountToDealOnStart = 0;
  for (int p = 0; p < 7; ++p) {
    _pots[static_cast<std::size_t>(p)]->Init(this, p);
    _pots[static_cast<std::size_t>(p)]->MaxHidedCardsOnStart = p;
    // Pile p gets p + 1 cards: 1 + 2 + ... + 7 = 28.
    _cardsCountToDealOnStart += p + 1;
  }
  auto& stack = MovesStack::Instance();
  stack.GetPlayer(0).Bind(&board_.History(), this);
  // Remembered so that Teardown can unbind the history from the same stack.
  boundStack_ = &stack;

  AllowInput = false;
  DragCard = false;
  winPending_ = winRaised_ = false;
  moved_.clear();
  exposed_.clear();
  // Input stays shut until StartGameRoutine has dealt the last card and opens it again.
  engine::InputSystem::SetAllowInput(false);
  dealing_ = true;
  RefreshInteractivity();
  // Started last, when the cards, piles and board it works on are all set up.
  routines_.Start(StartGameRoutine());
  return true;
}

// ---------------------------------------------------------------- dealing

engine::Routine Deal::StartGameRoutine() {
  AllowInput = false;
  co_await engine::WaitSeconds(kStartWait);
  TableEvents::Of(world()).OnDealStarted.Invoke();
  // This is the first card after the tableau's. The size test covers a deck that has none left for
  // the stock.
  if (_cards.size() > static_cast<std::size_t>(rules::model::TableauCardCount))
    _cards[static_cast<std::size_t>(rules::model::TableauCardCount)]->gameObject().SetAsLastSibling();
  while (_cardsCountToDealOnStart > 0) {
    for (int p = 0; p < 7 && _cardsCountToDealOnStart > 0; ++p) {
      Pot* pot = _pots[static_cast<std::size_t>(p)];
      // On each pass a pile takes a card while CanGetHidedCard agrees, then one more, and is
      // skipped from then on without a wait. The loop ends when the counter reaches zero.
      if (pot->CanGetHidedCard()) {
      } else if (!pot->GetNotHidedCardOnStart) {
        pot->GetNotHidedCardOnStart = true;
      } else {
        continue;
      }
      // Ids follow the dealing order: with 28 tableau cards and 25 still to deal, the next is card
      // 3.
      const CardId next = static_cast<CardId>(rules::model::TableauCardCount - _cardsCountToDealOnStart);
      board_.DealNext();
      // The board chooses the pile by itself, so this reports any disagreement with the order
      // walked here.
      if (board_.PlaceOf(next) != rules::model::Place{Area::Pot, p})
        engine::Log::Error("Deal: card " + std::to_string(next) + " was not dealt to pile " + std::to_string(p));
      Sync(Motion::Normal);
      --_cardsCountToDealOnStart;
      co_await engine::WaitSeconds(_dealTime);
    }
  }
  // The board closes the deal first, and input opens only after the final Sync. OnEndStart comes
  // last, so its listeners find a table ready for play.
  board_.FinishDeal();
  Sync(Motion::Normal);
  dealing_ = false;
  AllowInput = true;
  engine::InputSystem::SetAllowInput(true);
  RefreshInteractivity();
  OnEndStart.Invoke();
}

// ---------------------------------------------------------------- teardown and laid-out boards

void Deal::Teardown() {
  // Teardown also runs on deals that never started or have already ended; this only keeps the log
  // line for real endings.
  const bool wasLive = live_;
  live_ = false;
  dealing_ = false;
  // Routines and flights stop before the board and piles are emptied, so none goes on working with
  // cleared cards.
  routines_.StopAll();
  tweens_.KillAll();
  reveal_.reset();
  revealed_.clear();
  if (CardsWinAnimation* anim = winAnimation_.get()) anim->Stop();
  // An auto-solve cut short by the end of the deal must not leave the game deaf.
  if (autoSolving_) engine::InputSystem::SetAllowInput(true);
  autoSolving_ = false;
  _draggedSet.Clear();
  _autoDraggedSet.Clear();
  _interactiveCards.clear();
  // Must come before board_.Clear, while the history the player was bound to is still intact.
  if (boundStack_) boundStack_->GetPlayer(0).Unbind(&board_.History());
  boundStack_ = engine::Ref<MovesStack>();
  // The history points into this deal: it goes with it.
  board_.Clear();
  for (Pot* p : _pots)
    if (p) p->Clear();
  for (AcePot* a : acePotManager_.AcePots())
    if (a) a->Clear();
  if (_extraCards) _extraCards->SetCards({}, {}, nullptr);
  moved_.clear();
  exposed_.clear();
  AllowInput = false;
  DragCard = false;
  ClearLiveSlot(world(), this);
  if (wasLive) engine::Log::Debug("deal torn down");
}

// Replaces the cards of a running deal with a laid-out board, keeping its piles, art and settings.
// It needs a deal that Init has accepted.
bool Deal::LoadBoard(const rules::model::BoardBuilder& layout) {
  if (!live_) {
    engine::Log::Warn("Deal::LoadBoard: no deal is running");
    return false;
  }
  // The layout is tried on a scratch board first, so a refused one leaves the running deal
  // untouched.
  rules::model::Board scratch;
  if (!layout.Build(scratch) || static_cast<std::size_t>(scratch.CardCount()) > cardPool_.size() ||
      std::any_of(cardPool_.begin(), cardPool_.end(), [](CardDisplay* c) { return c == nullptr; })) {
    engine::Log::Error("Deal::LoadBoard: layout refused");
    return false;
  }
  // The opening deal may still be running; it would go on dealing into the new board.
  routines_.StopAll();
  tweens_.KillAll();
  if (reveal_)
    reveal_ = std::make_unique<SpecialCardReveal>(world(), specialContainerObj_.get(), [this](bool open) { OnRevealInput(open); },
                                                  frontLayer_);
  revealed_.clear();
  // Cards shown by effects belong to the old board, so the special card row and the hint are
  // emptied too.
  if (SpecialCardsContainer* row = specialContainerObj_.get()) row->Clear();
  if (HintHandler* h = hintHandler_.get()) h->DisableCards();
  if (autoSolving_) engine::InputSystem::SetAllowInput(true);
  autoSolving_ = false;
  layout.Build(board_);
  // An earlier layout may have shortened _cards, so it starts again from the whole pool. With 60
  // objects and a layout of 10, objects 10 to 59 are switched off and the list is cut to 10 below.
  _cards = cardPool_;
  if (boundStack_) boundStack_->GetPlayer(0).Bind(&board_.History(), this);
  const CardArt& art = ArtOrPlain(art_);
  for (std::size_t i = 0; i < _cards.size(); ++i) {
    CardDisplay* c = _cards[i];
    if (i >= static_cast<std::size_t>(board_.CardCount())) {
      c->gameObject().SetActive(false);
      continue;
    }
    const rules::CardData& d = board_.Data(static_cast<CardId>(i));
    c->gameObject().SetActive(true);
    c->Bind(this, static_cast<CardId>(i), &tweens_);
    c->Init(art.Front(d), art.BackFor(d), d);
    // Init leaves each card face down, so the layout's own state is applied after it.
    c->SetHidden(board_.IsHidden(static_cast<CardId>(i)));
  }
  _cards.resize(static_cast<std::size_t>(board_.CardCount()));
  dealing_ = false;
  DragCard = false;
  AllowInput = true;
  winPending_ = winRaised_ = false;
  _draggedSet.Clear();
  engine::InputSystem::SetAllowInput(true);
  // Listing each card as moved makes Sync treat the whole board as changed. The flights are then
  // killed and the positions forced, so the board appears in place at once.
  for (CardDisplay* c : _cards) moved_.push_back(c->Id());
  Sync(Motion::Normal);
  tweens_.KillAll();
  UpdateCardsPositionsForce();
  // Repeated after Sync because SetHidden picks the back's loop by the card's pile, which Init had
  // cleared.
  for (CardDisplay* c : _cards) c->SetHidden(board_.IsHidden(c->Id()));
  RefreshInteractivity();
  return true;
}

// ---------------------------------------------------------------- state

CardDisplay* Deal::Card(CardId id) const {
  KL_ASSERT(id == rules::model::NoCard || (id >= 0 && static_cast<std::size_t>(id) < _cards.size()),
            "Deal::Card: a card id outside the deal");
  // With 52 cards, ids 0 to 51 give a card; NoCard gives null, so callers test the result. Where
  // asserts are compiled out, an id outside the deal gives null as well.
  return id >= 0 && static_cast<std::size_t>(id) < _cards.size() ? _cards[static_cast<std::size_t>(id)] : nullptr;
}

// Without settings the count reads -1, and the setter below drops its value. The hint pair works
// the same way.
int Deal::LeftUndo() const { return _gameSettings ? _gameSettings->UndoLeft() : -1; }
void Deal::SetLeftUndo(int value) {
  if (_gameSettings) _gameSettings->SetUndoLeft(value);
}
int Deal::LeftHint() const { return _gameSettings ? _gameSettings->HintsLeft() : -1; }
void Deal::SetLeftHint(int value) {
  if (_gameSettings) _gameSettings->SetHintsLeft(value);
}

}  // namespace table
