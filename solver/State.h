#pragma once
#include <array>
#include <cstdint>

namespace solver {

// A card as the search sees it: suit * 13 + rank for the 52 ordinary cards (rank 0 is
// the ace), and kFirstSpecial.. for the special cards, which never connect to anything.
using Code = std::uint8_t;
constexpr int kRanks = 13;
constexpr int kSuits = 4;
constexpr int kPiles = 7;
constexpr Code kFirstSpecial = 52;
constexpr int kMaxCodes = 54;
constexpr int kPileCap = 24;  // six face-down cards and a full run fit with room to spare
constexpr std::uint8_t kNoSlot = 0xFF;

constexpr bool IsSpecialCode(Code c) { return c >= kFirstSpecial; }
constexpr int SuitOf(Code c) { return c / kRanks; }
constexpr int RankOf(Code c) { return c % kRanks; }
constexpr bool IsRedSuit(int suit) { return suit < 2; }
constexpr Code MakeCode(int suit, int rank) { return static_cast<Code>(suit * kRanks + rank); }

// `low` may lie on `high` in a pile: one rank below, the other colour.
constexpr bool Connects(Code low, Code high) {
  if (IsSpecialCode(low) || IsSpecialCode(high)) return false;
  return RankOf(high) == RankOf(low) + 1 && IsRedSuit(SuitOf(low)) != IsRedSuit(SuitOf(high));
}

struct Pile {
  std::uint8_t len = 0;
  std::uint8_t hidden = 0;  // the first `hidden` cards lie face down
  std::array<Code, kPileCap> cards{};
  Code Top() const { return cards[len - 1u]; }
  bool Empty() const { return len == 0; }
};

// The talon as one row, the way the board keeps it: waste oldest first, then the
// current card, then the stock top first. The first `pos` cards are turned (waste and
// current); the current card is talon[pos - 1]. A recycle only sets pos back to 0.
struct State {
  std::array<Pile, kPiles> piles{};
  std::array<std::uint8_t, kSuits> home{};      // cards on the foundation of each suit
  std::array<std::uint8_t, kSuits> slotOfSuit{kNoSlot, kNoSlot, kNoSlot, kNoSlot};  // which foundation
  std::uint8_t talonLen = 0;
  std::uint8_t pos = 0;
  std::array<Code, kMaxCodes> talon{};
  bool triple = false;

  int HomeCount() const { return home[0] + home[1] + home[2] + home[3]; }
  bool Won() const { return HomeCount() == kSuits * kRanks; }
  bool HasCurrent() const { return pos > 0; }
  Code Current() const { return talon[pos - 1u]; }
};

// ---- the board's primitives, on the compact state ----

// One stock tap as the board plays it (turn one or three, or recycle); false when the
// tap would do nothing.
bool Tap(State& s);
// Takes the current card off the talon.
void TakeCurrent(State& s);
// Turns the pile's top up after a removal; special cards met that way leave play.
void Expose(Pile& p);
// The foundation a card of this suit goes to, claiming a free one for an ace.
int ClaimSlot(State& s, int suit);
// Puts the card on its foundation (the caller checked it fits).
void AddHome(State& s, Code c);
// Takes the top card of a suit's foundation; frees the foundation when it empties.
void RemoveHome(State& s, int suit);
inline bool FitsHome(const State& s, Code c) { return !IsSpecialCode(c) && s.home[SuitOf(c)] == RankOf(c); }

}  // namespace solver
