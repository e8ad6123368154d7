#include "solver/Search.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "solver/DeadEnd.h"
#include "solver/Moves.h"
#include "solver/TransTable.h"

namespace solver {

namespace {

constexpr std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

std::uint64_t HashBytes(const std::uint8_t* p, int n, std::uint64_t h) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = Mix(h ^ w) + 0x9e3779b97f4a7c15ull;
  }
  std::uint64_t w = 0;
  for (int k = 0; i < n; ++i, ++k) w |= std::uint64_t{p[i]} << (8 * k);
  return Mix(h ^ w ^ (std::uint64_t(n) << 56));
}

}  // namespace

std::uint64_t PileKey(const Pile& q) { return HashBytes(q.cards.data(), q.len, 0x51ed27 + q.hidden); }

std::uint64_t TalonKey(const State& s) { return HashBytes(s.talon.data(), s.talonLen, 0x2545f4914f6cdd1dull); }

std::uint64_t CombineKey(const State& s, const std::array<std::uint64_t, kPiles>& pile, std::uint64_t talon) {
  // A sum does not see the order of the piles.
  std::uint64_t h = 0x2545f4914f6cdd1dull;
  for (std::uint64_t v : pile) h += Mix(v ^ 0x6a09e667f3bcc909ull);
  // Taps alone go round the talon: every place on that round reaches every other, so
  // they are one position. In draw three the round is the multiples of three and the end.
  bool cyclic = s.talonLen >= 2 && (!s.triple || s.pos % 3 == 0 || s.pos == s.talonLen);
  for (int k = s.pos; cyclic && k < s.talonLen; ++k) cyclic = !IsSpecialCode(s.talon[k]);
  const std::uint64_t pos = cyclic ? 0xFF : s.pos;
  h = Mix(h ^ talon) + (pos << 40);
  std::uint32_t home = 0;
  for (int suit = 0; suit < kSuits; ++suit) home = home << 8 | s.home[suit];
  return Mix(h ^ home);
}

std::uint64_t CanonicalKey(const State& s) {
  std::array<std::uint64_t, kPiles> pile{};
  for (int p = 0; p < kPiles; ++p) pile[p] = PileKey(s.piles[p]);
  return CombineKey(s, pile, TalonKey(s));
}

namespace {

using rules::model::CardId;
using Clock = std::chrono::steady_clock;

// Positions the first attempt may expand; each later one may expand half as many again.
constexpr std::uint64_t kFirstShare = 1024;

struct Frame {
  State state;
  std::uint32_t firstMove = 0;
  std::uint32_t endMove = 0;
  std::uint32_t next = 0;
  std::uint32_t lineMark = 0;  // line length before the move that led here
  // The key's parts of this position. A move only adds to a pile or only takes from it,
  // and only takes from the talon, so a part whose length is unchanged is unchanged.
  std::array<std::uint64_t, kPiles> pileKey{};
  std::uint64_t talonKey = 0;
};

class Searcher {
 public:
  Searcher(const CardIds& ids, const Budget& budget, std::stop_token stop, bool reduce)
      : ids_(ids), budget_(budget), stop_(std::move(stop)), table_(TableBytes(budget)), reduce_(reduce) {}

  Result Run(const State& root);

 private:
  enum class Outcome : std::uint8_t { Won, Exhausted, AttemptOver, OutOfBudget };
  Outcome Attempt(const State& root, std::uint64_t nodeLimit);
  void Shuffle(std::uint32_t first, std::uint32_t end);
  static std::size_t TableBytes(const Budget& b) { return b.MaxBytes == 0 ? 0 : b.MaxBytes / 4 * 3; }
  void Emit(Step::Kind kind, Code c, int target) { line_.push_back({kind, ids_[c], target}); }
  void ToHome(State& s, Code c) {
    const int slot = ClaimSlot(s, SuitOf(c));
    Emit(Step::Kind::ToAcePot, c, slot);
    ++s.home[SuitOf(c)];
  }
  void Apply(State& s, const Move& m);
  void AutoMoves(State& s);
  bool OutOfBudget();
  std::size_t Bytes() const {
    return table_.Bytes() + frames_.capacity() * sizeof(Frame) + moves_.capacity() * sizeof(Move) +
           line_.capacity() * sizeof(Step);
  }

