// A versus battle through the real states and screens, frame by frame: the outcome of a
// completed deal, the ways to give up, the restart for an ad, the first battle, the intro
// and the summary's timing.
#include <ostream>

#include "tests/flow/VersusFixture.h"

namespace versustest {
namespace {

using ui::UILayer;

// ---- a completed deal against the score to beat ----

struct OutcomeCase {
  const char* label;
  // Also the text expected on the enemy side of the result screen.
  int scoreToBeat;  // the deal ends with 200
  const char* state;
  const char* canvas;
  // Text of the cup reward, compared as shown, with its plus sign where there is one.
  const char* cups;
  flow::VsGameResult result;
  // How often the win state's trophy hook must have run by the time the result is entered.
  int trophies;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.label; }
// Two tests use this suite, so every outcome below runs through both the result screen and the
// summary.
class VersusOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(VersusOutcome, CompletedDealIsComparedWithTheScoreToBeatAfterTheBanner) {
  const OutcomeCase& c = GetParam();
  Battle g;
  g.SeenBefore();
  g.StartDeal(c.scoreToBeat);
  g.OneMoveFromWin(200);
  // Taken before the last move, so the check below measures only what finishing this deal adds.
  const int winsBefore = g.Stats().GetWins();
  g.FinishDeal();
  ASSERT_TRUE(g.Until([&] { return g.gameplay->Ended(); }, 3));
  // The banner plays first: still the deal.
  g.Seconds(2);
  EXPECT_EQ(g.Current(), flow::VsGameplayState::kName);
  // The banner has already had two seconds; the result state must follow within six more.
  ASSERT_TRUE(g.Until([&] { return g.Current() == c.state; }, 6));
  EXPECT_EQ(g.states->StackSize(), 1u) << "a completed battle switches: the stack is emptied";
  // Completed: statistics count a win whatever the comparison says.
  EXPECT_EQ(g.Stats().GetWins(), winsBefore + 1);
  EXPECT_EQ(g.vsWinTrophies, c.trophies);
  g.Frames(2);
  EXPECT_TRUE(g.Up(UILayer::Screens, c.canvas));
  // The win, draw and lose screens are read through their common base, so one set of checks serves
  // the three outcomes.
  auto* screen = g.Screen<flow::VsResultViewController>(UILayer::Screens, c.canvas);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->_enemyScoreText->GetText(), std::to_string(c.scoreToBeat));
  EXPECT_EQ(screen->_youScoreText->GetText(), "200");
  EXPECT_EQ(screen->_crownGiftText->GetText(), c.cups);
  // Only the lose screen can show the no-moves form, so the cast gives null for a win or a draw
  // and the check is skipped.
  if (auto* loseScreen = dynamic_cast<flow::VsLoseViewController*>(screen))
    EXPECT_FALSE(loseScreen->ShowsNoMoves()) << "a completed deal shows the scores";
}

// The scores sit one point around the final 200 to pin both edges of the comparison: 199 is
// beaten, 200 is a draw and 201 is a defeat.
INSTANTIATE_TEST_SUITE_P(
    Scores, VersusOutcome,
    ::testing::Values(
        OutcomeCase{"Above", 199, flow::VsWinState::kName, names::kVsWin, "+30", flow::VsGameResult::Win, 1},
        OutcomeCase{"Equal", 200, flow::VsDrawState::kName, names::kVsDraw, "+10", flow::VsGameResult::Draw, 0},
        OutcomeCase{"Below", 201, flow::VsLoseState::kName, names::kVsLose, "0", flow::VsGameResult::Lose, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The summary is settled as the result comes in, shown 4 s later, and its end hands the
// battle's result to the leaderboard.
TEST_P(VersusOutcome, SummaryFollowsAtFourSecondsAndCarriesTheResult) {
  const OutcomeCase& c = GetParam();
  Battle g;
  g.SeenBefore();
  g.StartDeal(c.scoreToBeat);
  g.OneMoveFromWin(200);
  g.FinishDeal();
  ASSERT_TRUE(g.Until([&] { return g.Current() == c.state; }, 10));
  // Taken on the frame the result state is first seen; the summary delay is measured from here.
  const double entered = g.Now();
  // The cast shows that the three ending states share the base that settles the summary.
  auto* ending = dynamic_cast<flow::VsResultState*>(g.states->CurrentState());
  ASSERT_NE(ending, nullptr);
  ASSERT_NE(ending->Summary(), nullptr) << "settled at entry";
  EXPECT_EQ(ending->Summary()->Score(), 200);
  // The summary takes over the screens layer: the result screen starts going out then.
  ui::UICanvas* result = g.ui->Layer(UILayer::Screens)->Find(c.canvas);
  ASSERT_NE(result, nullptr);
  // Stops at whichever is seen first, the result screen going out or the summary being up. Waiting
  // for the summary alone would add the outgoing animation to the measured delay.
  ASSERT_TRUE(g.Until([&] { return result->IsHiding() || g.Up(UILayer::Screens, names::kGameSummary); }, 6));
  // The tolerance is 0.025 s, one and a half frames at 60 a second, because a stepped world can
  // notice the moment only on a frame.
  EXPECT_NEAR(g.Now() - entered, flow::VsResultState::kSummaryDelaySeconds, 1.5 / 60);
  ASSERT_TRUE(g.Until([&] { return g.Up(UILayer::Screens, names::kGameSummary); }, 1));
  g.Seconds(1);
  // Declining the summary's offer is what ends it and moves the flow on to the leaderboard.
  g.summary->HandleNoThanksButton();
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameLeaderboardState::kName; }, 5));
  EXPECT_EQ(g.leaderboard->GetVsGameResult(), c.result);
}

// ---- giving up ----

enum class GiveUp { PauseHome, NoMovesEnd };
// `path` picks the popup from which the player gives up and `sure` the answer to the confirmation.
struct GiveUpCase {
  const char* label;
  GiveUp path;
  bool sure;
};
void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.label; }
class VersusGiveUp : public ::testing::TestWithParam<GiveUpCase> {};

