// Every winning line the search finds is played through the real board and must win:
// the search's own rules cannot drift from the game's.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Random.h"
#include "rules/model/RandomPlay.h"
#include "tests/solver/SolverTestUtil.h"

namespace {

using rules::DrawMode;
using rules::model::Board;

struct SweepCase {
  const char* name;
  DrawMode mode;
  std::uint64_t firstSeed;
  int count;
  int randomSteps;  // random moves played before the position is copied
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class ReplayTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ReplayTest, EveryWinningLineWinsOnTheBoard) {
  const SweepCase& c = GetParam();
  solver::Budget budget;
  budget.MaxNodes = 20000;
  int winnable = 0, unwinnable = 0;
  std::vector<rules::model::Action> scratch;
  for (int k = 0; k < c.count; ++k) {
    const std::uint64_t seed = c.firstSeed + static_cast<std::uint64_t>(k);
    Board board;
    ASSERT_TRUE(solvertest::DealSeed(board, seed, c.mode));
    if (c.randomSteps > 0) {
      engine::SeededRandom play(seed * 31 + 7);
      rules::model::PlayRandom(board, play, c.randomSteps, 0.1f, scratch);
      board.History().Clear();
    }
    const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
    if (r.Verdict == solver::Answer::Unwinnable) ++unwinnable;
    if (r.Verdict != solver::Answer::Winnable) continue;
    ++winnable;
    solvertest::LineUse use;
    EXPECT_EQ(solvertest::Replay(board, r.Line, &use), "") << "seed " << seed;
    // The line is played step by step on screen: one that brings foundation cards down
    // more often than two decks have cards wanders (found lines stay near one deck).
    EXPECT_LT(use.fromFoundation, 104) << "seed " << seed << ", " << r.Line.size() << " steps, " << use.fromFoundation << " down";
  }
  // A sweep that decides nothing would check nothing.
  EXPECT_GT(winnable, c.count / 2);
  RecordProperty("winnable", winnable);
  RecordProperty("unwinnable", unwinnable);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayTest,
                         ::testing::Values(SweepCase{"DealtDrawOne", DrawMode::Single, 1, 500, 0},
                                           SweepCase{"DealtDrawThree", DrawMode::Triple, 1, 500, 0},
                                           SweepCase{"MidGameDrawOne", DrawMode::Single, 10001, 150, 40},
                                           SweepCase{"MidGameDrawThree", DrawMode::Triple, 10001, 150, 40}),
                         [](const ::testing::TestParamInfo<SweepCase>& p) { return std::string(p.param.name); });

}  // namespace
