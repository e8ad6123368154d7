// What the deal shows besides the cards' own moves: hints, found special cards and
// their reveal, score popups, the auto-solve, the end of the deal and its celebration.
#include "table/Deal.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/game/ObjectPooler.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "table/DealInternal.h"
#include "table/TableEvents.h"
#include "table/TableLayout.h"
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

// ---------------------------------------------------------------- the board's effects

HintHandler* Deal::GetHintHandler() const { return hintHandler_.get(); }
SpecialCardsContainer* Deal::GetSpecialCardsContainer() const { return specialContainerObj_.get(); }
CardsWinAnimation* Deal::GetCardsWinAnimation() const { return winAnimation_.get(); }

// Each effect is looked up in the same order: the one named in the setup, then one already
// present, then a new one. Because held effects are reused, calling this for a second deal doesn't
// pile up handlers, rows or celebrations, but each must be reset here.
void Deal::SetUpEffects(const DealSetup& s) {
  engine::GameObject* boardRoot = s.infoParent ? s.infoParent->Parent() : nullptr;
  engine::GameObject* cardsParent = s.cardDisplays.empty() ? nullptr : s.cardDisplays.front()->gameObject().Parent();
  if (!boardRoot) boardRoot = cardsParent;

  // The ghosts share the cards' space; the gameplay screen usually authors the handler.
  HintHandler* hints = s.hintHandler;
  // Only direct children are searched, and the first one with a handler wins.
  if (!hints && boardRoot)
    for (const auto& child : boardRoot->Children())
      if (auto* h = child->GetComponent<HintHandler>()) {
        hints = h;
        break;
      }
  // A handler kept from an earlier deal blocks the creation of another; in that case hints stays
  // null and the next line leaves the held one in place.
  if (!hints && !hintHandler_ && boardRoot) hints = &HintHandler::Create(*boardRoot, kHintGhosts, {CardDisplay::kWidth, CardDisplay::kHeight});
  if (hints) hintHandler_ = hints;
  if (HintHandler* h = hintHandler_.get()) h->DisableCards();

  SpecialCardsContainer* row = s.specialContainer;
  if (!row) row = specialContainerObj_.get();
  if (!row && cardsParent) {
    engine::GameObject* o = world().CreateObject("SpecialCardsContainer", cardsParent);
    row = &o->AddComponent<SpecialCardsContainer>();
  }
  // A row named by the setup keeps its authored position. A reused or new one is moved to the
  // setup's coordinates, so a second deal can place it elsewhere.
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
  // The list of revealed cards and the reveal object are renewed together, since ids from the
  // previous deal would otherwise suppress reveals in this one.
  reveal_ = std::make_unique<SpecialCardReveal>(world(), row, [this](bool open) { OnRevealInput(open); }, frontLayer_);
}

// ---------------------------------------------------------------- special cards

void Deal::OnRevealInput(bool open) {
  // A reveal ending during auto-solve or a pause leaves the input to them.
  AllowInput = open && live_ && !autoSolving_ && !paused_;
  if (!open) return;
  // The reveals have parked their cards: that is where the cards now rest.
  for (CardId id : revealed_)
    if (CardDisplay* c = Card(id)) c->SetPosition(c->Position());
}

// Compares the model's found list with revealed_, so it can run after any operation and starts
// only the reveals that are still due.
void Deal::RevealFound() {
  for (CardId id : board_.FoundSpecialCards()) {
    if (std::find(revealed_.begin(), revealed_.end(), id) != revealed_.end()) continue;
    if (CardDisplay* c = Card(id)) SetSpecialCardFound(*c);
  }
}

void Deal::SetSpecialCardFound(CardDisplay& card) {
  const CardId id = card.Id();
  // The last test rejects a card object that carries a valid id but is not the one this deal has
  // registered for it.
  if (!live_ || !board_.IsValid(id) || Card(id) != &card) return;
  if (std::find(revealed_.begin(), revealed_.end(), id) != revealed_.end()) return;
  if (board_.PlaceOf(id).Kind != Area::Found) {
    engine::Log::Warn("Deal::SetSpecialCardFound: " + card.ToString() + " is still in play; not revealed");
    return;
  }
  // Recorded before the event below, so a listener that calls back in with the same card returns
  // at the duplicate check.
  revealed_.push_back(id);
  card.SetInteractive(false);
  card.SetHighlightActive(false);
  card.ClearPlace();
  // Set before the event is raised and before the reveal starts, so listeners already see the card
  // as found.
  if (const auto& data = card.Data().SpecialCardData()) data->Found = true;
  TableEvents::Of(world()).OnSpecialCardFound.Invoke();
  if (!reveal_) return;
  // A plain pointer: the reveal checks that the card object lives before asking, and
  // its routine frame cannot take a capture that needs destroying.
  CardDisplay* c = &card;
  reveal_->Start({&card.gameObject(), card.HighLight(), card.Data().SpecialCardData(), [c] { return c->Moving(); }});
}

// Slots run downwards from the row's current position, falling back to the stored one when no row
// is alive. From a base of (0, 470), slot 0 is at y 470 and slot 2 at 470 minus two spacings. An
// index out of range is clamped, so surplus cards share the last slot.
Vec2 Deal::SpecialSlot(int k) const {
  k = std::clamp(k, 0, SpecialCardsContainer::kSlotCount - 1);
  Vec2 base = specialContainer_;
  if (SpecialCardsContainer* row = specialContainerObj_.get()) base = row->gameObject().rect().anchoredPosition;
  return {base.x, base.y - SpecialCardsContainer::kSlotSpacing * static_cast<float>(k)};
}

