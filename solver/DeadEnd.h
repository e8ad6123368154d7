#pragma once
#include "solver/State.h"

namespace solver {

// A quick proof that a position cannot be won, from a looser game in which every card
// that can ever reach a place is assumed to be there: a pile card leaves once all above
// it have left and it can go home, onto a host that can be reached, or (a king) to a
// pile that can empty; talon and foundation cards are hosts once a host takes them.
// What the loose game cannot bring home, the real one cannot either.
bool ProvedDead(const State& s);

}  // namespace solver
