// Trophies earned by playing: every registered loss counts for its draw mode's first-loss
// trophy, however the game was lost.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "flow/trophies/AchievementManager.h"
#include "tests/flow/GameplayFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {
using gameplaytest::Game;

// Plays real deals in a Game, loses them by leaving, restarting or running out of moves, and reads
// from the game's store which first-loss trophy was earned. AchievementManager gets that same
// store, so the game's own loss handling has to reach it without the test calling a trigger. A
// last test wins a deal and expects no trophy at all.
struct LossCase {
  const char* label;
  rules::DrawMode mode;
  std::function<void(Game&)> lose;
  const char* earned;
  const char* notEarned;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.label; }
class FirstLossTrophy : public ::testing::TestWithParam<LossCase> {};

TEST_P(FirstLossTrophy, EveryRegisteredLossCountsInItsDrawMode) {
  const LossCase& c = GetParam();
  Game g;
  std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
  auto set = flow::ParseTrophySet(nlohmann::json::parse(in));
  ASSERT_TRUE(set);
  auto& trophies = flow::AchievementManager::Instance();
  trophies.Init({&g.store, nullptr}, std::move(*set));
  // The mode is set before StartDeal so that the deal being lost is already played in it.
  g.dealSettings->SetDrawMode(c.mode);
  g.StartDeal();
  c.lose(g);
  EXPECT_EQ(g.store.GetInt(c.earned, 0), 1);
  EXPECT_EQ(g.store.GetInt(c.notEarned, 0), 0);
  // A total of one shows that the loss earned nothing besides its own trophy.
  EXPECT_EQ(trophies.CompletedCount(), 1);
}

void PauseHome(Game& g) {
  g.gameplay->HandlePauseButton();
  g.screens.pause->HandleHomeButton();
}
void PauseRestart(Game& g) {
  g.gameplay->HandlePauseButton();
  g.screens.pause->HandleRestartButton();
}
void NoMovesEnd(Game& g) {
  rules::model::BoardBuilder b;  // black tops on every pile: nothing plays anywhere
  // Piles build downwards in alternating colours, so seven black tops cannot go onto each other,
  // and with no empty pile the kings have nowhere to go.
  b.Pot(0, {"KS"}).Pot(1, {"KC"}).Pot(2, {"QS"}).Pot(3, {"QC"}).Pot(4, {"JS"}).Pot(5, {"JC"}).Pot(6, {"TS"});
  b.LeftoversUnder(0);
  ASSERT_TRUE(g.Deal().LoadBoard(b));
  g.Frames(2);
  // Called directly after two frames, so that the no-moves screen is up before its End button is
  // pressed.
  g.Deal().CheckNoMovesCondition();
  g.screens.noMoves->HandleEndButton();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstLossTrophy,
    ::testing::Values(
        LossCase{"DrawOneHome", rules::DrawMode::Single, PauseHome, "first_lose_draw_one", "first_lose_draw_three"},
        LossCase{"DrawThreeRestart", rules::DrawMode::Triple, PauseRestart, "first_lose_draw_three",
                 "first_lose_draw_one"},
        LossCase{"DrawThreeNoMoves", rules::DrawMode::Triple, NoMovesEnd, "first_lose_draw_three",
                 "first_lose_draw_one"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(FirstLossTrophy, WonGameEarnsNoLossTrophy) {
  Game g;
  std::ifstream in(testsupport::SourceDir() / "assets/trophies/trophies.json");
  auto set = flow::ParseTrophySet(nlohmann::json::parse(in));
  ASSERT_TRUE(set);
  auto& trophies = flow::AchievementManager::Instance();
  trophies.Init({&g.store, nullptr}, std::move(*set));
  g.StartWith(gameplaytest::NearlyWon());
  g.Tap("KC");
  // Gives the winning move and what follows it time to play out.
  g.Seconds(8);
  // Confirms that the deal really ended in a win; otherwise zero trophies could just mean an
  // unfinished game.
  EXPECT_EQ(g.Stats().GetWins(), 1);
  EXPECT_EQ(trophies.CompletedCount(), 0);
}

}  // namespace
