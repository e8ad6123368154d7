#include "rules/model/RandomPlay.h"

namespace rules::model {

void ListActions(const Board& board, std::vector<Action>& out) {
  out.clear();
  if (!board.IsDealt()) return;
  if (board.CanShowCard() || !board.TempCards().empty()) out.push_back({Action::Type::Stock, NoCard, -1});
  for (CardId id = 0; id < board.CardCount(); ++id) {
    if (!board.IsInteractive(id)) continue;
    for (int p = 0; p < PotCount; ++p) {
      if (board.CheckDropOnPot(id, p) == DropResult::Accepted) out.push_back({Action::Type::DropOnPot, id, p});
    }
    for (int a = 0; a < AcePotCount; ++a) {
      if (board.CheckDropOnAcePot(id, a) == DropResult::Accepted) out.push_back({Action::Type::DropOnAcePot, id, a});
    }
    if (board.PlaceOf(id).Kind != Area::AcePot) out.push_back({Action::Type::Tap, id, -1});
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
    if (board.History().CanUndo() && random.Value01() < undoChance) {
      board.Undo();
      continue;
    }
    ListActions(board, scratch);
    if (scratch.empty()) break;
    Apply(board, scratch[static_cast<std::size_t>(random.Range(0, static_cast<int>(scratch.size())))]);
  }
  return steps;
}

}  // namespace rules::model