// Both paths meet at the same confirmation popup. The No cases check that the battle is untouched
// and return early; the Yes cases go on to the defeat.
TEST_P(VersusGiveUp, ConfirmedIsADefeatAndNoGoesBackWithNothingRegistered) {
  const GiveUpCase& c = GetParam();
  Battle g;
  g.SeenBefore();
  g.StartDeal(150);
  const int played = g.Stats().GetTotalGames();
  if (c.path == GiveUp::PauseHome) {
    g.gameplay->HandlePauseButton();
    g.Frames(20);
    ASSERT_TRUE(g.Up(UILayer::Popups, names::kPause));
    g.Pause().HandleHomeButton();
  } else {
    // The event is raised directly, so the board itself need not be out of moves.
    g.Deal().OnNoMoves.Invoke();
    g.Frames(20);
    ASSERT_TRUE(g.Up(UILayer::Screens, names::kNoMoves));
    g.NoMoves().HandleEndButton();
  }
  g.Frames(20);
  ASSERT_TRUE(g.Up(UILayer::OverPopups, names::kAreYouSure));
  EXPECT_TRUE(g.gameplay->PauseActive());
  if (!c.sure) {
    g.AreYouSure().HandleNoButton();
    g.Frames(30);
    EXPECT_FALSE(g.Up(UILayer::OverPopups, names::kAreYouSure));
    // The two popups live on different layers: pause on Popups, no moves on Screens. The layer and
    // the name must therefore be chosen by the same condition.
    EXPECT_TRUE(g.Up(c.path == GiveUp::PauseHome ? UILayer::Popups : UILayer::Screens,
                     c.path == GiveUp::PauseHome ? names::kPause : names::kNoMoves))
        << "back to the popup the question came from";
    EXPECT_EQ(g.Current(), flow::VsGameplayState::kName);
    EXPECT_FALSE(g.gameplay->Ended());
    // Opening the question must not count as a played game; only the answer Yes does.
    EXPECT_EQ(g.Stats().GetTotalGames(), played);
    return;
  }
  g.AreYouSure().HandleYesButton();
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsLoseState::kName; }, 2));
  // The stack holds the menu, the deal and the defeat. A completed deal instead leaves a stack of
  // 1, so this number tells the two ways of ending apart.
  EXPECT_EQ(g.states->StackSize(), 3u) << "a defeat is pushed over the deal";
  EXPECT_EQ(g.Stats().GetTotalGames(), played + 1);
  EXPECT_EQ(g.Result().ResultType, flow::GameResultType::Lose);
  g.Frames(30);
  EXPECT_FALSE(g.Up(UILayer::OverPopups, names::kAreYouSure));
  EXPECT_FALSE(g.Up(UILayer::Popups, names::kPause));
  ASSERT_TRUE(g.Up(UILayer::Screens, names::kVsLose));
  // The lose screen has two forms: giving up from the no-moves popup shows the no-moves one, while
  // giving up from pause shows the other.
  EXPECT_EQ(g.vs.lose->ShowsNoMoves(), c.path == GiveUp::NoMovesEnd);
  EXPECT_EQ(g.vs.lose->_crownGiftText->GetText(), "0");
  EXPECT_EQ(g.vs.lose->_enemyScoreText->GetText(), "150");
}

