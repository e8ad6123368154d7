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

// Plays the line through the board's own calls; empty when every step was taken and
// the board ends won, else what went wrong.
inline std::string Replay(rules::model::Board& board, const std::vector<solver::Step>& line) {
  using rules::model::DropResult;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const solver::Step& s = line[i];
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
  return board.IsWon() ? std::string() : "the line ends on a board that is not won";
}

}  // namespace solvertest
