#pragma once
#include <string>

#include "rules/model/Board.h"

namespace rules::model {

// Checks the board's invariants from its lists alone; returns the first broken one,
// or an empty text. Each card in exactly one place matching its recorded place;
// face-down cards only under a pile's face-up run; foundations one suit ascending
// from the Ace; stock face down; exactly the playable cards interactive.
std::string CheckInvariants(const Board& board);

}  // namespace rules::model
