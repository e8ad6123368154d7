#pragma once
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <vector>

#include "rules/CardData.h"
#include "rules/model/Board.h"

namespace solver {

// The game's own Klondike, decided without a scene. A position is copied off the board
// on the caller's thread; the search runs anywhere and reads nothing shared.

enum class Answer : std::uint8_t {
  Winnable,    // a winning line was found (Result::Line)
  Unwinnable,  // proved: every reachable position was visited
  Unknown,     // a budget ran out, or the search was cancelled
};
const char* AnswerName(Answer answer);  // "Winnable", "Unwinnable", "Unknown"

// The search stops with Unknown at the first limit reached. Zero means no limit.
struct Budget {
  std::uint64_t MaxNodes = 0;        // positions expanded
  double MaxSeconds = 0.0;           // wall time, seconds
  std::size_t MaxBytes = 64u << 20;  // transposition table and stacks, bytes
};

// One step of a winning line, in the board's own calls, so that the line replays
// through rules::model::Board exactly as a player's taps would.
struct Step {
  enum class Kind : std::uint8_t {
    ToPot,     // Board::TryConnectOnPot(Card, Target)
    ToAcePot,  // Board::TryConnectOnAcePot(Card, Target)
    Stock,     // Board::TryShowCard(): turn one or three, or recycle
  };
  Kind What = Kind::Stock;
  rules::model::CardId Card = rules::model::NoCard;
  int Target = -1;  // pile 0..6 or foundation 0..3
  bool operator==(const Step&) const = default;
};

struct Result {
  Answer Verdict = Answer::Unknown;
  std::vector<Step> Line;  // Winnable only: from the position to the won board
  std::uint64_t Nodes = 0;
  double Seconds = 0.0;         // wall time of the search
  std::size_t PeakBytes = 0;    // the most the search held at once
};

// A compact copy of a board's position (every card, hidden ones included: the deal is
// known to the game). Cheap to copy, safe to hand to a worker thread.
class Position {
 public:
  Position() = default;
  static Position FromBoard(const rules::model::Board& board);
  rules::DrawMode Mode() const { return mode_; }
  bool IsEmpty() const { return bytes_.empty(); }

 private:
  friend Result Solve(const Position&, const Budget&, std::stop_token);
  friend Result SolveWithoutCuts(const Position&, const Budget&);
  rules::DrawMode mode_{};
  std::vector<std::uint8_t> bytes_;  // the search's own encoding
};

// Decides the position. Returns Unknown promptly once `stop` is requested.
Result Solve(const Position& position, const Budget& budget, std::stop_token stop = {});

// The same search over every legal move, without the cuts that keep it small. Far
// slower; for checking that the cuts never change an answer.
Result SolveWithoutCuts(const Position& position, const Budget& budget);

}  // namespace solver
