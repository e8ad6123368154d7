#pragma once
#include <array>
#include <stop_token>

#include "solver/Solver.h"
#include "solver/State.h"

namespace solver {

// Board card id of each search code (NoCard for codes not in the deal).
using CardIds = std::array<rules::model::CardId, kMaxCodes>;

// The key of a position up to the order of its piles, which does not change what can
// be won. The stock's place is left out while it lies on the round that taps alone go
// (no special card left in the stock, two talon cards or more).
std::uint64_t CanonicalKey(const State& s);

// Depth-first search from the root, every position visited once in each attempt. With
// `reduce` it starts over in a new move order after each share of positions, and turns
// on the cuts that keep the search small (safe moves home, moves that can wait, dead
// ends); off, one attempt walks the plain game, which the tests compare against.
Result Search(const State& root, const CardIds& ids, const Budget& budget, std::stop_token stop, bool reduce = true);

}  // namespace solver