// Two paths times two answers: each way of giving up is tried with both Yes and No.
INSTANTIATE_TEST_SUITE_P(Paths, VersusGiveUp,
                         ::testing::Values(GiveUpCase{"PauseHomeYes", GiveUp::PauseHome, true},
                                           GiveUpCase{"PauseHomeNo", GiveUp::PauseHome, false},
                                           GiveUpCase{"NoMovesEndYes", GiveUp::NoMovesEnd, true},
                                           GiveUpCase{"NoMovesEndNo", GiveUp::NoMovesEnd, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- restart for an ad ----

struct RestartCase {
  const char* label;
  bool fromPause;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.label; }
class VersusRestart : public ::testing::TestWithParam<RestartCase> {};

// Asks for the restart twice. The failed ad must leave deal, pause and statistics as they were;
// the watched one must bring a new deal, count one more game and keep Hana with her 321.
TEST_P(VersusRestart, OnlyAWatchedAdDealsAgainAgainstTheSameOpponent) {
  Battle g;
  g.SeenBefore();
  g.StartDeal(321, "Hana");
  const int played = g.Stats().GetTotalGames();
  // Kept only to compare addresses. It must not be dereferenced later, since the restart replaces
  // the deal.
  table::Deal* first = g.gameplay->GetDeal();
  // Opens the popup and presses restart. It is called once, because after the failed ad the popup
  // is still open and needs only a second press.
  auto ask = [&] {
    if (GetParam().fromPause) {
      g.gameplay->HandlePauseButton();
      g.Frames(20);
      g.Pause().HandleRestartButton();
    } else {
      g.Deal().OnNoMoves.Invoke();
      g.Frames(20);
      g.NoMoves().HandleRestartButton();
    }
  };
  ask();
  EXPECT_EQ(g.ad.requests, 1);
  g.ad.Fail();
  g.Frames(30);
  // The same address shows that a failed ad has not dealt again.
  EXPECT_EQ(g.gameplay->GetDeal(), first);
  EXPECT_TRUE(g.gameplay->PauseActive()) << "the deal waits under the open popup";
  EXPECT_FALSE(g.gameplay->Ended());
  EXPECT_EQ(g.Stats().GetTotalGames(), played);

  // Pressed on the popup left open by the first try; a new request must go out, which brings the
  // count to 2.
  if (GetParam().fromPause) g.Pause().HandleRestartButton();
  else g.NoMoves().HandleRestartButton();
  EXPECT_EQ(g.ad.requests, 2);
  g.ad.Succeed();
  // Waits for a different deal that accepts input. The null check comes first because there may be
  // no deal for a moment during the change.
  ASSERT_TRUE(g.Until([&] { return g.gameplay->GetDeal() && g.gameplay->GetDeal() != first && g.Deal().AllowInput; }));
  EXPECT_EQ(g.Current(), flow::VsGameplayState::kName);
  EXPECT_EQ(g.Stats().GetTotalGames(), played + 1) << "the abandoned deal counts as lost";
  // The abandoned deal may raise the total but not the wins.
  EXPECT_EQ(g.Stats().GetWins(), 0);
  EXPECT_EQ(g.Leagues().CurrentScoreToBeat.GetPerson().Name, "Hana");
  // The table's display is checked as well as the league data, since the new deal has to show the
  // kept opponent again.
  EXPECT_EQ(g.vs.hud->_enemyScoreDisplay->_nameText->GetText(), "Hana");
  EXPECT_EQ(g.vs.hud->_enemyScoreDisplay->_resultText->GetText(), "321");
  EXPECT_FALSE(g.Up(UILayer::Popups, names::kPause));
}

INSTANTIATE_TEST_SUITE_P(From, VersusRestart,
                         ::testing::Values(RestartCase{"Pause", true}, RestartCase{"NoMoves", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- the first battle, the intro ----

// Picks versus on the play choice the way the menu offers it.
void ChooseVersus(Battle& g) {
  // The menu must be the current state. What follows the versus button depends on the stored
  // first-click key: the identity popup while it reads 1, the intro once it is 0. The helper stops
  // before either is checked.
  g.menu->HandleSingleplayerButton();
  g.Frames(30);
  ASSERT_TRUE(g.Up(UILayer::Popups, names::kPlayChoice));
  g.playChoice->HandleVsButton();
  g.Frames(30);
}

// Plays the first battle from an empty store and then a second from the same store, so the second
// run shows that both first-time keys were really saved.
TEST(VersusFirstBattle, IdentityComesFirstAndTheExplanationHoldsTheClockOnce) {
  Battle g;
  ChooseVersus(g);
  ASSERT_TRUE(g.Up(UILayer::ExtraPopups, names::kId)) << "the nickname and the country first";
  EXPECT_FALSE(g.Up(UILayer::OverPopups, names::kVsBattleIntro));
  // Showing the identity popup does not use up the first time; the key turns 0 only after the
  // player confirms with play.
  EXPECT_EQ(g.Key(flow::PlayChoiceViewController::FIRST_VS_CLICK_KEY), 1);
  g.id->HandleRandomNameButton();
  g.id->SelectCountry(0);
  g.id->HandlePlayButton();
  g.Frames(30);
  EXPECT_EQ(g.Key(flow::PlayChoiceViewController::FIRST_VS_CLICK_KEY), 0);
  EXPECT_FALSE(g.Up(UILayer::ExtraPopups, names::kId));
  EXPECT_TRUE(g.Up(UILayer::OverPopups, names::kVsBattleIntro));

  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameplayState::kName; }, 6));
  ASSERT_TRUE(g.Until([&] { return g.Up(UILayer::OverPopups, names::kPointsInfo); }, 2));
  // Dealt and waiting: the clock does not run while the explanation is open.
  g.Seconds(6);
  EXPECT_TRUE(g.gameplay->PauseActive());
  // Dealing is over, so what still blocks the input is the open explanation and not the animation.
  EXPECT_FALSE(g.Deal().IsDealing());
  EXPECT_FALSE(g.Deal().AllowInput) << "the board waits under the explanation";
  EXPECT_EQ(g.Result().WholeSeconds(), 0);
  ui::PointsInfoView& view = *g.vs.pointsInfo->_pointsInfoView;
  // Starts at 1 because the first page is already open: a view with 4 pages takes 3 scrolls to
  // reach the last, where the back button is expected.
  for (int i = 1; i < view.PageCount(); ++i) {
    view.ScrollRight();
    g.Frames(5);
  }
  g.Seconds(0.5);
  ASSERT_TRUE(view.BackButtonReady());
  g.vs.pointsInfo->HandleBack();
  g.Seconds(3);
  EXPECT_FALSE(g.Up(UILayer::OverPopups, names::kPointsInfo));
  EXPECT_FALSE(g.gameplay->PauseActive());
  // Three seconds have passed since back was pressed. Asking for at least 2 leaves up to a second
  // for the popup to close and the clock to start.
  EXPECT_GE(g.Result().WholeSeconds(), 2);
  EXPECT_EQ(g.Key(flow::VsGameplayState::FIRST_VS_GAMEPLAY), 0);

  // The second battle: straight to the intro, and the deal starts without the explanation.
  g.states->SwitchState(flow::MenuState::kName);
  g.Frames(30);
  ChooseVersus(g);
  EXPECT_FALSE(g.Up(UILayer::ExtraPopups, names::kId));
  EXPECT_TRUE(g.Up(UILayer::OverPopups, names::kVsBattleIntro));
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameplayState::kName; }, 6));
  // Nobody closes a popup this time, so the pause has to end by itself.
  ASSERT_TRUE(g.Until([&] { return !g.gameplay->PauseActive(); }, 6));
  EXPECT_FALSE(g.Up(UILayer::OverPopups, names::kPointsInfo));
}

