#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/DeckSetup.h"
#include "solver/Solver.h"

namespace solvertest {

// The deal a game makes from a seed: the special cards drawn first, then the deck.
inline bool DealSeed(rules::model::Board& board, std::uint64_t seed, rules::DrawMode mode) {
  engine::SeededRandom random(seed);
  auto specials = rules::PackDeck::GetRandomSpecialCardsSequence(random);
  if (!board.Init(rules::model::PrepareDeck(specials, random), mode)) return false;
  board.DealAll();
  return true;
}

// What a replayed line did besides winning.
struct LineUse {
  int fromFoundation = 0;  // moves of a foundation card to a pile
  int recycles = 0;        // stock taps on an empty stock
};

// Plays the line through the board's own calls; empty when every step was taken and
// the board ends won, else what went wrong.
inline std::string Replay(rules::model::Board& board, const std::vector<solver::Step>& line, LineUse* use = nullptr) {
  using rules::model::DropResult;
  LineUse seen;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const solver::Step& s = line[i];
    if (s.What == solver::Step::Kind::ToPot && board.IsValid(s.Card) &&
        board.PlaceOf(s.Card).Kind == rules::model::Area::AcePot)
      ++seen.fromFoundation;
    if (s.What == solver::Step::Kind::Stock && board.Cards().empty()) ++seen.recycles;
    switch (s.What) {
      case solver::Step::Kind::Stock: board.TryShowCard(); break;
      case solver::Step::Kind::ToPot:
        if (board.TryConnectOnPot(s.Card, s.Target) != DropResult::Accepted)
          return "step " + std::to_string(i) + ": card " + std::to_string(s.Card) + " refused on pile " + std::to_string(s.Target);
        break;
      case solver::Step::Kind::ToAcePot:
        if (board.TryConnectOnAcePot(s.Card, s.Target) != DropResult::Accepted)
          return "step " + std::to_string(i) + ": card " + std::to_string(s.Card) + " refused on foundation " +
                 std::to_string(s.Target);
        break;
    }
  }
  if (use) *use = seen;
  return board.IsWon() ? std::string() : "the line ends on a board that is not won";
}

}  // namespace solvertest
