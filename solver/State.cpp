#include "solver/State.h"

namespace solver {

namespace {

void EraseTalon(State& s, int at) {
  for (int k = at; k + 1 < s.talonLen; ++k) s.talon[k] = s.talon[k + 1];
  --s.talonLen;
}

}  // namespace

bool Tap(State& s) {
  const int stock = s.talonLen - s.pos;
  if (stock == 0) {
    // The recycle needs a waste under the current card.
    if (s.pos < 2) return false;
    s.pos = 0;
    return true;
  }
  if (!s.triple) {
    if (IsSpecialCode(s.talon[s.pos])) {
      EraseTalon(s, s.pos);  // found at once; the current card stays
    } else {
      ++s.pos;
    }
    return true;
  }
  // Draw three: the specials among the first three leave play, then the first three
  // ordinary cards are taken, jumping over a special lying deeper.
  const int n = stock < 3 ? stock : 3;
  int removed = 0;
  for (int k = 0; k < n; ++k) {
    const int at = s.pos + k - removed;
    if (IsSpecialCode(s.talon[at])) {
      EraseTalon(s, at);
      ++removed;
    }
  }
  std::array<Code, 3> taken{};
  std::array<Code, 3> jumped{};
  int nTaken = 0, nJumped = 0;
  for (int k = s.pos; k < s.talonLen && nTaken < n; ++k) {
    if (IsSpecialCode(s.talon[k])) {
      jumped[nJumped++] = s.talon[k];
    } else {
      taken[nTaken++] = s.talon[k];
    }
  }
  // The taken cards move to the waste; the jumped specials stay on the stock's top.
  int w = s.pos;
  for (int k = 0; k < nTaken; ++k) s.talon[w++] = taken[k];
  for (int k = 0; k < nJumped; ++k) s.talon[w++] = jumped[k];
  s.pos = static_cast<std::uint8_t>(s.pos + nTaken);
  return true;
}

void TakeCurrent(State& s) {
  EraseTalon(s, s.pos - 1);
  --s.pos;
}

void Expose(Pile& p) {
  while (p.len > 0 && p.hidden == p.len) {
    --p.hidden;
    if (!IsSpecialCode(p.Top())) return;
    --p.len;
  }
}

int ClaimSlot(State& s, int suit) {
  if (s.slotOfSuit[suit] != kNoSlot) return s.slotOfSuit[suit];
  for (int slot = 0; slot < kSuits; ++slot) {
    bool used = false;
    for (int t = 0; t < kSuits; ++t) used |= s.slotOfSuit[t] == slot;
    if (!used) {
      s.slotOfSuit[suit] = static_cast<std::uint8_t>(slot);
      return slot;
    }
  }
  return -1;
}

void AddHome(State& s, Code c) {
  ClaimSlot(s, SuitOf(c));
  ++s.home[SuitOf(c)];
}

void RemoveHome(State& s, int suit) {
  if (--s.home[suit] == 0) s.slotOfSuit[suit] = kNoSlot;
}

}  // namespace solver