TEST(VersusIntro, OpponentIsDrawnAsItComesInAndTheDealStartsTwoSecondsAfter) {
  Battle g;
  g.SeenBefore();
  // A marker opponent with a name and a score the draw should not produce, so a change proves that
  // the intro drew a new one.
  g.Leagues().CurrentScoreToBeat = flow::Score(flow::Person{"Nobody", 0, {}}, -1);
  ui::UICanvas* intro = g.ui->Layer(UILayer::OverPopups)->Find(names::kVsBattleIntro);
  ASSERT_NE(intro, nullptr);
  std::string drawnAtStart;
  // A negative time means the animation has not ended yet; the wait below tests for 0 or more.
  double inEnd = -1;
  // The name is copied the moment the animation starts. Reading it afterwards could not tell
  // whether the draw came before the intro was visible or only later.
  intro->OnInAnimationStart.Add([&] { drawnAtStart = g.Leagues().CurrentScoreToBeat.GetPerson().Name; });
  intro->OnInAnimationEnd.Add([&] { inEnd = g.Now(); });
  ChooseVersus(g);
  ASSERT_TRUE(g.Until([&] { return inEnd >= 0; }, 3));
  EXPECT_NE(drawnAtStart, "Nobody") << "a new opponent as the intro comes in";
  const flow::Score& opponent = g.Leagues().CurrentScoreToBeat;
  EXPECT_EQ(g.vs.intro->_enemyScoreDisplay->_nameText->GetText(), opponent.GetPerson().Name);
  EXPECT_EQ(g.vs.intro->_enemyScoreDisplay->_resultText->GetText(), std::to_string(opponent.Result));
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameplayState::kName; }, 4));
  // Measured from the end of the incoming animation, not from its start, with the same allowance
  // of one and a half frames.
  EXPECT_NEAR(g.Now() - inEnd, flow::VsBattleIntroViewController::kShowSeconds, 1.5 / 60);
  // The table shows the same opponent.
  EXPECT_EQ(g.vs.hud->_enemyScoreDisplay->_nameText->GetText(), opponent.GetPerson().Name);
}

}  // namespace
}  // namespace versustest

