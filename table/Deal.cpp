#include "table/Deal.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/game/ObjectPooler.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "rules/model/DeckSetup.h"
#include "settings/GameSettings.h"
#include "table/MovesStack.h"
#include "table/TableEvents.h"
#include "table/effects/CardDummy.h"
#include "table/effects/CardsWinAnimation.h"
#include "table/effects/Hint.h"
#include "table/effects/Score.h"
#include "table/effects/SpecialCards.h"
#include "table/navigation/DealNavigation.h"

namespace table {

using engine::Vec2;
using rules::model::Area;
using rules::model::CardId;
using rules::model::MoveKind;

namespace {
// The world's live deal: the one Init last accepted and nothing has torn down.
struct LiveDealSlot {
  Deal* deal = nullptr;
};
Deal*& LiveSlot(engine::World& world) {
  if (auto* s = world.Resolve<LiveDealSlot>()) return s->deal;
  auto s = std::make_shared<LiveDealSlot>();
  world.Register<LiveDealSlot>(s);
  return s->deal;
}
void ClearLiveSlot(engine::World& world, const Deal* deal) {
  if (auto* s = world.Resolve<LiveDealSlot>(); s && s->deal == deal) s->deal = nullptr;
}
constexpr float kStockStepDelay = 0.01f;
constexpr float kFollowRate = 25.0f;
constexpr float kRunOffset = 50.0f;
constexpr int kHintGhosts = 13;  // the longest run a hint can show
}  // namespace

// ---------------------------------------------------------------- DraggedCardsSet

void DraggedCardsSet::AddCardOnDrag(std::vector<CardDisplay*> cards) {
  cards_ = std::move(cards);
  for (CardDisplay* c : cards_) c->SaveBeforeDragData();
  for (CardDisplay* c : cards_) {
    c->gameObject().SetAsLastSibling();
    c->SetHighlightActive(true, true);
  }
}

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

void DraggedCardsSet::ScaleCards(float value, engine::TweenManager& tweens) {
  for (CardDisplay* c : cards_) {
    auto& r = c->rect();
    tweens.To<Vec2>([&r] { return r.localScale; }, [&r](Vec2 v) { r.localScale = v; }, Vec2{value, value}, 0.2f)
        .SetTarget(c, engine::TweenProperty::Scale);
  }
}

// ---------------------------------------------------------------- set-up

Deal* Deal::LiveIn(engine::World& world) {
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

void Deal::ConnectModelEvents() {
  if (modelConnected_) return;
  modelConnected_ = true;
  board_.OnCardMoved.Add([this](CardId id, rules::model::Place, rules::model::Place) { moved_.push_back(id); });
  board_.OnCardTurned.Add([this](CardId id, bool hidden) {
    if (CardDisplay* c = Card(id)) c->SetHidden(hidden);
  });
  board_.OnMoveRecorded.Add([this](const rules::model::MoveData& m) {
    if (m.ExposedCard != rules::model::NoCard && (m.Kind == MoveKind::PotToPot || m.Kind == MoveKind::PotToAcePot))
      exposed_.push_back(m.ExposedCard);
    lastRecord_ = m;
    hasLastRecord_ = true;
  });
  // Auto-solve's moves are not recorded but land with their popups all the same.
  board_.OnFastMove.Add([this](const rules::model::MoveData& m) {
    lastRecord_ = m;
    hasLastRecord_ = true;
  });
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
    if (_extraCards) _extraCards->OnChangeCard.Invoke();
  });
}

