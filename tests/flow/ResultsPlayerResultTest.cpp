/*
 * Checks the result record of one game and the holder that keeps the records of several players.
 * The setters are fed values outside their range, and the getters, the change callbacks and the
 * captured log show what was kept. Score milestones are followed through the log, since that is
 * where reaching one becomes visible. The last test goes through the shared holder, whose
 * single-player record is the first entry of its multiplayer list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/core/Log.h"
#include "flow/results/PlayerResult.h"

using namespace flow;

namespace {

TEST(PlayerResult, CountersClampAtZeroAndTimeRejectsNegativeAndNaN) {
  PlayerResult r;
  r.SetMoves(-3);
  r.SetScore(-20);
  r.SetUndo(-1);
  r.SetHint(-1);
  EXPECT_EQ(r.Moves(), 0);
  EXPECT_EQ(r.Score(), 0);
  EXPECT_EQ(r.Undo(), 0);
  EXPECT_EQ(r.Hint(), 0);
  r.SetTime(-1.0f);
  EXPECT_EQ(r.Time(), 0.0f);
  // NaN compares false with everything, so a plain "below zero" check would let it through. The
  // time was already 0 here, so this shows that NaN is not stored.
  r.SetTime(std::nanf(""));
  EXPECT_EQ(r.Time(), 0.0f);
  // Infinity is held as the largest finite float. That is still far beyond int, so the whole
  // seconds have to saturate, because converting such a float to int is undefined.
  r.SetTime(std::numeric_limits<float>::infinity());
  EXPECT_EQ(r.Time(), std::numeric_limits<float>::max());
  EXPECT_EQ(r.WholeSeconds(), std::numeric_limits<int>::max());
  // Whole seconds are cut off, not rounded: 179.99 gives 179.
  r.SetTime(179.99f);
  EXPECT_EQ(r.WholeSeconds(), 179);
}

TEST(PlayerResult, ChangeCallbacksRunAfterTheValueIsStored) {
  PlayerResult r;
  // The start value -1 is one the setters cannot store, so a handler that never ran would be
  // noticed.
  int seenMoves = -1, seenScore = -1;
  float seenTime = -1;
  r.OnChangeMoves += [&] { seenMoves = r.Moves(); };
  r.OnChangeScore += [&] { seenScore = r.Score(); };
  r.OnChangeTime += [&] { seenTime = r.Time(); };
  r.SetMoves(4);
  // The handler must see the clamped 0, not the -5 passed in.
  r.SetScore(-5);
  r.SetTime(2.5f);
  EXPECT_EQ(seenMoves, 4);
  EXPECT_EQ(seenScore, 0);
  EXPECT_EQ(seenTime, 2.5f);
}

struct MilestoneCase {
  const char* name;
  std::vector<int> scores;
  std::vector<int> reported;  // in order
};
void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.name; }

class MilestoneTest : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(MilestoneTest, EachMilestoneReportedOncePerDealLowestFirst) {
  PlayerResult r;
  engine::LogCapture log;
  // The scores go into one record without a Clear between them, so a milestone already reported
  // must stay silent when the score falls and rises again.
  for (int s : GetParam().scores) r.SetScore(s);
  std::vector<int> reported;
  for (const auto& rec : log.Records())
    for (int m : PlayerResult::kScoreMilestones)
      if (rec.text.find("game_reached_over_" + std::to_string(m) + "_points") != std::string::npos)
        reported.push_back(m);
  EXPECT_EQ(reported, GetParam().reported) << log.Dump();
}

// With 150, 20, 160, 0, 120 the first score passes 10 and 100, and the later rises above 100 add
// nothing. A score equal to the mark counts as reached.
INSTANTIATE_TEST_SUITE_P(
    Table, MilestoneTest,
    ::testing::Values(MilestoneCase{"JumpPastAll", {520}, {10, 100, 300, 500}},
                      MilestoneCase{"BelowFirst", {9}, {}},
                      MilestoneCase{"ExactlyOnTheMark", {10, 100}, {10, 100}},
                      MilestoneCase{"FallAndRiseAgainReportsNothingNew", {150, 20, 160, 0, 120}, {10, 100}},
                      MilestoneCase{"StepwiseUp", {50, 299, 300, 499, 1000}, {10, 100, 300, 500}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(PlayerResult, ClearResetsValuesFlagsCallbacksAndEmptiesTheSharedListInPlace) {
  PlayerResult r;
  int calls = 0;
  r.OnChangeScore += [&] { ++calls; };
  r.SetMoves(3);
  r.SetScore(120);
  r.SetUndo(2);
  r.SetHint(1);
  r.SetTime(12.f);
  r.NoMoves = true;
  r.ResultType = GameResultType::Win;
  // The null entry is dropped on storing, which leaves a list of one.
  r.SetSpecialCards({std::make_shared<rules::SpecialCardData>(), nullptr});
  EXPECT_EQ(r.GetSpecialCards().size(), 1u);
  const auto* listAddress = &r.GetSpecialCards();

  r.Clear();
  // Starts the count afresh, so that the check below sees just the calls made after Clear.
  calls = 0;
  EXPECT_EQ(r.Moves(), 0);
  EXPECT_EQ(r.Undo(), 0);
  EXPECT_EQ(r.Hint(), 0);
  EXPECT_EQ(r.Time(), 0.f);
  EXPECT_FALSE(r.NoMoves);
  EXPECT_EQ(r.ResultType, GameResultType::Lose);
  EXPECT_TRUE(r.GetSpecialCards().empty());
  // The list object stays the same one, so a reference taken before Clear sees the emptied list.
  EXPECT_EQ(&r.GetSpecialCards(), listAddress);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.MilestoneReported(i));

  engine::LogCapture log;
  // The same 120 that was reported before Clear is reported again, while the handler added earlier
  // is gone.
  r.SetScore(120);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains("game_reached_over_100_points"));
}

TEST(GameResult, SingleplayerIsTheFirstAndClearClearsBoth) {
  engine::World world;
  GameResult& gr = GameResult::Instance();
  EXPECT_EQ(&gr, &GameResult::Instance());
  EXPECT_EQ(&gr.GetSingleplayerResult(), &gr.GetMultiplayerResult()[0]);
  gr.GetMultiplayerResult()[0].SetScore(50);
  gr.GetMultiplayerResult()[1].SetMoves(7);
  gr.Clear();
  EXPECT_EQ(gr.GetMultiplayerResult()[0].Score(), 0);
  EXPECT_EQ(gr.GetMultiplayerResult()[1].Moves(), 0);
}

}  // namespace