  const CardIds& ids_;
  Budget budget_;
  std::stop_token stop_;
  TransTable table_;
  std::vector<Frame> frames_;
  std::vector<Move> moves_;
  std::vector<Step> line_;
  bool reduce_;
  std::uint64_t nodes_ = 0;
  std::size_t peak_ = 0;
  int attempt_ = 0;
  std::uint64_t rng_ = 0;
  Clock::time_point start_ = Clock::now();
};

void Searcher::Apply(State& s, const Move& m) {
  switch (m.What) {
    case Move::Kind::PileToHome: {
      Pile& p = s.piles[m.From];
      const Code c = p.Top();
      --p.len;
      ToHome(s, c);
      Expose(p);
      break;
    }
    case Move::Kind::TalonToHome:
    case Move::Kind::TalonToPile: {
      for (int k = 0; k < m.Taps; ++k) {
        Tap(s);
        line_.push_back({Step::Kind::Stock, rules::model::NoCard, -1});
      }
      const Code c = s.Current();
      TakeCurrent(s);
      if (m.What == Move::Kind::TalonToHome) {
        ToHome(s, c);
      } else {
        Pile& to = s.piles[m.To];
        to.cards[to.len++] = c;
        Emit(Step::Kind::ToPot, c, m.To);
      }
      break;
    }
    case Move::Kind::PileToPile: {
      Pile& from = s.piles[m.From];
      Pile& to = s.piles[m.To];
      Emit(Step::Kind::ToPot, from.cards[m.Index], m.To);
      for (int i = m.Index; i < from.len; ++i) to.cards[to.len++] = from.cards[i];
      from.len = m.Index;
      Expose(from);
      break;
    }
    case Move::Kind::HomeToPile: {
      const Code c = MakeCode(m.From, s.home[m.From] - 1);
      RemoveHome(s, m.From);
      Pile& to = s.piles[m.To];
      to.cards[to.len++] = c;
      Emit(Step::Kind::ToPot, c, m.To);
      break;
    }
  }
}

// Cards that can never be wanted in the tableau go home at once, without a branch.
void Searcher::AutoMoves(State& s) {
  for (bool moved = true; moved;) {
    moved = false;
    for (int p = 0; p < kPiles; ++p) {
      Pile& pile = s.piles[p];
      if (pile.Empty() || pile.hidden == pile.len || !SafeHome(s, pile.Top())) continue;
      const Code c = pile.Top();
      --pile.len;
      ToHome(s, c);
      Expose(pile);
      moved = true;
    }
    // In draw one every talon card comes round again, so taking one changes no other's reach.
    if (!s.triple && s.HasCurrent() && SafeHome(s, s.Current())) {
      const Code c = s.Current();
      TakeCurrent(s);
      ToHome(s, c);
      moved = true;
    }
  }
}

bool Searcher::OutOfBudget() {
  if ((nodes_ & 1023) != 1) return false;  // the first node, then every 1024th
  if (stop_.stop_requested()) return true;
  if (budget_.MaxNodes != 0 && nodes_ >= budget_.MaxNodes) return true;
  if (budget_.MaxSeconds > 0 && std::chrono::duration<double>(Clock::now() - start_).count() > budget_.MaxSeconds) return true;
  return budget_.MaxBytes != 0 && Bytes() > budget_.MaxBytes;
}

// A later attempt takes the moves of each position in a new order: among moves of the
// same kind on odd attempts, all of them on even ones. The first keeps the order given.
void Searcher::Shuffle(std::uint32_t first, std::uint32_t end) {
  if (attempt_ == 0) return;
  const bool sameKindOnly = attempt_ % 2 == 1;
  // Foundation cards come down last in every order: tried early they send cards up and
  // down for hundreds of steps of a winning line.
  while (end > first && moves_[end - 1].What == Move::Kind::HomeToPile) --end;
  for (std::uint32_t i = first; i + 1 < end; ++i) {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    const std::uint32_t j = i + static_cast<std::uint32_t>(rng_ % (end - i));
    if (!sameKindOnly || moves_[j].Order == moves_[i].Order) std::swap(moves_[i], moves_[j]);
  }
}

// Whether the relaxed game the dead-end proof plays can differ from the one of the
// position before: only when a card went home, left the talon or was turned.
bool Changed(const Frame* parent, const State& s) {
  if (!parent) return true;
  const State& q = parent->state;
  if (q.talonLen != s.talonLen || q.HomeCount() != s.HomeCount()) return true;
  for (int p = 0; p < kPiles; ++p) {
    if (q.piles[p].hidden != s.piles[p].hidden) return true;
  }
  return false;
}

Searcher::Outcome Searcher::Attempt(const State& root, std::uint64_t nodeLimit) {
  frames_.clear();
  moves_.clear();
  line_.clear();
  table_.Clear();
  const std::uint64_t stopAt = nodeLimit == 0 ? 0 : nodes_ + nodeLimit;
  bool over = false;  // this attempt's share ran out, the whole budget did not
  // Pushes the position reached by the newest move, unless it was seen already.
  // False when a limit stops the search.
  auto enter = [&](State s, const Frame* parent, std::uint32_t mark, bool& won) {
    if (reduce_) AutoMoves(s);
    if (s.Won()) {
      won = true;
      return true;
    }
    std::array<std::uint64_t, kPiles> pileKey;
    for (int p = 0; p < kPiles; ++p) {
      const Pile& q = s.piles[p];
      const bool same = parent && parent->state.piles[p].len == q.len && parent->state.piles[p].hidden == q.hidden;
      pileKey[p] = same ? parent->pileKey[p] : PileKey(q);
    }
    const std::uint64_t talonKey = parent && parent->state.talonLen == s.talonLen ? parent->talonKey : TalonKey(s);
    switch (table_.Add(CombineKey(s, pileKey, talonKey))) {
      case TransTable::Insert::Present: line_.resize(mark); return true;
      case TransTable::Insert::Full: return false;
      case TransTable::Insert::Added: break;
    }
    ++nodes_;
    if (nodes_ % 4096 == 0) peak_ = std::max(peak_, Bytes());
    if (OutOfBudget()) return false;
    if (stopAt != 0 && nodes_ >= stopAt) {
      over = true;
      return false;
    }
    if (reduce_ && Changed(parent, s) && ProvedDead(s)) {  // a leaf: nothing below it can win
      line_.resize(mark);
      return true;
    }
    Frame f;
    f.state = s;
    f.firstMove = static_cast<std::uint32_t>(moves_.size());
    GenerateMoves(s, moves_, reduce_);
    f.endMove = static_cast<std::uint32_t>(moves_.size());
    Shuffle(f.firstMove, f.endMove);
    f.next = f.firstMove;
    f.lineMark = mark;
    f.pileKey = pileKey;
    f.talonKey = talonKey;
    frames_.push_back(f);
    return true;
  };
  auto stopped = [&] { return over ? Outcome::AttemptOver : Outcome::OutOfBudget; };

  bool won = false;
  if (!enter(root, nullptr, 0, won)) return stopped();
  if (won) return Outcome::Won;
  while (!frames_.empty()) {
    Frame& f = frames_.back();
    if (f.next == f.endMove) {
      line_.resize(f.lineMark);
      moves_.resize(f.firstMove);
      frames_.pop_back();
      continue;
    }
    const Move m = moves_[f.next++];
    State s = f.state;
    const auto mark = static_cast<std::uint32_t>(line_.size());
    Apply(s, m);
    if (!enter(s, &f, mark, won)) return stopped();
    if (won) return Outcome::Won;
  }
  return Outcome::Exhausted;
}

// A depth-first search that goes wrong early can wander for long in a part of the game
// with no win, while another order of moves finds one at once. So the search starts
// over with a fresh table and a new order whenever it has spent its share, each share
// half as large again as the last: a winning line is found by whichever order meets it
// first, and a proof of no win (any order, walked to the end) costs at most about three
// walks.
Result Searcher::Run(const State& root) {
  Result r;
  auto finish = [&](Answer a) {
    r.Verdict = a;
    r.Nodes = nodes_;
    r.Seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    r.PeakBytes = std::max(peak_, Bytes());
    if (a == Answer::Winnable) r.Line = line_;
    return r;
  };
  std::uint64_t share = reduce_ ? kFirstShare : 0;
  rng_ = 0x9e3779b97f4a7c15ull;
  for (attempt_ = 0;; ++attempt_) {
    switch (Attempt(root, share)) {
      case Outcome::Won: return finish(Answer::Winnable);
      case Outcome::Exhausted: return finish(Answer::Unwinnable);
      case Outcome::OutOfBudget: return finish(Answer::Unknown);
      case Outcome::AttemptOver: share += share / 2; break;
    }
  }
}

}  // namespace

Result Search(const State& root, const CardIds& ids, const Budget& budget, std::stop_token stop, bool reduce) {
  Searcher searcher(ids, budget, std::move(stop), reduce);
  return searcher.Run(root);
}

}  // namespace solver