bool Deal::Init(DealSetup s) {
  ConnectModelEvents();
  if (Deal* old = LiveIn(world()); old && old != this) {
    old->Teardown();
    if (&old->gameObject() != &gameObject()) old->world().Destroy(&old->gameObject());
  }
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
  if (s.cardDisplays.size() < deck.size() ||
      std::any_of(s.cardDisplays.begin(), s.cardDisplays.begin() + static_cast<std::ptrdiff_t>(std::min(deck.size(), s.cardDisplays.size())),
                  [](CardDisplay* c) { return c == nullptr; })) {
    engine::Log::Error("Deal::Init: " + std::to_string(s.cardDisplays.size()) + " card objects for a deck of " +
                       std::to_string(deck.size()) + " cards; deal refused");
    return false;
  }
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

  cardPool_ = s.cardDisplays;
  _cards.assign(s.cardDisplays.begin(), s.cardDisplays.begin() + static_cast<std::ptrdiff_t>(deck.size()));
  for (std::size_t i = deck.size(); i < s.cardDisplays.size(); ++i)
    if (s.cardDisplays[i]) s.cardDisplays[i]->gameObject().SetActive(false);
  static const CardArt kNoArt;
  const CardArt& art = art_ ? *art_ : kNoArt;
  for (std::size_t i = 0; i < _cards.size(); ++i) {
    CardDisplay* c = _cards[i];
    c->gameObject().SetActive(true);
    c->Bind(this, static_cast<CardId>(i), &tweens_);
    c->Init(art.Front(deck[i]), art.BackFor(deck[i]), deck[i]);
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
    _cardsCountToDealOnStart += p + 1;
  }
  auto& stack = MovesStack::Instance();
  stack.GetPlayer(0).Bind(&board_.History(), this);
  boundStack_ = &stack;

  AllowInput = false;
  DragCard = false;
  winPending_ = winRaised_ = false;
  moved_.clear();
  exposed_.clear();
  engine::InputSystem::SetAllowInput(false);
  dealing_ = true;
  RefreshInteractivity();
  routines_.Start(StartGameRoutine());
  return true;
}

engine::Routine Deal::StartGameRoutine() {
  AllowInput = false;
  co_await engine::WaitSeconds(kStartWait);
  TableEvents::Of(world()).OnDealStarted.Invoke();
  if (_cards.size() > static_cast<std::size_t>(rules::model::TableauCardCount))
    _cards[static_cast<std::size_t>(rules::model::TableauCardCount)]->gameObject().SetAsLastSibling();
  while (_cardsCountToDealOnStart > 0) {
    for (int p = 0; p < 7 && _cardsCountToDealOnStart > 0; ++p) {
      Pot* pot = _pots[static_cast<std::size_t>(p)];
      if (pot->CanGetHidedCard()) {
      } else if (!pot->GetNotHidedCardOnStart) {
        pot->GetNotHidedCardOnStart = true;
      } else {
        continue;
      }
      const CardId next = static_cast<CardId>(rules::model::TableauCardCount - _cardsCountToDealOnStart);
      board_.DealNext();
      if (board_.PlaceOf(next) != rules::model::Place{Area::Pot, p})
        engine::Log::Error("Deal: card " + std::to_string(next) + " was not dealt to pile " + std::to_string(p));
      Sync(Motion::Normal);
      --_cardsCountToDealOnStart;
      co_await engine::WaitSeconds(_dealTime);
    }
  }
  board_.FinishDeal();
  Sync(Motion::Normal);
  dealing_ = false;
  AllowInput = true;
  engine::InputSystem::SetAllowInput(true);
  RefreshInteractivity();
  OnEndStart.Invoke();
}

void Deal::Teardown() {
  const bool wasLive = live_;
  live_ = false;
  dealing_ = false;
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

bool Deal::LoadBoard(const rules::model::BoardBuilder& layout) {
  if (!live_) {
    engine::Log::Warn("Deal::LoadBoard: no deal is running");
    return false;
  }
  rules::model::Board scratch;
  if (!layout.Build(scratch) || static_cast<std::size_t>(scratch.CardCount()) > cardPool_.size() ||
      std::any_of(cardPool_.begin(), cardPool_.end(), [](CardDisplay* c) { return c == nullptr; })) {
    engine::Log::Error("Deal::LoadBoard: layout refused");
    return false;
  }
  routines_.StopAll();
  tweens_.KillAll();
  if (reveal_)
    reveal_ = std::make_unique<SpecialCardReveal>(world(), specialContainerObj_.get(), [this](bool open) { OnRevealInput(open); },
                                                  frontLayer_);
  revealed_.clear();
  if (SpecialCardsContainer* row = specialContainerObj_.get()) row->Clear();
  if (HintHandler* h = hintHandler_.get()) h->DisableCards();
  if (autoSolving_) engine::InputSystem::SetAllowInput(true);
  autoSolving_ = false;
  layout.Build(board_);
  _cards = cardPool_;
  if (boundStack_) boundStack_->GetPlayer(0).Bind(&board_.History(), this);
  static const CardArt kNoArt;
  const CardArt& art = art_ ? *art_ : kNoArt;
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
    c->SetHidden(board_.IsHidden(static_cast<CardId>(i)));
  }
  _cards.resize(static_cast<std::size_t>(board_.CardCount()));
  dealing_ = false;
  DragCard = false;
  AllowInput = true;
  winPending_ = winRaised_ = false;
  _draggedSet.Clear();
  engine::InputSystem::SetAllowInput(true);
  for (CardDisplay* c : _cards) moved_.push_back(c->Id());
  Sync(Motion::Normal);
  tweens_.KillAll();
  UpdateCardsPositionsForce();
  for (CardDisplay* c : _cards) c->SetHidden(board_.IsHidden(c->Id()));
  RefreshInteractivity();
  return true;
}

