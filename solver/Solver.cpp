/*
 * Turns a dealt board into a flat State, stores it as raw bytes in a Position, and passes it to
 * Search when an answer is wanted. FromBoard numbers the cards, ordinary ones by suit and rank and
 * specials in the order met, and keeps a table from each code back to its board id. Solve and
 * SolveWithoutCuts each unpack their own copy, so a Position can be solved again. An empty one
 * gives a default Result, whose verdict is Unknown.
 */
#include "solver/Solver.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "solver/Search.h"

namespace solver {

namespace {

using rules::model::Area;
using rules::model::CardId;
using rules::model::NoCard;

// What a Position's bytes hold.
struct Packed {
  // Both members travel by memcpy, so they must stay trivially copyable: no pointers, no owning
  // containers.
  State state;
  CardIds ids;
};

}  // namespace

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
  if (!board.IsDealt()) {
    engine::Log::Warn("solver: the board is not dealt; no position to solve");
    return p;
  }
  Packed packed{};
  packed.ids.fill(NoCard);
  State& s = packed.state;
  s.triple = board.Mode() == rules::DrawMode::Triple;
  Code nextSpecial = kFirstSpecial;
  bool bad = false;
  // Suit 2 with index 4 becomes 2 * 13 + 4 = 30. Call it once per card, since a special takes a
  // new code each time.
  auto code = [&](CardId id) -> Code {
    const rules::CardData& d = board.Data(id);
    Code c;
    if (d.IsSpecial()) {
      // Codes 52 and 53 are all there is for specials. A third sets `bad`, and the 0 returned is
      // never used because the position is dropped below.
      if (nextSpecial >= kMaxCodes) {
        bad = true;
        return 0;
      }
      c = nextSpecial++;
    } else {
      c = MakeCode(static_cast<int>(d.Color()), d.Index());
    }
    packed.ids[c] = id;
    return c;
  };
  for (int pot = 0; pot < kPiles; ++pot) {
    const auto& cards = board.PotCards(pot);
    Pile& pile = s.piles[pot];
    if (cards.size() > kPileCap) {
      bad = true;
      break;
    }
    for (CardId id : cards) {
      pile.cards[pile.len++] = code(id);
      // The length already counts this card, so the last face-down card decides: three down and
      // one up leave hidden at 3.
      if (board.IsHidden(id)) pile.hidden = pile.len;
    }
  }
  for (int a = 0; a < rules::model::AcePotCount; ++a) {
    const rules::model::Foundation& f = board.AcePot(a);
    if (f.Cards.empty()) continue;
    const int suit = static_cast<int>(f.Color);
    s.home[suit] = static_cast<std::uint8_t>(f.Cards.size());
    s.slotOfSuit[suit] = static_cast<std::uint8_t>(a);
    // The state keeps only a count for these cards; the call is made for their entries in `ids`.
    for (CardId id : f.Cards) code(id);
  }
  // The waste's last card counts as current even in the one case it is not (auto-solve
  // took the current card and promoted none); by then no card is face down.
  for (CardId id : board.TempCards()) s.talon[s.talonLen++] = code(id);
  if (board.CurrentCard() != NoCard) s.talon[s.talonLen++] = code(board.CurrentCard());
  // Everything pushed so far is turned, the rest is stock.
  s.pos = s.talonLen;
  for (CardId id : board.Cards()) {
    if (s.talonLen >= kMaxCodes) {
      bad = true;
      break;
    }
    s.talon[s.talonLen++] = code(id);
  }
  if (bad) {
    engine::Log::Error("solver: the board holds more cards than a deal; no position to solve");
    return p;
  }
  p.bytes_.resize(sizeof(Packed));
  std::memcpy(p.bytes_.data(), &packed, sizeof(Packed));
  return p;
}

namespace {

bool Unpack(const std::vector<std::uint8_t>& bytes, Packed& out) {
  if (bytes.size() != sizeof(Packed)) {
    engine::Log::Warn("solver: an empty position; the answer is Unknown");
    return false;
  }
  std::memcpy(&out, bytes.data(), sizeof(Packed));
  return true;
}

}  // namespace

Result Solve(const Position& position, const Budget& budget, std::stop_token stop) {
  Packed packed;
  if (!Unpack(position.bytes_, packed)) return {};
  return Search(packed.state, packed.ids, budget, std::move(stop));
}

// The default stop token can never be triggered, so only the budget can cut this search short.
Result SolveWithoutCuts(const Position& position, const Budget& budget) {
  Packed packed;
  if (!Unpack(position.bytes_, packed)) return {};
  return Search(packed.state, packed.ids, budget, {}, false);
}

}  // namespace solver
