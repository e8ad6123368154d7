// The cuts that keep the search small (safe moves home, moves that can wait, dead-end
// proofs) must never change an answer: late positions, whose plain game is small
// enough to walk whole, are decided both ways.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Random.h"
#include "rules/model/RandomPlay.h"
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