// ---------------------------------------------------------------- mirrors and motions

CardDisplay* Deal::Card(CardId id) const {
  return id >= 0 && static_cast<std::size_t>(id) < _cards.size() ? _cards[static_cast<std::size_t>(id)] : nullptr;
}

Vec2 Deal::SpecialSlot(int k) const {
  k = std::clamp(k, 0, SpecialCardsContainer::kSlotCount - 1);
  Vec2 base = specialContainer_;
  if (SpecialCardsContainer* row = specialContainerObj_.get()) base = row->gameObject().rect().anchoredPosition;
  return {base.x, base.y - SpecialCardsContainer::kSlotSpacing * static_cast<float>(k)};
}

void Deal::Sync(Motion motion) {
  if (!live_) return;
  auto map = [this](const std::vector<CardId>& ids) {
    std::vector<CardDisplay*> out;
    out.reserve(ids.size());
    for (CardId id : ids) out.push_back(Card(id));
    return out;
  };
  std::vector<char> moved(_cards.size(), 0);
  std::vector<CardId> order;
  for (CardId id : moved_)
    if (id >= 0 && static_cast<std::size_t>(id) < moved.size() && !moved[static_cast<std::size_t>(id)]) {
      moved[static_cast<std::size_t>(id)] = 1;
      order.push_back(id);
    }
  moved_.clear();
  auto wasMoved = [&](const CardDisplay* c) { return moved[static_cast<std::size_t>(c->Id())] != 0; };

  // Arrival popups of the move just recorded.
  int arrivalScore = 0;
  CardId arrivalCard = rules::model::NoCard;
  if (hasLastRecord_) {
    hasLastRecord_ = false;
    arrivalCard = lastRecord_.Card;
    if (lastRecord_.Kind == MoveKind::ExtraToPot) arrivalScore = scores_.MoveExtraToPot;
    if (lastRecord_.Kind == MoveKind::ExtraToAcePot) arrivalScore = scores_.MoveExtraToAcePot;
    if (lastRecord_.Kind == MoveKind::PotToAcePot) arrivalScore = scores_.MovePotToAcePot;
  }
  auto arrival = [this, arrivalScore, arrivalCard](CardDisplay* c) -> std::function<void()> {
    if (arrivalScore == 0 || c->Id() != arrivalCard) return nullptr;
    return [this, c, arrivalScore] {
      if (live_) SpawnScoreNotification(arrivalScore, *c);
    };
  };

  for (int p = 0; p < 7; ++p) {
    Pot* pot = _pots[static_cast<std::size_t>(p)];
    pot->SetCards(map(board_.PotCards(p)));
    const auto& cards = pot->Cards();
    for (int i = 0; i < pot->Count(); ++i) {
      CardDisplay* c = cards[static_cast<std::size_t>(i)];
      if (c->GetPot() != pot) c->SetPot(pot);
      c->rect().localZ = pot->GetCardDepth(i);
      Vec2 slot = pot->GetCardPosition(i);
      if (wasMoved(c) || slot != c->Target()) c->MoveTo(slot, arrival(c), true);
    }
    pot->ResizeReceiver();
  }
  for (AcePot* a : acePotManager_.AcePots()) {
    a->SetCards(map(board_.AcePot(a->Index()).Cards));
    for (CardDisplay* c : a->Cards()) {
      if (c->GetAcePot() != a) c->SetAcePot(a);
      if (wasMoved(c) || c->Target() != a->Position()) {
        auto score = arrival(c);
        c->MoveTo(a->Position(), [this, score] {
          if (!live_) return;
          if (score) score();
          OnFoundationArrival();
        }, true, true);
      }
    }
  }

  const bool stockArea = motion != Motion::Normal ||
                         std::any_of(order.begin(), order.end(), [this](CardId id) {
                           Area k = board_.PlaceOf(id).Kind;
                           return k == Area::Stock || k == Area::Waste || k == Area::Current;
                         });
  ExtraCards& extra = *_extraCards;
  extra.SetCards(map(board_.Cards()), map(board_.TempCards()), Card(board_.CurrentCard()));
  if (board_.IsDealt()) {
    const auto& stock = extra.Cards();
    for (std::size_t i = 0; i < stock.size(); ++i) {
      CardDisplay* c = stock[i];
      if (c->GetExtraCards() != &extra) c->SetExtraCard(&extra);
      if (c->Target() == extra.StockPosition() && !wasMoved(c)) continue;
      if (motion == Motion::Recycle) {
        c->SetHighlightActive(false);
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
      Vec2 at = extra.WastePosition(i, n);
      if (c->Target() == at && !wasMoved(c)) continue;
      if (motion == Motion::UndoRecycle) {
        c->MoveTo(at, kStockStepDelay * static_cast<float>(i), nullptr);
      } else {
        c->MoveTo(at, nullptr, true);
      }
    }
    if (CardDisplay* cur = extra.CurrentCard()) {
      if (cur->GetExtraCards() != &extra) cur->SetExtraCard(&extra);
      Vec2 at = extra.FirstPosition();
      if (cur->Target() != at || wasMoved(cur)) {
        if (motion == Motion::UndoRecycle) {
          cur->MoveTo(at, kStockStepDelay * static_cast<float>(n), nullptr);
        } else if (motion == Motion::Turn) {
          // Input stays closed while the turned card flies to the waste.
          AllowInput = false;
          cur->MoveTo(at, [this] {
            if (!live_) return;
            AllowInput = true;
            RefreshInteractivity();
          }, true, true);
        } else {
          cur->MoveTo(at, arrival(cur), true);
        }
      }
    }
  }

  // Special cards found leave play; each is revealed once, then parked in the row.
  RevealFound();

  // Drawing order: the stock area in its order when it changed, then what moved.
  if (stockArea) {
    const auto& stock = extra.Cards();
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) (*it)->gameObject().SetAsLastSibling();
    for (CardDisplay* c : extra.TempCards()) c->gameObject().SetAsLastSibling();
    if (extra.CurrentCard()) extra.CurrentCard()->gameObject().SetAsLastSibling();
  }
  for (CardId id : order) {
    Area k = board_.PlaceOf(id).Kind;
    if (k == Area::Pot || k == Area::AcePot) Card(id)->gameObject().SetAsLastSibling();
  }

  for (CardId id : exposed_)
    if (CardDisplay* c = Card(id)) SpawnScoreNotification(scores_.ExposeCard, *c);
  exposed_.clear();
  RefreshInteractivity();
}

