#include "solver/DeadEnd.h"

namespace solver {

namespace {

using Mask = std::uint64_t;
constexpr Mask Bit(Code c) { return Mask{1} << c; }

// The two cards `c` may lie on in a pile (none for a king).
Mask HostsOf(Code c) {
  const int rank = RankOf(c);
  if (rank == kRanks - 1) return 0;
  const int other = IsRedSuit(SuitOf(c)) ? 2 : 0;
  return Bit(MakeCode(other, rank + 1)) | Bit(MakeCode(other + 1, rank + 1));
}

}  // namespace

bool ProvedDead(const State& s) {
  Mask home = 0;      // can reach its foundation
  Mask reached = 0;   // can be taken: a pile card with nothing left above it, or off the piles
  Mask onTable = 0;   // can lie on top somewhere in the tableau, as a host
  Mask loose = 0;     // talon and foundation cards
  Mask inRun = 0;     // left inside a run, under `above`
  std::array<Code, kFirstSpecial> above{};
  for (int suit = 0; suit < kSuits; ++suit) {
    for (int r = 0; r < s.home[suit]; ++r) home |= Bit(MakeCode(suit, r));
  }
  for (int k = 0; k < s.talonLen; ++k) {
    if (!IsSpecialCode(s.talon[k])) loose |= Bit(s.talon[k]);
  }
  loose |= home;
  reached = loose;
  std::array<int, kPiles> left{};  // cards still in the pile from below: [0, left)
  bool emptyPile = false;
  for (int p = 0; p < kPiles; ++p) {
    left[p] = s.piles[p].len;
    emptyPile |= left[p] == 0;
  }
  auto canHome = [&](Code c) { return RankOf(c) == 0 || (home & Bit(static_cast<Code>(c - 1))) != 0; };
  auto canPark = [&](Code c) { return (HostsOf(c) & onTable) != 0 || (RankOf(c) == kRanks - 1 && emptyPile); };

  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 0; p < kPiles; ++p) {
      const Pile& pile = s.piles[p];
      while (left[p] > 0) {
        const Code c = pile.cards[left[p] - 1];
        if (IsSpecialCode(c)) {  // leaves play when turned
          --left[p];
          changed = true;
          continue;
        }
        if ((reached & Bit(c)) == 0) {
          reached |= Bit(c);
          onTable |= Bit(c);
          changed = true;
        }
        if (canHome(c)) {
          home |= Bit(c);
        } else if (!canPark(c)) {
          break;
        }
        --left[p];
        changed = true;
      }
      // A face-up card deeper in the pile can leave with the run above it; only the
      // run's top is a host at once, the others once the card on them can go.
      for (int j = pile.hidden; j + 1 < left[p]; ++j) {
        if (canPark(pile.cards[j])) {
          for (int i = j; i < left[p]; ++i) {
            reached |= Bit(pile.cards[i]);
            if (i + 1 < left[p]) {
              inRun |= Bit(pile.cards[i]);
              above[pile.cards[i]] = pile.cards[i + 1];
            } else {
              onTable |= Bit(pile.cards[i]);
            }
          }
          left[p] = j;
          changed = true;
          break;
        }
      }
      if (left[p] == 0 && !emptyPile) {
        emptyPile = true;
        changed = true;
      }
    }
    for (Code c = 0; c < kFirstSpecial; ++c) {
      const Mask b = Bit(c);
      if ((reached & b) == 0) continue;
      if ((home & b) == 0 && canHome(c)) {
        home |= b;
        changed = true;
      }
      if ((onTable & b) != 0) continue;
      bool host = canPark(c);
      if (!host && (inRun & b) != 0) {
        const Code up = above[c];
        host = canHome(up) || (HostsOf(up) & ~b & onTable) != 0;
      }
      if (host) {
        onTable |= b;
        changed = true;
      }
    }
  }
  constexpr Mask kAll = (Mask{1} << kFirstSpecial) - 1;
  return home != kAll;
}

}  // namespace solver
