/*
 * Plays random moves on a dealt board. Each step of PlayRandom either takes back the last move or
 * has ListActions refill the caller's scratch vector from the current position, then hands one
 * entry to Apply. An entry fits only the position it was listed from, so the list is rebuilt after
 * each change instead of being reused.
 */
#include "rules/model/RandomPlay.h"

#include "rules/GameConstants.h"
#include "rules/GameLogic.h"

namespace rules::model {

void ListActions(const Board& board, std::vector<Action>& out) {
  out.clear();
  if (!board.IsDealt()) return;
  // One Stock action covers both cases: a card is left to turn, or TempCards can be recycled.
  if (board.CanShowCard() || !board.TempCards().empty()) out.push_back({Action::Type::Stock, NoCard, -1});
  // The same rules as CheckDropOnPot / CheckDropOnAcePot, walked from the lists so
  // that a soak step costs little; the soak test checks that both agree.
  auto listCard = [&](CardId id, bool single, bool onAcePot) {
    const CardData& c = board.Data(id);
    for (int p = 0; p < PotCount; ++p) {
      const auto& pile = board.PotCards(p);
      bool ok = pile.empty() ? c.Index() == GameConstants::MaxCardIndex
                             : GameLogic::CanCardsConnect(c, board.Data(pile.back()));
      if (ok) out.push_back({Action::Type::DropOnPot, id, p});
    }
    if (single) {
      for (int a = 0; a < AcePotCount; ++a) {
        if (board.CanAdoptCard(a, id)) out.push_back({Action::Type::DropOnAcePot, id, a});
      }
    }
    if (!onAcePot) out.push_back({Action::Type::Tap, id, -1});
  };
  for (int p = 0; p < PotCount; ++p) {
    const auto& pile = board.PotCards(p);
    // Only the last card of a pot may go to a foundation. In a pile of 5, i = 4 passes as single,
    // while i = 3 is offered to pots and taps only.
    for (std::size_t i = 0; i < pile.size(); ++i) {
      if (!board.IsHidden(pile[i])) listCard(pile[i], i + 1 == pile.size(), false);
    }
  }
  if (board.CurrentCard() != NoCard) listCard(board.CurrentCard(), true, false);
  for (int a = 0; a < AcePotCount; ++a) {
    CardId top = board.AcePotLast(a);
    if (top != NoCard) listCard(top, true, true);
  }
}

void Apply(Board& board, const Action& a) {
  switch (a.Kind) {
    case Action::Type::Stock: board.TryShowCard(); break;
    case Action::Type::DropOnPot: board.TryConnectOnPot(a.Card, a.Target); break;
    case Action::Type::DropOnAcePot: board.TryConnectOnAcePot(a.Card, a.Target); break;
    case Action::Type::Tap: board.FindMove(a.Card); break;
  }
}

int PlayRandom(Board& board, engine::IRandom& random, int maxSteps, float undoChance, std::vector<Action>& scratch) {
  int steps = 0;
  for (; steps < maxSteps && !board.IsWon(); ++steps) {
    // Value01 is drawn only when an undo is possible, and an undo uses up a step just as a move
    // does.
    if (board.History().CanUndo() && random.Value01() < undoChance) {
      board.Undo();
      continue;
    }
    ListActions(board, scratch);
    if (scratch.empty()) break;
    // The index stays in bounds only if Range leaves out its upper limit.
    Apply(board, scratch[static_cast<std::size_t>(random.Range(0, static_cast<int>(scratch.size())))]);
  }
  return steps;
}

}  // namespace rules::model