void Deal::RefreshInteractivity() {
  for (CardDisplay* c : _cards) c->SetInteractive(live_ && !dealing_ && !DragCard && board_.IsInteractive(c->Id()));
}

void Deal::OnFoundationArrival() {
  // Auto-solve keeps the program's input closed and raises the win itself.
  if (autoSolving_) return;
  engine::InputSystem::SetAllowInput(true);
  if (winPending_ && board_.IsWon()) RaiseWin();
}

void Deal::RaiseWin() {
  if (winRaised_) return;
  winRaised_ = true;
  OnWin.Invoke();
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
  SaveInteractiveCards();
  for (CardDisplay* c : _interactiveCards) c->SetInteractive(false);
}

void Deal::FollowDraggedSet(Vec2 pointer) {
  const auto& cards = _draggedSet.Cards();
  if (cards.empty()) return;
  CardDisplay* first = cards.front();
  Vec2 p = first->gameObject().WorldPosition();
  float k = std::clamp(world().Time().DeltaSeconds() * kFollowRate, 0.0f, 1.0f);
  p = p + (pointer - p) * k;
  first->gameObject().SetWorldPosition(p);
  for (std::size_t i = 1; i < cards.size(); ++i)
    cards[i]->gameObject().SetWorldPosition({p.x, p.y - kRunOffset * static_cast<float>(i)});
  world().MarkDirty();
}

