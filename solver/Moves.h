#pragma once
#include <cstdint>
#include <vector>

#include "solver/State.h"

namespace solver {

// One move of the search. Talon moves carry the stock taps that bring their card up
// first, so a stock turn is never a move of its own.
struct Move {
  enum class Kind : std::uint8_t { PileToHome, TalonToHome, PileToPile, TalonToPile, HomeToPile };
  Kind What = Kind::PileToHome;
  std::uint8_t From = 0;   // pile, or suit for HomeToPile
  std::uint8_t To = 0;     // pile
  std::uint8_t Index = 0;  // PileToPile: the first card of the run
  std::uint8_t Taps = 0;   // talon moves: stock taps before the card is current
  std::uint8_t Order = 0;  // lower is tried first
};

// Whether a card can go home with no chance of being wanted in the tableau again:
// the cards that could lie on it, and the ones that could lie on those, are home.
bool SafeHome(const State& s, Code c);

// The moves worth trying, best first. Moves to an empty pile go to the first one only.
// Without `reduce`, every legal move but those (the plain game, for checking the cuts).
void GenerateMoves(const State& s, std::vector<Move>& out, bool reduce = true);

}  // namespace solver