namespace versustest {
namespace {

// The leaderboard's play button: a new opponent, the intro, and a deal without the
// first battle's screens.
TEST(VersusNextBattle, FromTheLeaderboardDrawsANewOpponent) {
  Battle g;
  g.SeenBefore();
  // 200 against 100 is a clear win. The name serves as the marker that must be gone after the next
  // draw.
  g.StartDeal(100, "Earlier");
  g.OneMoveFromWin(200);
  g.FinishDeal();
  // The limit of 12 s has to cover the banner, the switch to the result and the summary's own
  // delay.
  ASSERT_TRUE(g.Until([&] { return g.Up(ui::UILayer::Screens, names::kGameSummary); }, 12));
  g.Seconds(1);
  g.summary->HandleNoThanksButton();
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameLeaderboardState::kName; }, 5));
  g.leaderboard->HandlePlayButton();
  ASSERT_TRUE(g.Until([&] { return g.Current() == flow::VsGameplayState::kName; }, 6));
  // Copied into a string, so the table's display is compared with the name as it was when the deal
  // state was entered.
  const std::string next = g.Leagues().CurrentScoreToBeat.GetPerson().Name;
  EXPECT_NE(next, "Earlier");
  EXPECT_EQ(g.vs.hud->_enemyScoreDisplay->_nameText->GetText(), next);
  ASSERT_TRUE(g.Until([&] { return !g.gameplay->PauseActive(); }, 6));
  // Both first-time keys were set to seen at the start, so neither popup may appear on this route
  // either.
  EXPECT_FALSE(g.Up(ui::UILayer::OverPopups, names::kPointsInfo));
  EXPECT_FALSE(g.Up(ui::UILayer::ExtraPopups, names::kId));
}

}  // namespace
}  // namespace versustest
