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

// The cards that could come into play now, one bit a code: face up in a pile, anywhere
// in the talon, or on a foundation. A face-down card cannot.
std::uint64_t AvailableCards(const State& s) {
  std::uint64_t m = 0;
  for (int k = 0; k < s.talonLen; ++k) m |= std::uint64_t{1} << s.talon[k];
  for (const Pile& p : s.piles) {
    for (int i = p.hidden; i < p.len; ++i) m |= std::uint64_t{1} << p.cards[i];
  }
  // Every foundation card counts: bringing one down bares the next for the same use.
  for (int suit = 0; suit < kSuits; ++suit) {
    for (int r = 0; r < s.home[suit]; ++r) m |= std::uint64_t{1} << MakeCode(suit, r);
  }
  return m;
}

bool Has(std::uint64_t mask, Code c) { return (mask >> c & 1u) != 0; }

// Whether a card that could lie on `c` (one rank lower, the other colour) is available.
bool HostsSomething(std::uint64_t avail, Code c) {
  const int rank = RankOf(c);
  if (rank == 0) return false;
  const int other = IsRedSuit(SuitOf(c)) ? 2 : 0;
  return Has(avail, MakeCode(other, rank - 1)) || Has(avail, MakeCode(other + 1, rank - 1));
}

// The other card of the same rank and colour: it can take the place of `c`.
Code Twin(Code c) { return MakeCode(SuitOf(c) ^ 1, RankOf(c)); }

// Which pile each card tops, if any: a card's two hosts are looked up, not searched for.
struct Tops {
  std::array<std::int8_t, kFirstSpecial> pileOf;
  int firstEmpty = -1;
};

Tops FindTops(const State& s) {
  Tops t;
  t.pileOf.fill(-1);
  for (int p = kPiles - 1; p >= 0; --p) {
    const Pile& q = s.piles[p];
    if (q.Empty()) {
      t.firstEmpty = p;
    } else if (!IsSpecialCode(q.Top())) {
      t.pileOf[q.Top()] = static_cast<std::int8_t>(p);
    }
  }
  return t;
}

// The pile targets of a card, lowest pile first: piles whose top takes it, or the first
// empty one for a king.
template <class F>
void ForEachTarget(const Tops& t, Code c, int own, F&& f) {
  if (IsSpecialCode(c)) return;
  const int rank = RankOf(c);
  if (rank == kRanks - 1) {
    if (t.firstEmpty >= 0 && t.firstEmpty != own) f(t.firstEmpty);
    return;
  }
  const int other = IsRedSuit(SuitOf(c)) ? 2 : 0;
  int a = t.pileOf[MakeCode(other, rank + 1)];
  int b = t.pileOf[MakeCode(other + 1, rank + 1)];
  if (a == own) a = -1;
  if (b == own) b = -1;
  if (a > b) std::swap(a, b);
  if (a >= 0) f(a);
  if (b >= 0) f(b);
}

}  // namespace

void GenerateMoves(const State& s, std::vector<Move>& out, bool reduce) {
  const std::size_t first = out.size();
  const Tops tops = FindTops(s);
  const std::uint64_t avail = reduce ? AvailableCards(s) : ~std::uint64_t{0};
  // A king that an emptied pile could take: one with cards under it, or off the tableau.
  bool kingWaiting = false;
  for (int suit = 0; suit < kSuits; ++suit) {
    const Code k = MakeCode(suit, kRanks - 1);
    if (!Has(avail, k)) continue;
    bool atBottom = false;
    for (const Pile& p : s.piles) atBottom |= p.len > 0 && p.hidden == 0 && p.cards[0] == k;
    kingWaiting |= !atBottom;
  }
  kingWaiting |= !reduce;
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
      // Splitting a run only pays when the card it leaves on top goes home, or takes
      // the moved card's twin; any other split is the same run on another host.
      if (reduce && !whole && !FitsHome(s, pile.cards[i - 1]) && !Has(avail, Twin(c))) continue;
      // Emptying a pile pays when a king can come, or the twin would take the host first.
      if (whole && i == 0 && !kingWaiting && !Has(avail, Twin(c))) continue;
      ForEachTarget(tops, c, p, [&](int to) {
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
  auto talonCard = [&](Code c, int taps) {
    const std::uint8_t tp = static_cast<std::uint8_t>(taps);
    // In draw one a talon card comes round again, so it waits until it is wanted: at
    // home while the next of its suit could follow, on a pile while a card could
    // lie on it.
    const bool home = FitsHome(s, c) && (s.triple || !reduce || RankOf(c) == kRanks - 1 || Has(avail, static_cast<Code>(c + 1)));
    if (home) add({Move::Kind::TalonToHome, 0, 0, 0, tp, 3});
    if (s.triple || !reduce || HostsSomething(avail, c)) {
      ForEachTarget(tops, c, -1, [&](int to) { add({Move::Kind::TalonToPile, 0, static_cast<std::uint8_t>(to), 0, tp, 5}); });
    }
  };
  bool specials = false;
  for (int k = s.pos; k < s.talonLen; ++k) specials |= IsSpecialCode(s.talon[k]);
  if (!specials) {
    // Only the turned count moves; the talon itself stays as it is.
    std::uint64_t seen = 0;
    int taps = 0;
    for (int pos = s.pos;;) {
      seen |= std::uint64_t{1} << pos;
      if (pos > 0) talonCard(s.talon[pos - 1], taps);
      if (pos == s.talonLen) {
        if (pos < 2) break;
        pos = 0;
      } else {
        pos = std::min<int>(s.talonLen, pos + (s.triple ? 3 : 1));
      }
      ++taps;
      if ((seen >> pos & 1u) != 0) break;
    }
  } else {
    State t = s;
    int taps = 0;
    std::array<std::uint16_t, 64> seen{};
    int nSeen = 0;
    for (;;) {
      if (t.HasCurrent()) talonCard(t.Current(), taps);
      seen[nSeen++] = static_cast<std::uint16_t>(t.talonLen << 8 | t.pos);
      if (!Tap(t)) break;
      ++taps;
      const std::uint16_t next = static_cast<std::uint16_t>(t.talonLen << 8 | t.pos);
      if (std::find(seen.begin(), seen.begin() + nSeen, next) != seen.begin() + nSeen) break;
      if (nSeen == static_cast<int>(seen.size())) break;
    }
  }

  for (int suit = 0; suit < kSuits; ++suit) {
    const int n = s.home[suit];
    if (n == 0 || (n < 2 && reduce)) continue;  // an ace never needs the tableau
    const Code c = MakeCode(suit, n - 1);
    // Brought down only to take a card that could come next.
    if (reduce && !HostsSomething(avail, c)) continue;
    ForEachTarget(tops, c, -1, [&](int to) {
      add({Move::Kind::HomeToPile, static_cast<std::uint8_t>(suit), static_cast<std::uint8_t>(to), 0, 0, 7});
    });
  }

  auto before = [&](const Move& a, const Move& b) {
    if (a.Order != b.Order) return a.Order < b.Order;
    if (a.What == Move::Kind::PileToPile && b.What == Move::Kind::PileToPile && a.Order == 1) {
      return s.piles[a.From].hidden > s.piles[b.From].hidden;  // dig where most is buried
    }
    return a.Taps < b.Taps;
  };
  // A stable insertion sort: the lists are short, and it takes no buffer.
  for (std::size_t i = first + 1; i < out.size(); ++i) {
    const Move m = out[i];
    std::size_t j = i;
    for (; j > first && before(m, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = m;
  }
}

}  // namespace solver