void Deal::CheckConnectCardOnReceiver(Vec2 pointer) {
  if (_draggedSet.Empty()) return;
  engine::EventSystem* es = _eventSystem ? _eventSystem : engine::EventSystem::ForWorld(world());
  if (es) {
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
  BackDraggedSet(false);
}

void Deal::EndDrag() {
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
  if (_draggedSet.Cards().size() > 1) {
    BackDraggedSet(false);
    return;
  }
  FinishDrop(board_.TryConnectOnAcePot(first->Id(), acePot.Index()));
}

void Deal::BackDraggedSet(bool withShake) {
  if (withShake) {
    _draggedSet.ShakeCards([this] { BackToLastPot(); });
  } else {
    BackToLastPot();
  }
}

void Deal::BackToLastPot() {
  if (!live_) return;
  AllowInput = false;
  DragCard = true;
  std::vector<CardDisplay*> cards = _draggedSet.Cards();
  _draggedSet.Clear();
  if (cards.empty()) {
    AllowInput = true;
    DragCard = false;
    RefreshInteractivity();
    return;
  }
  for (CardDisplay* c : cards) {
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
  int i = -1;
  bool ok = board_.CanCardGoToAcePots(card.Id(), i);
  acePot = ok ? acePotManager_.AcePots()[static_cast<std::size_t>(i)] : nullptr;
  return ok;
}

bool Deal::CanCardGoToOtherPot(const CardDisplay& card, Pot*& pot) const {
  int i = -1;
  bool ok = board_.CanCardGoToOtherPot(card.Id(), i);
  pot = ok ? _pots[static_cast<std::size_t>(i)] : nullptr;
  return ok;
}

rules::model::TapResult Deal::TapMove(CardDisplay& card) {
  if (!live_) return rules::model::TapResult::Ignored;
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

void Deal::SpawnScoreNotification(int score, const CardDisplay& card) {
  if (card.Data().IsSpecial()) return;
  const Vec2 at = card.gameObject().WorldPosition();
  if (scorePopup_) {
    scorePopup_(score, card.Data().Color(), at, _infoParent);
    return;
  }
  if (!_infoParent || _infoParent->IsDestroyed()) return;
  std::shared_ptr<engine::Sprite> icon;
  if (art_) icon = art_->icons[static_cast<std::size_t>(card.Data().Color())];
  ScoreNotification::Spawn(*_infoParent, at, score, std::move(icon));
}

// ---------------------------------------------------------------- effects

HintHandler* Deal::GetHintHandler() const { return hintHandler_.get(); }
SpecialCardsContainer* Deal::GetSpecialCardsContainer() const { return specialContainerObj_.get(); }
CardsWinAnimation* Deal::GetCardsWinAnimation() const { return winAnimation_.get(); }

void Deal::SetUpEffects(const DealSetup& s) {
  engine::GameObject* boardRoot = s.infoParent ? s.infoParent->Parent() : nullptr;
  engine::GameObject* cardsParent = s.cardDisplays.empty() ? nullptr : s.cardDisplays.front()->gameObject().Parent();
  if (!boardRoot) boardRoot = cardsParent;

  // The ghosts share the cards' space; the gameplay screen usually authors the handler.
  HintHandler* hints = s.hintHandler;
  if (!hints && boardRoot)
    for (const auto& child : boardRoot->Children())
      if (auto* h = child->GetComponent<HintHandler>()) {
        hints = h;
        break;
      }
  if (!hints && !hintHandler_ && boardRoot) hints = &HintHandler::Create(*boardRoot, kHintGhosts, {CardDisplay::kWidth, CardDisplay::kHeight});
  if (hints) hintHandler_ = hints;
  if (HintHandler* h = hintHandler_.get()) h->DisableCards();

  SpecialCardsContainer* row = s.specialContainer;
  if (!row) row = specialContainerObj_.get();
  if (!row && cardsParent) {
    engine::GameObject* o = world().CreateObject("SpecialCardsContainer", cardsParent);
    row = &o->AddComponent<SpecialCardsContainer>();
  }
  if (row && !s.specialContainer) row->gameObject().rect().anchoredPosition = s.specialCardsContainer;
  specialContainerObj_ = row;
  // Every deal starts with an empty row: a restarted game may never hide the screen.
  if (row) row->Clear();

  CardsWinAnimation* anim = s.cardsWinAnimation;
  if (!anim) anim = gameObject().GetComponent<CardsWinAnimation>();
  if (!anim) anim = &gameObject().AddComponent<CardsWinAnimation>();
  winAnimation_ = anim;
  anim->Stop();

  frontLayer_ = s.frontLayer;
  revealed_.clear();
  reveal_ = std::make_unique<SpecialCardReveal>(world(), row, [this](bool open) { OnRevealInput(open); }, frontLayer_);
}

void Deal::OnRevealInput(bool open) {
  // A reveal ending during auto-solve or a pause leaves the input to them.
  AllowInput = open && live_ && !autoSolving_ && !paused_;
  if (!open) return;
  // The reveals have parked their cards: that is where the cards now rest.
  for (CardId id : revealed_)
    if (CardDisplay* c = Card(id)) c->SetPosition(c->Position());
}

void Deal::RevealFound() {
  for (CardId id : board_.FoundSpecialCards()) {
    if (std::find(revealed_.begin(), revealed_.end(), id) != revealed_.end()) continue;
    if (CardDisplay* c = Card(id)) SetSpecialCardFound(*c);
  }
}

void Deal::SetSpecialCardFound(CardDisplay& card) {
  const CardId id = card.Id();
  if (!live_ || !board_.IsValid(id) || Card(id) != &card) return;
  if (std::find(revealed_.begin(), revealed_.end(), id) != revealed_.end()) return;
  if (board_.PlaceOf(id).Kind != Area::Found) {
    engine::Log::Warn("Deal::SetSpecialCardFound: " + card.ToString() + " is still in play; not revealed");
    return;
  }
  revealed_.push_back(id);
  card.SetInteractive(false);
  card.SetHighlightActive(false);
  card.ClearPlace();
  if (const auto& data = card.Data().SpecialCardData()) data->Found = true;
  TableEvents::Of(world()).OnSpecialCardFound.Invoke();
  if (!reveal_) return;
  // A plain pointer: the reveal checks that the card object lives before asking, and
  // its routine frame cannot take a capture that needs destroying.
  CardDisplay* c = &card;
  reveal_->Start({&card.gameObject(), card.HighLight(), card.Data().SpecialCardData(), [c] { return c->Moving(); }});
}

bool Deal::ShowHint() {
  if (!live_ || dealing_) return false;
  TableEvents::Of(world()).OnHintUsed.Invoke();
  rules::model::Hint hint;
  board_.HasAnyMove(&hint);
  HintHandler* handler = hintHandler_.get();
  static const CardArt kNoArt;
  const CardArt& art = art_ ? *art_ : kNoArt;
  if (CardDisplay* first = Card(hint.Card)) {
    Vec2 dest = first->Position();
    if (hint.TargetAcePot >= 0 && hint.TargetAcePot < rules::model::AcePotCount) {
      dest = acePotManager_.AcePots()[static_cast<std::size_t>(hint.TargetAcePot)]->Position();
    } else if (hint.TargetPot >= 0 && hint.TargetPot < rules::model::PotCount) {
      dest = _pots[static_cast<std::size_t>(hint.TargetPot)]->GetLastPosition();
    }
    if (handler) {
      std::vector<HintCardInfo> cards;
      const std::vector<CardId> ids = hint.CardsToMove.empty() ? std::vector<CardId>{hint.Card} : hint.CardsToMove;
      for (CardId id : ids)
        if (CardDisplay* c = Card(id)) cards.push_back({art.Front(c->Data()), c->Position()});
      handler->Show(cards, first->Position(), dest);
    }
    return true;
  }
  if (hint.ShowExtra && _extraCards) {
    if (handler) handler->ShowExtra(art.back.still, _extraCards->StockPosition(), _extraCards->FirstPosition());
    return true;
  }
  // Auto-solve would end the deal: offer it rather than a dead end.
  if (board_.CanAutoSolve()) {
    engine::Log::Info("hint: no move found; auto-solve is possible");
    OnCanAutosolve.Invoke();
    return false;
  }
  engine::Log::Info("hint: no move found");
  OnNoMoves.Invoke();
  return false;
}

bool Deal::AutoSolve() {
  if (!live_ || dealing_) {
    engine::Log::Warn("auto-solve refused: no deal in play");
    return false;
  }
  if (autoSolving_) return true;
  if (!board_.CanAutoSolve()) {
    engine::Log::Info("auto-solve refused: a pile still holds a face-down card");
    AllowInput = !paused_ && !DragCard;
    engine::InputSystem::SetAllowInput(true);
    return false;
  }
  if (DragCard) {
    engine::Log::Info("auto-solve refused: a card is being dragged");
    return false;
  }
  if (auto* nav = gameObject().GetComponent<DealNavigation>()) {
    nav->SetCurrentHighlight(nullptr);
    nav->DisablePotsNav();
  }
  engine::EventSystem* es = _eventSystem ? _eventSystem : engine::EventSystem::ForWorld(world());
  if (es) es->SetSelectedGameObject(nullptr);
  if (HintHandler* h = hintHandler_.get()) h->FadeCards();
  engine::InputSystem::SetAllowInput(false);
  AllowInput = false;
  routines_.StopAll();
  if (reveal_) reveal_->StopWaiting();
  autoSolving_ = true;
  RefreshInteractivity();
  routines_.Start(AutoSolveRoutine());
  return true;
}

void Deal::StopAutoSolve(const char* why) {
  engine::Log::Warn(std::string("auto-solve stopped: ") + why);
  autoSolving_ = false;
  AllowInput = !paused_;
  engine::InputSystem::SetAllowInput(true);
  RefreshInteractivity();
  OnAutoSolveStopped.Invoke();
}

// Locals stay trivial: g++ 12 mishandles non-trivial frame locals of a stopped routine.
engine::Routine Deal::AutoSolveRoutine() {
  for (;;) {
    if (board_.IsWon()) {
      co_await engine::WaitSeconds(kAutoSolveWinWait);
      autoSolving_ = false;
      engine::InputSystem::SetAllowInput(true);
      RaiseWin();
      co_return;
    }
    CardId card = rules::model::NoCard;
    int acePot = -1;
    if (!board_.AutoSolveNext(card, acePot)) {
      StopAutoSolve("no card can go to a foundation");
      co_return;
    }
    if (!board_.AutoSolveStep()) {
      StopAutoSolve("the card could not be moved");
      co_return;
    }
    TableEvents::Of(world()).OnCardMoved.Invoke();
    AllowInput = false;
    Sync(Motion::Normal);
    co_await engine::WaitSeconds(kAutoSolveStep);
  }
}

void Deal::EnsureTrailPool() {
  CardsWinAnimation* anim = winAnimation_.get();
  if (!anim) return;
  engine::ObjectPooler& pool = engine::ObjectPooler::Instance();
  const auto& items = pool.itemsToPool;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].objectToPool && items[i].objectToPool->GetComponent<CardDummy>()) {
      anim->_poolIndex = static_cast<int>(i);
      return;
    }
  anim->_poolIndex = CardDummy::AddPool(pool, kTrailPoolSize, false);
}

bool Deal::StartCardsWinAnimation() {
  CardsWinAnimation* anim = winAnimation_.get();
  if (!anim) {
    engine::Log::Warn("Deal::StartCardsWinAnimation: no celebration on this board");
    return false;
  }
  std::vector<CardDisplay*> cards;
  for (AcePot* a : acePotManager_.AcePots())
    if (a)
      for (CardDisplay* c : a->Cards()) cards.push_back(c);
  if (cards.empty()) return false;
  std::stable_sort(cards.begin(), cards.end(),
                   [](const CardDisplay* a, const CardDisplay* b) { return a->Data().Index() > b->Data().Index(); });
  EnsureTrailPool();
  // The cards leave play: nothing may move or grab them while they fly.
  tweens_.KillAll();
  AllowInput = false;
  for (CardDisplay* c : _cards) c->SetInteractive(false);
  std::vector<WinCard> launch;
  launch.reserve(cards.size());
  for (CardDisplay* c : cards) {
    c->StopMotions();
    c->SetHighlightActive(false);
    launch.push_back({&c->gameObject(), c->Front() ? c->Front()->sprite : nullptr});
  }
  anim->StartAnimation(std::move(launch));
  return true;
}

int Deal::LeftUndo() const { return _gameSettings ? _gameSettings->UndoLeft() : -1; }
void Deal::SetLeftUndo(int value) {
  if (_gameSettings) _gameSettings->SetUndoLeft(value);
}
int Deal::LeftHint() const { return _gameSettings ? _gameSettings->HintsLeft() : -1; }
void Deal::SetLeftHint(int value) {
  if (_gameSettings) _gameSettings->SetHintsLeft(value);
}

}  // namespace table
