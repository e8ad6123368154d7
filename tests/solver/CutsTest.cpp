// The cuts that keep the search small (safe moves home, moves that can wait, dead-end
// proofs) must never change an answer: late positions, whose plain game is small
// enough to walk whole, are decided both ways.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "engine/core/Random.h"
#include "rules/model/RandomPlay.h"
#include "solver/Moves.h"
#include "tests/solver/SolverTestUtil.h"

namespace {

using rules::DrawMode;
using solver::Answer;

struct CutsCase {
  const char* name;
  DrawMode mode;
  std::uint64_t firstSeed;
  int count;
  int randomSteps;
};
void PrintTo(const CutsCase& c, std::ostream* os) { *os << c.name; }

class CutsTest : public ::testing::TestWithParam<CutsCase> {};

TEST_P(CutsTest, CutSearchAgreesWithThePlainGame) {
  const CutsCase& c = GetParam();
  solver::Budget budget;
  budget.MaxNodes = 100000;
  int compared = 0, deadCompared = 0;
  std::vector<rules::model::Action> scratch;
  for (int k = 0; k < c.count; ++k) {
    const std::uint64_t seed = c.firstSeed + static_cast<std::uint64_t>(k);
    rules::model::Board board;
    ASSERT_TRUE(solvertest::DealSeed(board, seed, c.mode));
    engine::SeededRandom play(seed);
    rules::model::PlayRandom(board, play, c.randomSteps, 0.0f, scratch);
    const solver::Position position = solver::Position::FromBoard(board);
    const solver::Result plain = solver::SolveWithoutCuts(position, budget);
    if (plain.Verdict == Answer::Unknown) continue;
    const solver::Result cut = solver::Solve(position, budget);
    EXPECT_EQ(solver::AnswerName(cut.Verdict), std::string(solver::AnswerName(plain.Verdict))) << "seed " << seed;
    ++compared;
    if (plain.Verdict == Answer::Unwinnable) ++deadCompared;
  }
  // Both answers must be met, or the comparison proves little.
  EXPECT_GT(compared, c.count / 4);
  EXPECT_GT(deadCompared, 0);
}

INSTANTIATE_TEST_SUITE_P(Late, CutsTest,
                         ::testing::Values(CutsCase{"DrawOne", DrawMode::Single, 500, 120, 150},
                                           CutsCase{"DrawThree", DrawMode::Triple, 500, 120, 150}),
                         [](const ::testing::TestParamInfo<CutsCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The plain game is the yardstick, so it must hold only legal moves: a foundation card
// comes down only from a foundation that has one, even with an empty pile waiting.
TEST(PlainMovesTest, OnlyCardsOnAFoundationComeDown) {
  struct Homes {
    std::array<std::uint8_t, solver::kSuits> home;
  };
  const Homes table[] = {{{0, 0, 0, 0}}, {{0, 5, 0, 0}}, {{1, 0, 13, 0}}, {{0, 0, 0, 12}}};
  for (const Homes& h : table) {
    solver::State s;
    s.home = h.home;
    for (int suit = 0; suit < solver::kSuits; ++suit) {
      if (s.home[suit] > 0) solver::ClaimSlot(s, suit);
    }
    // Pile 0 empty; the others hold one face-up card each.
    for (int p = 1; p < solver::kPiles; ++p) {
      s.piles[p].len = 1;
      s.piles[p].cards[0] = solver::MakeCode(p % solver::kSuits, 6 + p % 3);
    }
    std::vector<solver::Move> moves;
    solver::GenerateMoves(s, moves, false);
    for (const solver::Move& m : moves) {
      if (m.What != solver::Move::Kind::HomeToPile) continue;
      EXPECT_GT(s.home[m.From], 0) << "a card brought down from the empty foundation of suit " << int(m.From);
    }
  }
}

}  // namespace
