/*
 * Finds a hint, plays a solvable deal to its end and launches the won cards, all on the deal
 * passed in. Hint and auto-solve both ask the board model for a move and then translate its card
 * ids into card displays. The auto-solve does so once per step in a routine on the deal's own
 * runner, with input closed while it plays.
 */
#include "flow/gameplay/DealOps.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/game/InputSystem.h"
#include "rules/board/effects/CardsWinAnimation.h"

namespace flow::gameplay {

using rules::model::Area;
using rules::model::CardId;

bool ShowHint(rules::Deal& deal, rules::HintHandler* handler, const rules::CardArt& art) {
  rules::model::Hint hint;
  if (!deal.Board().HasAnyMove(&hint)) {
    engine::Log::Info("hint: no move found");
    return false;
  }
  // From here on a move is known to exist, so the result stays true even when there is no handler
  // or card display to show it with.
  if (!handler) return true;
  rules::ExtraCards* extra = deal.GetExtraCards();
  // Shuffle is tested before the draw, so it wins if the hint carries both flags.
  if (hint.ShowShuffle && extra) {
    handler->ShowExtraShuffle(art.back.still, extra->StockPosition());
    return true;
  }
  if (hint.ShowExtra && extra) {
    handler->ShowExtra(art.back.still, extra->StockPosition(), extra->FirstPosition());
    return true;
  }
  rules::CardDisplay* first = deal.Card(hint.Card);
  if (!first) return true;
  engine::Vec2 dest = first->Position();
  if (hint.TargetAcePot >= 0) {
    dest = deal.GetAcePotManager().AcePots()[static_cast<std::size_t>(hint.TargetAcePot)]->Position();
  } else if (hint.TargetPot >= 0) {
    rules::Pot* pot = deal.Pots()[static_cast<std::size_t>(hint.TargetPot)];
    // The ghost aims at the slot after the last card: a pile of three asks for position 3. An
    // empty pile uses its own anchor instead.
    dest = pot->Count() > 0 ? pot->GetCardPosition(pot->Count()) : pot->rect().anchoredPosition;
  }
  std::vector<rules::HintCardInfo> cards;
  // An empty CardsToMove stands for the single hinted card. Ids without a display are left out of
  // the ghosts.
  for (CardId id : hint.CardsToMove.empty() ? std::vector<CardId>{hint.Card} : hint.CardsToMove)
    if (rules::CardDisplay* c = deal.Card(id)) cards.push_back({art.Front(c->Data()), c->Position()});
  handler->Show(cards, first->Position(), dest);
  return true;
}

namespace {

// The deal is looked up through the Ref again at each step, because it may be gone after a wait;
// do not carry the raw pointer across the co_await. The bound is 52 × 30 = 1560 steps, about 156
// seconds at 0.1 each.
engine::Routine AutoSolveRoutine(engine::Ref<rules::Deal> ref) {
  // A bound on the steps: each card needs at most a pass through the stock.
  for (int step = 0; step < 52 * 30; ++step) {
    rules::Deal* d = ref.get();
    if (!d) co_return;
    rules::model::Board& board = d->Board();
    if (board.IsWon()) co_return;  // the last arrival raises OnWin
    CardId card = rules::model::NoCard;
    int acePot = -1;
    if (!board.AutoSolveNext(card, acePot)) {
      engine::Log::Warn("auto-solve found no card to move; stopped");
      d->AllowInput = true;
      engine::InputSystem::SetAllowInput(true);
      co_return;
    }
    const Area where = board.PlaceOf(card).Kind;
    // A card in a pile, or the stock's current card, can be tapped home. Otherwise this step only
    // turns the stock, and the next one asks the board again.
    if (where == Area::Pot || card == board.CurrentCard()) {
      if (rules::CardDisplay* c = d->Card(card)) d->TapMove(*c);
    } else {
      d->ShowFromStock();
    }
    // Set again after the move, so the deal stays closed during the wait whatever the move did to
    // the flag.
    d->AllowInput = false;
    co_await engine::WaitSeconds(kAutoSolveStep);
  }
  engine::Log::Warn("auto-solve gave up after too many steps");
}

}  // namespace

void StartAutoSolve(rules::Deal& deal) {
  if (!deal.Board().CanAutoSolve()) {
    engine::Log::Info("auto-solve refused: a pile still holds a face-down card");
    deal.AllowInput = true;
    return;
  }
  engine::InputSystem::SetAllowInput(false);
  deal.AllowInput = false;
  deal.Routines().Start(AutoSolveRoutine(engine::Ref<rules::Deal>(&deal)));
}

void StartCardsWinAnimation(rules::Deal& deal, const rules::CardArt& art) {
  std::vector<rules::CardDisplay*> cards;
  for (rules::AcePot* a : deal.GetAcePotManager().AcePots())
    if (a)
      for (rules::CardDisplay* c : a->Cards()) cards.push_back(c);
  if (cards.empty()) return;
  // Highest index first; the stable sort keeps cards of equal index in the order of their
  // foundations.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const rules::CardDisplay* a, const rules::CardDisplay* b) { return a->Data().Index() > b->Data().Index(); });
  auto* anim = deal.gameObject().GetComponent<rules::CardsWinAnimation>();
  // An animation component left from an earlier celebration is reused, so the deal's object does
  // not collect several.
  if (!anim) anim = &deal.gameObject().AddComponent<rules::CardsWinAnimation>();
  std::vector<rules::WinCard> launch;
  launch.reserve(cards.size());
  for (rules::CardDisplay* c : cards) launch.push_back({&c->gameObject(), art.Front(c->Data())});
  anim->StartAnimation(std::move(launch));
}

}  // namespace flow::gameplay