// ---------------------------------------------------------------- score popups

void Deal::SpawnScoreNotification(int score, const CardDisplay& card) {
  if (card.Data().IsSpecial()) return;
  const Vec2 at = card.gameObject().WorldPosition();
  // A custom spawner replaces the built-in popup completely, and it is called even when
  // _infoParent is null.
  if (scorePopup_) {
    scorePopup_(score, card.Data().Color(), at, _infoParent);
    return;
  }
  if (!_infoParent || _infoParent->IsDestroyed()) return;
  std::shared_ptr<engine::Sprite> icon;
  // The colour's enum value is the index, so the icons must be stored in enum order. Without art
  // the popup gets a null icon.
  if (art_) icon = art_->icons[static_cast<std::size_t>(card.Data().Color())];
  ScoreNotification::Spawn(*_infoParent, at, score, std::move(icon));
}

// ---------------------------------------------------------------- hints

bool Deal::ShowHint() {
  if (!live_ || dealing_) return false;
  // Raised before the search, so a request counts as a used hint even when no move is found.
  TableEvents::Of(world()).OnHintUsed.Invoke();
  rules::model::Hint hint;
  // The outcome is read from the filled struct rather than the return value: a card to move, a
  // turn of the stock, or neither.
  board_.HasAnyMove(&hint);
  HintHandler* handler = hintHandler_.get();
  const CardArt& art = ArtOrPlain(art_);
  if (CardDisplay* first = Card(hint.Card)) {
    // The destination starts as the card's own position; a valid foundation index takes precedence
    // over a pile index.
    Vec2 dest = first->Position();
    if (hint.TargetAcePot >= 0 && hint.TargetAcePot < rules::model::AcePotCount) {
      dest = acePotManager_.AcePots()[static_cast<std::size_t>(hint.TargetAcePot)]->Position();
    } else if (hint.TargetPot >= 0 && hint.TargetPot < rules::model::PotCount) {
      dest = _pots[static_cast<std::size_t>(hint.TargetPot)]->GetLastPosition();
    }
    if (handler) {
      std::vector<HintCardInfo> cards;
      // A hint that lists no cards stands for a single card, so the ghost set is never requested
      // from an empty id list.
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

// ---------------------------------------------------------------- auto-solve

bool Deal::AutoSolve() {
  if (!live_ || dealing_) {
    engine::Log::Warn("auto-solve refused: no deal in play");
    return false;
  }
  // A repeated request while the routine runs reports success without restarting it.
  if (autoSolving_) return true;
  if (!board_.CanAutoSolve()) {
    engine::Log::Info("auto-solve refused: a pile still holds a face-down card");
    // Input reopens here only if neither a pause nor a drag holds it closed.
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
  engine::EventSystem* es = EventSystemOf(_eventSystem, world());
  if (es) es->SetSelectedGameObject(nullptr);
  if (HintHandler* h = hintHandler_.get()) h->FadeCards();
  engine::InputSystem::SetAllowInput(false);
  AllowInput = false;
  // Must come before the Start below, or it would stop the auto-solve routine as well.
  routines_.StopAll();
  if (reveal_) reveal_->StopWaiting();
  autoSolving_ = true;
  RefreshInteractivity();
  routines_.Start(AutoSolveRoutine());
  return true;
}

// The flag, input and interactivity are restored before the event, so its listeners see a deal
// that is no longer solving.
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
  // The win test opens each pass, so a board that is already won goes straight to the final wait.
  // Ten steps, for example, take ten waits of 0.1 s, then 1 s more, so OnWin comes about 2 s after
  // the start.
  for (;;) {
    if (board_.IsWon()) {
      co_await engine::WaitSeconds(kAutoSolveWinWait);
      // Cleared only after the wait, so a reveal that ends during it can't reopen the board.
      // AllowInput itself stays false when OnWin is raised.
      autoSolving_ = false;
      engine::InputSystem::SetAllowInput(true);
      RaiseWin();
      co_return;
    }
    CardId card = rules::model::NoCard;
    int acePot = -1;
    // The card and foundation returned are not used further; the call tells a board with nothing
    // to send home apart from a step that fails.
    if (!board_.AutoSolveNext(card, acePot)) {
      StopAutoSolve("no card can go to a foundation");
      co_return;
    }
    if (!board_.AutoSolveStep()) {
      StopAutoSolve("the card could not be moved");
      co_return;
    }
    TableEvents::Of(world()).OnCardMoved.Invoke();
    // The flag is public and listeners have just run, so it is closed again before the step is
    // animated.
    AllowInput = false;
    Sync(Motion::Normal);
    co_await engine::WaitSeconds(kAutoSolveStep);
  }
}

// ---------------------------------------------------------------- the end of the deal

void Deal::RaiseWin() {
  if (winRaised_) return;
  // Set before the event, so a listener that leads back here can't raise the win twice.
  winRaised_ = true;
  OnWin.Invoke();
}

// Looks for a pool whose template is a CardDummy and hands its index to the celebration, so later
// celebrations reuse that pool instead of adding another.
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
  // Returns before anything is stopped or closed, so a refused call leaves the deal playable.
  if (cards.empty()) return false;
  // Sorts by descending index, which puts Kings first; cards with equal indexes keep the order of
  // their foundations.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const CardDisplay* a, const CardDisplay* b) { return a->Data().Index() > b->Data().Index(); });
  EnsureTrailPool();
  // The cards leave play: nothing may move or grab them while they fly.
  tweens_.KillAll();
  AllowInput = false;
  // Covers every card of the deal, not just those about to fly.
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

}  // namespace table
