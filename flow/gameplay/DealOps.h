#pragma once
// Deal operations the single-player game starts (hint, auto-solve, the celebration),
// done through the deal's public moves and its board model, for a board that offers
// none of its own.
#include "rules/board/CardArt.h"
#include "rules/board/Deal.h"
#include "rules/board/effects/Hint.h"

namespace flow::gameplay {

// Seconds between two cards of the auto-solve.
inline constexpr double kAutoSolveStep = 0.1;

// Searches a move and shows its ghosts on the handler; false when none is found.
bool ShowHint(rules::Deal& deal, rules::HintHandler* handler, const rules::CardArt& art);
// Closes input and sends every card home one after the other, on the deal's routines
// (stopping the deal stops it). The last card's arrival raises the deal's OnWin.
void StartAutoSolve(rules::Deal& deal);
// The foundation cards, King first, launched by a celebration on the deal's object.
void StartCardsWinAnimation(rules::Deal& deal, const rules::CardArt& art);

}  // namespace flow::gameplay
