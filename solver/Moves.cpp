#include "solver/Moves.h"

#include <algorithm>

namespace solver {

bool SafeHome(const State& s, Code c) {
  if (!FitsHome(s, c)) return false;
  const int rank = RankOf(c);
  if (rank <= 1) return true;
  const bool red = IsRedSuit(SuitOf(c));
  for (int suit = 0; suit < kSuits; ++suit) {
    if (suit == SuitOf(c)) continue;
    const int need = IsRedSuit(suit) != red ? rank : rank - 1;
    if (s.home[suit] < need) return false;
  }
  return true;
}

namespace {

int FirstEmptyPile(const State& s) {
  for (int p = 0; p < kPiles; ++p) {
    if (s.piles[p].Empty()) return p;
  }
  return -1;
}

// The pile targets of a card: piles whose top takes it, or the first empty one for a king.
template <class F>
void ForEachTarget(const State& s, Code c, int own, int firstEmpty, F&& f) {
  if (IsSpecialCode(c)) return;
  if (RankOf(c) == kRanks - 1) {
    if (firstEmpty >= 0 && firstEmpty != own) f(firstEmpty);
    return;
  }
  for (int p = 0; p < kPiles; ++p) {
    if (p == own || s.piles[p].Empty()) continue;
    if (Connects(c, s.piles[p].Top())) f(p);
  }
}

}  // namespace

void GenerateMoves(const State& s, std::vector<Move>& out) {
  const std::size_t first = out.size();
  const int firstEmpty = FirstEmptyPile(s);
  auto add = [&](Move m) { out.push_back(m); };

  for (int p = 0; p < kPiles; ++p) {
    const Pile& pile = s.piles[p];
    if (pile.Empty() || pile.hidden == pile.len) continue;
    const Code top = pile.Top();
    if (FitsHome(s, top)) {
      const bool uncovers = pile.len - 1 == pile.hidden && pile.hidden > 0;
      add({Move::Kind::PileToHome, static_cast<std::uint8_t>(p), 0, 0, 0, static_cast<std::uint8_t>(uncovers ? 0 : 2)});
    }
    for (int i = pile.hidden; i < pile.len; ++i) {
      const Code c = pile.cards[i];
      const bool whole = i == pile.hidden;
      // A king alone at the bottom gains nothing from an empty pile.
      if (i == 0 && RankOf(c) == kRanks - 1) continue;
      ForEachTarget(s, c, p, firstEmpty, [&](int to) {
        std::uint8_t order;
        if (whole && pile.hidden > 0) {
          order = 1;
        } else if (whole) {
          order = 4;  // empties a pile
        } else {
          order = 6;
        }
        add({Move::Kind::PileToPile, static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(i), 0,
             order});
      });
    }
  }

  // Every card the stock taps can bring up, each once.
  State t = s;
  int taps = 0;
  std::array<std::uint16_t, 64> seen{};
  int nSeen = 0;
  for (;;) {
    if (t.HasCurrent()) {
      const Code c = t.Current();
      const std::uint8_t tp = static_cast<std::uint8_t>(taps);
      if (FitsHome(t, c)) add({Move::Kind::TalonToHome, 0, 0, 0, tp, 3});
      ForEachTarget(t, c, -1, firstEmpty, [&](int to) { add({Move::Kind::TalonToPile, 0, static_cast<std::uint8_t>(to), 0, tp, 5}); });
    }
    const std::uint16_t config = static_cast<std::uint16_t>(t.talonLen << 8 | t.pos);
    seen[nSeen++] = config;
    if (!Tap(t)) break;
    ++taps;
    const std::uint16_t next = static_cast<std::uint16_t>(t.talonLen << 8 | t.pos);
    if (std::find(seen.begin(), seen.begin() + nSeen, next) != seen.begin() + nSeen) break;
    if (nSeen == static_cast<int>(seen.size())) break;
  }

  for (int suit = 0; suit < kSuits; ++suit) {
    const int n = s.home[suit];
    if (n < 2) continue;  // an ace never needs the tableau
    const Code c = MakeCode(suit, n - 1);
    ForEachTarget(s, c, -1, firstEmpty, [&](int to) {
      add({Move::Kind::HomeToPile, static_cast<std::uint8_t>(suit), static_cast<std::uint8_t>(to), 0, 0, 7});
    });
  }

  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [&](const Move& a, const Move& b) {
    if (a.Order != b.Order) return a.Order < b.Order;
    if (a.What == Move::Kind::PileToPile && b.What == Move::Kind::PileToPile && a.Order == 1) {
      return s.piles[a.From].hidden > s.piles[b.From].hidden;  // dig where most is buried
    }
    return a.Taps < b.Taps;
  });
}

}  // namespace solver
