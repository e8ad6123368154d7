#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <stop_token>
#include <thread>

#include "rules/model/BoardBuilder.h"
#include "tests/solver/SolverTestUtil.h"

namespace {

using rules::CardColor;
using rules::DrawMode;
using rules::model::Board;
using rules::model::BoardBuilder;
using solver::Answer;

// Hearts A home, the other suits complete, 7H..KH alone on the seven piles: nothing can
// move in the tableau, so only the stock decides.
BoardBuilder HeartsFromStock(DrawMode mode, std::initializer_list<std::string_view> stock) {
  BoardBuilder b(mode);
  b.AcePot(0, CardColor::Hearts, 1).AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13);
  b.AcePot(3, CardColor::Clubs, 13);
  const char* piles[] = {"7H", "8H", "9H", "TH", "JH", "QH", "KH"};
  for (int p = 0; p < 7; ++p) b.Pot(p, {piles[p]});
  b.Stock(stock);
  return b;
}

struct PositionCase {
  const char* name;
  std::function<BoardBuilder()> build;
  Answer expected;
  int minFromFoundation = 0;  // winning lines: foundation cards the line must bring down
  int minRecycles = 0;        // winning lines: recycles the line must make
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, DecidesAndTheLineWins) {
  const PositionCase& c = GetParam();
  Board board;
  ASSERT_TRUE(c.build().Build(board));
  const solver::Position position = solver::Position::FromBoard(board);
  solver::Budget budget;
  budget.MaxSeconds = 20;
  const solver::Result r = solver::Solve(position, budget);
  ASSERT_EQ(solver::AnswerName(r.Verdict), std::string(solver::AnswerName(c.expected)));
  // The plain search, every legal move and no cuts, must agree where it decides at all.
  solver::Budget plainBudget;
  plainBudget.MaxNodes = 300000;
  const solver::Result plain = solver::SolveWithoutCuts(position, plainBudget);
  if (plain.Verdict != Answer::Unknown) {
    EXPECT_EQ(plain.Verdict, c.expected);
  }
  if (c.expected != Answer::Winnable) {
    EXPECT_TRUE(r.Line.empty());
    return;
  }
  solvertest::LineUse use;
  EXPECT_EQ(solvertest::Replay(board, r.Line, &use), "");
  EXPECT_GE(use.fromFoundation, c.minFromFoundation);
  EXPECT_GE(use.recycles, c.minRecycles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PositionTest,
    ::testing::Values(
        PositionCase{"WonInOne",
                     [] {
                       BoardBuilder b;
                       b.AcePot(0, CardColor::Hearts, 13).AcePot(1, CardColor::Diamonds, 13);
                       b.AcePot(2, CardColor::Clubs, 13).AcePot(3, CardColor::Spades, 12);
                       b.Pot(0, {"KS"});
                       return b;
                     },
                     Answer::Winnable},
        // 2H waits for AH or a black three, 2D for AD or a black three: each lies under
        // the other's pile, all cards known.
        PositionCase{"DeadWithAllCardsKnown",
                     [] {
                       BoardBuilder b;
                       b.Pot(0, {"#AD", "#AC", "#3S", "2H"}).Pot(1, {"#AH", "#3C", "2D"});
                       return b;
                     },
                     Answer::Unwinnable},
        // AS lies under 2S, whose only reachable host is 3H on its foundation.
        PositionCase{"NeedsFoundationToPile",
                     [] {
                       BoardBuilder b;
                       b.AcePot(0, CardColor::Hearts, 3).AcePot(1, CardColor::Diamonds, 13);
                       b.AcePot(2, CardColor::Clubs, 3).Pot(0, {"#AS", "2S"}).Pot(1, {"4C"});
                       return b;
                     },
                     Answer::Winnable, 1},
        // Three at a time, 3H lies under 4H until the waste comes round again.
        PositionCase{"NeedsRecycleInDrawThree",
                     [] { return HeartsFromStock(DrawMode::Triple, {"6H", "5H", "3H", "4H", "2H"}); }, Answer::Winnable, 0, 1},
        // The special card costs a tap of its own.
        PositionCase{"SpecialCardInTheStock",
                     [] { return HeartsFromStock(DrawMode::Single, {"#*G20", "2H", "3H", "4H", "5H", "6H"}); },
                     Answer::Winnable},
        // One special among the first three leaves play; the other is jumped, stays on the
        // stock and leaves with the next turn.
        PositionCase{"SpecialCardsFoundAndJumpedInDrawThree",
                     [] {
                       return HeartsFromStock(DrawMode::Triple, {"6H", "#*G20", "5H", "#*H1", "2H", "3H", "4H"});
                     },
                     Answer::Winnable, 0, 1},
        // Turned three at a time the stock always shows 4H and 6H, never 2H.
        PositionCase{"StockThatNeverShowsTheCardInDrawThree",
                     [] { return HeartsFromStock(DrawMode::Triple, {"2H", "3H", "4H", "5H", "6H"}); }, Answer::Unwinnable}),
    [](const ::testing::TestParamInfo<PositionCase>& p) { return std::string(p.param.name); });

TEST(SolverTest, AnEmptyPositionIsUnknown) {
  Board undealt;
  const solver::Position p = solver::Position::FromBoard(undealt);
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(solver::Solve(p, {}).Verdict, Answer::Unknown);
}

// A deal that no small search decides: seed 55 in draw one.
constexpr std::uint64_t kHardSeed = 55;

TEST(SolverTest, RunningOutOfNodesGivesUnknown) {
  Board board;
  ASSERT_TRUE(solvertest::DealSeed(board, kHardSeed, DrawMode::Single));
  solver::Budget budget;
  budget.MaxNodes = 5000;
  const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
  EXPECT_EQ(r.Verdict, Answer::Unknown);
  EXPECT_TRUE(r.Line.empty());
  EXPECT_LE(r.Nodes, 5000u + 1024u);
}

TEST(SolverTest, RunningOutOfMemoryGivesUnknownWithinTheLimit) {
  Board board;
  ASSERT_TRUE(solvertest::DealSeed(board, kHardSeed, DrawMode::Single));
  solver::Budget budget;
  budget.MaxBytes = 2u << 20;
  const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
  EXPECT_EQ(r.Verdict, Answer::Unknown);
  EXPECT_LE(r.PeakBytes, budget.MaxBytes + (256u << 10));
}

TEST(SolverTest, ACancelledSearchReturnsPromptly) {
  Board board;
  ASSERT_TRUE(solvertest::DealSeed(board, kHardSeed, DrawMode::Single));
  const solver::Position position = solver::Position::FromBoard(board);
  solver::Budget budget;
  budget.MaxBytes = 0;
  std::stop_source source;
  solver::Result r;
  std::jthread worker([&] { r = solver::Solve(position, budget, source.get_token()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto asked = std::chrono::steady_clock::now();
  source.request_stop();
  worker.join();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  EXPECT_EQ(r.Verdict, Answer::Unknown);
  EXPECT_LT(waited, 0.25);  // a guard against a search that ignores the token, not a speed goal
}

TEST(SolverTest, AStopRequestedBeforehandStopsAtOnce) {
  Board board;
  ASSERT_TRUE(solvertest::DealSeed(board, kHardSeed, DrawMode::Single));
  std::stop_source source;
  source.request_stop();
  const solver::Result r = solver::Solve(solver::Position::FromBoard(board), {}, source.get_token());
  EXPECT_EQ(r.Verdict, Answer::Unknown);
  EXPECT_LE(r.Nodes, 1u);
}

// Pinned: the same position gives the same answer, line and node count on every run
// and platform. A change here means the search changed; re-pin only on purpose.
struct PinCase {
  const char* name;
  std::uint64_t seed;
  DrawMode mode;
  Answer answer;
  std::size_t lineLength;
  std::uint64_t nodes;
};
void PrintTo(const PinCase& c, std::ostream* os) { *os << c.name; }

class PinnedTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinnedTest, SameAnswerLineAndNodes) {
  const PinCase& c = GetParam();
  Board board;
  ASSERT_TRUE(solvertest::DealSeed(board, c.seed, c.mode));
  solver::Budget budget;
  budget.MaxNodes = 200000;
  const solver::Result r = solver::Solve(solver::Position::FromBoard(board), budget);
  EXPECT_EQ(solver::AnswerName(r.Verdict), std::string(solver::AnswerName(c.answer)));
  EXPECT_EQ(r.Line.size(), c.lineLength);
  EXPECT_EQ(r.Nodes, c.nodes);
  const solver::Result again = solver::Solve(solver::Position::FromBoard(board), budget);
  EXPECT_EQ(again.Line, r.Line);
  EXPECT_EQ(again.Nodes, r.Nodes);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PinnedTest,
                         ::testing::Values(PinCase{"Seed1DrawOne", 1, DrawMode::Single, Answer::Winnable, 146, 44},
                                           PinCase{"Seed2DrawThree", 2, DrawMode::Triple, Answer::Winnable, 192, 5395},
                                           PinCase{"Seed70DrawOne", 70, DrawMode::Single, Answer::Unwinnable, 0, 4770}),
                         [](const ::testing::TestParamInfo<PinCase>& p) { return std::string(p.param.name); });

}  // namespace
