#include "solver/Solver.h"

namespace solver {

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Winnable: return "Winnable";
    case Answer::Unwinnable: return "Unwinnable";
    case Answer::Unknown: return "Unknown";
  }
  return "Unknown";
}

Position Position::FromBoard(const rules::model::Board& board) {
  Position p;
  p.mode_ = board.Mode();
  return p;
}

// Placeholder until the search lands: decides nothing.
Result Solve(const Position&, const Budget&, std::stop_token) { return {}; }

}  // namespace solver
