// The league leaderboard after a battle, stepped frame by frame through the real state,
// screen and model: the jump animation, the buttons' timeline, the claim of three times
// the cups, promotions and the review.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "flow/leaderboard/RankingDisplays.h"
#include "tests/flow/leaderboard/LeaderboardFixture.h"
#include "tests/support/TestClock.h"

namespace boardtest {
namespace {
using flow::VsGameResult;
constexpr double kFrame = 1.0 / 60;

// ---- The jump animation ------------------------------------------------------------------

struct JumpCase {
  const char* label;
  // When set, the jump under test is the second one, started by the ad's answer, so the first jump
  // and the buttons must be finished before it.
  bool afterAd;
  // Seconds from the start of the jump until the board begins to fade.
  double wait;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.label; }
class JumpAnimation : public BoardFixture, public ::testing::WithParamInterface<JumpCase> {};

// Starts either jump, then steps it to its end while recording the first frame on which the board
// is less than opaque. A draw is used because it offers the claim and, at 100 cups, promotes
// nobody.
TEST_P(JumpAnimation, InputStaysClosedThroughoutAndTheBoardMovesAfterItsWait) {
  const JumpCase& c = GetParam();
  Model().SetCups(100);
  Enter(VsGameResult::Draw);
  if (c.afterAd) {
    FinishJump();
    FinishButtons();
    state->HandleClaim3xButton();
    AdSucceeds();
  }
  ASSERT_TRUE(Display().IsAnimating());
  engine::CanvasGroup& board = *Display()._canvasGroup;
  int frames = 0, fadeStart = -1;
  // The cap of 600 frames, ten seconds, turns a jump that never ends into a failed assertion below
  // instead of a hanging test.
  while (Display().IsAnimating() && frames < 60 * 10) {
    // Checked before the step, while the animation is known to be running. After the last step
    // input may already be open.
    EXPECT_FALSE(engine::InputSystem::AllowInput()) << "frame " << frames;
    Step();
    ++frames;
    // Only the first faded frame is kept; -1 means none has been seen yet.
    if (fadeStart < 0 && board.alpha < 1) fadeStart = frames;
  }
  ASSERT_FALSE(Display().IsAnimating());
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  // Stops the test if the board never faded, so that the range checks do not run on -1.
  ASSERT_GT(fadeStart, 0);
  // The fade starts on the frame the wait ends and shows on the next one.
  EXPECT_GE(fadeStart * kFrame, c.wait);
  // For a wait of 2.0 the fade must show between frames 120 and 123, for 0.5 between frames 30 and
  // 33.
  EXPECT_LE(fadeStart * kFrame, c.wait + 3 * kFrame);
  EXPECT_FLOAT_EQ(board.alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(Waits, JumpAnimation,
                         ::testing::Values(JumpCase{"AfterTheBattle", false, 2.0},
                                           JumpCase{"AfterTheClaimAd", true, 0.5}));

// A win is worth 30 cups, so 870 becomes 900. The rows are read twice, once after a single step
// and once after the jump, to show that the model runs ahead of the board.
TEST_F(BoardFixture, BoardShowsTheStandingBeforeTheCupsThenAfter) {
  Model().SetCups(870);  // below 995 and 900
  Enter(VsGameResult::Win);
  Step();
  // An assertion and not an expectation, since the lines below go through this pointer.
  ASSERT_NE(Display()._yourSlot, nullptr);
  EXPECT_EQ(Display()._yourSlot->_rankingText->GetText(), "3");
  EXPECT_EQ(Display()._yourSlot->_scoreText->GetText(), "870");
  EXPECT_EQ(Model().GetCups(), 900);  // added at once; only the board waits
  FinishJump();
  // Level with 900: the player goes first.
  EXPECT_EQ(Display()._yourSlot->_rankingText->GetText(), "2");
  EXPECT_EQ(Display()._yourSlot->_scoreText->GetText(), "900");
  // A designed league shows its own name; a generated one "League" and its letters.
  EXPECT_EQ(TextOf("VsGameLeaderboard/Board/Content/LeagueName"), "league.0");
}

// ---- The buttons' timeline -----------------------------------------------------------

struct TimelineCase {
  const char* label;
  VsGameResult result;
  int cups;            // before the battle
  // Also decides where the other buttons must end up and whether the claim may ever become
  // visible.
  bool claimOffered;
  double othersAt;     // seconds after the board stops
};
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.label; }
class ButtonTimeline : public BoardFixture, public ::testing::WithParamInterface<TimelineCase> {};

// Runs the timeline for a fixed six seconds and notes when each group first becomes visible, then
// checks the resting state. The times count from the end of the jump, because FinishJump comes
// before the loop.
TEST_P(ButtonTimeline, ClaimOnlyAfterADrawOrWinThatDidNotPromote) {
  const TimelineCase& c = GetParam();
  Model().SetCups(c.cups);
  Enter(c.result);
  FinishJump();
  engine::CanvasGroup& claim = *screen->_claimButton;
  engine::CanvasGroup& others = *screen->_otherButtons;
  EXPECT_FALSE(TakesClicks(screen->_topButtons));
  // Whether the claim takes clicks is settled as soon as the board stops, about a second before
  // its fade begins to show.
  EXPECT_EQ(TakesClicks(&claim), c.claimOffered);
  // The claim's rect sets out from x 0; when the claim is offered it must come to rest at
  // _claimButtonStart.
  EXPECT_FLOAT_EQ(screen->_claimButtonRect->anchoredPosition.x, 0);
  double claimSeen = -1, othersSeen = -1;
  // 360 frames leave time after the latest start, 4.5 s, for the fades and moves to finish. The
  // loop does not stop early, because the checks below need the final state.
  for (int f = 1; f <= 60 * 6; ++f) {
    Step();
    if (claimSeen < 0 && claim.alpha > 0) claimSeen = f * kFrame;
    if (othersSeen < 0 && others.alpha > 0) othersSeen = f * kFrame;
  }
  EXPECT_NEAR(othersSeen, c.othersAt, 3 * kFrame);
  EXPECT_TRUE(TakesClicks(&others));
  EXPECT_TRUE(TakesClicks(screen->_topButtons));
  // Alone, the other buttons stand centred; beside the claim, where they were built.
  const engine::Vec2 row = screen->_otherButtonsStart + (c.claimOffered ? engine::Vec2{} : screen->kAloneShift);
  EXPECT_EQ(screen->_otherButtonsRect->anchoredPosition, row);
  if (c.claimOffered) {
    EXPECT_NEAR(claimSeen, 1.0, 3 * kFrame);
    EXPECT_FLOAT_EQ(claim.alpha, 1);
    EXPECT_EQ(screen->_claimButtonRect->anchoredPosition, screen->_claimButtonStart);
    // The label carries the cups of the battle itself: +10 for the draw, +30 for the win.
    EXPECT_EQ(screen->_claimValueText->GetText(), "+" + std::to_string(Model().GetCupsForResult(c.result)));
  } else {
    // Still -1, so the claim stayed invisible on all 360 frames.
    EXPECT_LT(claimSeen, 0);
    EXPECT_FALSE(TakesClicks(&claim));
  }
}

// The last case starts at 970, and the 30 cups of the win make 1000, which passes the top entry of
// 995. That promotion takes the claim away and brings the other buttons as early as after a loss.
INSTANTIATE_TEST_SUITE_P(Results, ButtonTimeline,
                         ::testing::Values(TimelineCase{"Lose", VsGameResult::Lose, 100, false, 1.0},
                                           TimelineCase{"Draw", VsGameResult::Draw, 100, true, 4.5},
                                           TimelineCase{"Win", VsGameResult::Win, 100, true, 4.5},
                                           TimelineCase{"WinThatPromotes", VsGameResult::Win, 970, false, 1.0}));

// ---- Claim x3 ------------------------------------------------------------------------

TEST_F(BoardFixture, ClaimAddsTwiceTheCupsOnceWhateverTheAdsAnswer) {
  Model().SetCups(100);
  Enter(VsGameResult::Win);
  FinishJump();
  FinishButtons();
  Tap(Find("VsGameLeaderboard/ClaimButton/Claim3xButton"));
  state->HandleClaim3xButton();  // a second press before the first ad answers
  // Both presses ask for an ad, so the double payment has to be stopped when the answer arrives,
  // not when the button is pressed.
  ASSERT_EQ(pendingAds.size(), 2u);
  AdSucceeds();
  AdSucceeds();
  EXPECT_EQ(Model().GetCups(), 100 + 3 * 30);
  // One entry for two successful ads: the answer that pays nothing is not logged either.
  EXPECT_EQ(adsLogged, std::vector<std::string>{flow::VsGameLeaderboardState::kClaimPlace});
  EXPECT_FALSE(TakesClicks(screen->_claimButton));
  EXPECT_TRUE(Display().IsAnimating());
  FinishJump();
  EXPECT_FLOAT_EQ(screen->_claimButton->alpha, 0);
  EXPECT_EQ(Display()._yourSlot->_scoreText->GetText(), "190");
  state->HandleClaim3xButton();
  // Both earlier requests have been answered by now, so an empty list proves that a press after
  // the payment asks for no new ad.
  EXPECT_TRUE(pendingAds.empty());
}

TEST_F(BoardFixture, FailedAdAddsNothingAndTheClaimStays) {
  Model().SetCups(100);
  Enter(VsGameResult::Draw);
  FinishJump();
  FinishButtons();
  state->HandleClaim3xButton();
  // Drops the request, so its answer never comes. The draw's 110 cups must stand and the claim
  // must remain usable.
  pendingAds.clear();  // never watched
  Step(30);
  EXPECT_EQ(Model().GetCups(), 110);
  EXPECT_TRUE(adsLogged.empty());
  EXPECT_TRUE(TakesClicks(screen->_claimButton));
  EXPECT_FLOAT_EQ(screen->_claimButton->alpha, 1);
  EXPECT_FALSE(Display().IsAnimating());
}

// The request is made on the first visit and answered on the second. The second battle is a loss,
// which adds no cups, so the total stays at 110; a payment for the old draw would have made it
// 130.
TEST_F(BoardFixture, AnAdFromAnEarlierVisitPaysNothing) {
  Model().SetCups(100);
  Enter(VsGameResult::Draw);
  FinishJump();
  FinishButtons();
  state->HandleClaim3xButton();
  state->HandleHomeButton();
  Settle();
  Enter(VsGameResult::Lose);
  AdSucceeds();
  EXPECT_EQ(Model().GetCups(), 110);
}

// The battle alone does not promote, so the claim is offered; its 60 cups then carry the player
// past 995. The second jump must therefore do all that a promotion after a battle does.
TEST_F(BoardFixture, ClaimThatPromotesShowsTheTrophyAndTheButtonsAgain) {
  Model().SetCups(930);
  Enter(VsGameResult::Win);  // 960: second, below 995
  FinishJump();
  FinishButtons();
  ASSERT_EQ(Model().LeagueIndex(), 0);
  state->HandleClaim3xButton();
  AdSucceeds();  // 1020
  FinishJump();
  EXPECT_EQ(Model().LeagueIndex(), 1);
  // The trophy belongs to the league just won, index 0, while the model already stands in league
  // 1.
  EXPECT_EQ(trophiesAsked, std::vector<int>{0});
  EXPECT_TRUE(Up(UILayer::OverPopups, names::kTrophyDetails));
  // The buttons run their timeline a second time, now without the claim, which has been spent.
  EXPECT_TRUE(screen->ButtonsComing());
  FinishButtons();
  EXPECT_TRUE(TakesClicks(screen->_otherButtons));
  EXPECT_FALSE(TakesClicks(screen->_claimButton));
}

// ---- Promotions ----------------------------------------------------------------------

struct PromotionCase {
  const char* label;
  int league;  // before
  // False for a generated league, which is promoted from in the same way but has no trophy to
  // show.
  bool designed;
};
void PrintTo(const PromotionCase& c, std::ostream* os) { *os << c.label; }
class Promotion : public BoardFixture, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(Promotion, TrophyDetailsOnlyForADesignedLeagueThenTheButtons) {
  const PromotionCase& c = GetParam();
  Model().SetLeagueIndex(c.league);
  // The best opponent stands 5 below MaxScore, for example 995 in a league up to 1000. Starting 10
  // below that, the win's 30 cups end 20 above it.
  const int top = Model().GetCurrentLeague().MaxScore - 5;
  Model().SetCups(top - 10);
  Enter(VsGameResult::Win);
  FinishJump();
  EXPECT_EQ(Model().LeagueIndex(), c.league + 1);
  EXPECT_EQ(Model().GetCups(), 0);
  EXPECT_EQ(Up(UILayer::OverPopups, names::kTrophyDetails), c.designed);
  EXPECT_TRUE(Find("VsGameLeaderboard/Board/Promoted").ActiveSelf());
  // The board still names the league that was won, although LeagueIndex has already moved on.
  // Index 2 is the first generated league here, hence the Z.
  EXPECT_EQ(TextOf("VsGameLeaderboard/Board/Content/LeagueName"), c.designed ? "league." + std::to_string(c.league) : "League Z");
  EXPECT_EQ(trophiesAsked, c.designed ? std::vector<int>{c.league} : std::vector<int>{});
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  FinishButtons();
  EXPECT_TRUE(TakesClicks(screen->_otherButtons));
  EXPECT_FALSE(TakesClicks(screen->_claimButton));
}

INSTANTIATE_TEST_SUITE_P(Leagues, Promotion,
                         ::testing::Values(PromotionCase{"FirstDesigned", 0, true},
                                           PromotionCase{"LastDesigned", 1, true},
                                           PromotionCase{"Generated", 2, false}));

// Both menu displays are switched off and on again before each reading, because the test relies on
// them picking up the model when they are enabled.
TEST_F(BoardFixture, MenuRankShowsTheNewLeagueRightAfterAPromotion) {
  engine::GameObject* obj = world.CreateObject("Rank");
  auto& text = obj->AddComponent<engine::Text>("", 30.0f);
  obj->AddComponent<flow::RankingDisplay>();
  engine::GameObject* cupObj = world.CreateObject("Cup");
  cupObj->AddComponent<engine::Image>();
  auto& cup = cupObj->AddComponent<flow::LeagueCupDisplay>();
  Model().SetCups(970);
  obj->SetActive(false);
  obj->SetActive(true);
  // The text is the rank, a dot and the cups: 970 lies between 995 and 900, so second.
  EXPECT_EQ(text.GetText(), "2.970");
  Enter(VsGameResult::Win);
  FinishJump();
  obj->SetActive(false);
  obj->SetActive(true);
  // A fresh player in the next league of ten: last, with no cups.
  EXPECT_EQ(text.GetText(), "10.0");
  cupObj->SetActive(false);
  cupObj->SetActive(true);
  EXPECT_EQ(cup.ShownSprite(), Model().GetLeagueManager().GetCup(1));
}

// ---- Review ----------------------------------------------------------------------------

struct ReviewCase {
  const char* label;
  VsGameResult first, second;
  // Expected both as requests made and as the count kept in the settings.
  int reviews;
};
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.label; }
class Review : public BoardFixture, public ::testing::WithParamInterface<ReviewCase> {};

// Plays two battles in one session. A second win must not ask again, and a loss before the win
// must not use up the request.
TEST_P(Review, AskedOnceOnAWin) {
  const ReviewCase& c = GetParam();
  Model().SetCups(100);
  for (VsGameResult r : {c.first, c.second}) {
    Enter(r);
    FinishJump();
    // Each visit is left and settled before the next Enter, so the second battle starts from a
    // closed leaderboard.
    state->HandleHomeButton();
    Settle();
  }
  EXPECT_EQ(reviews, c.reviews);
  EXPECT_EQ(settings.ReviewsShowed(), c.reviews);
}

INSTANTIATE_TEST_SUITE_P(Results, Review,
                         ::testing::Values(ReviewCase{"TwoWins", VsGameResult::Win, VsGameResult::Win, 1},
                                           ReviewCase{"DrawThenLoss", VsGameResult::Draw, VsGameResult::Lose, 0},
                                           ReviewCase{"LossThenWin", VsGameResult::Lose, VsGameResult::Win, 1}));

// ---- Rows ------------------------------------------------------------------------------

struct SlotCase {
  const char* label;
  int cups;
  const char* nickname;
  const char* shownName;
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.label; }
class Slots : public BoardFixture, public ::testing::WithParamInterface<SlotCase> {};

// A loss adds no cups, so the number in the case is also the final standing. The player's row
// keeps its own background wherever it stands, and its white text wins over the leader's gold.
TEST_P(Slots, GoldForTheLeaderUnlessItIsThePlayer) {
  const SlotCase& c = GetParam();
  settings.SetPlayerNickname(c.nickname);
  Model().SetCups(c.cups);
  Enter(VsGameResult::Lose);
  FinishJump();
  flow::RankingSlot& leader = *Display()._slots[0];
  flow::RankingSlot* you = Display()._yourSlot;
  ASSERT_NE(you, nullptr);
  EXPECT_EQ(you->_nameText->GetText(), c.shownName);
  EXPECT_EQ(you->_bgImage->color, you->_youBg);
  // Compares addresses: both pointers name the same row object when the player is first.
  const bool youLead = &leader == you;
  const engine::Color leaderInk = youLead ? flow::RankingSlot::kWhite : flow::RankingSlot::kGold;
  EXPECT_EQ(leader._rankingText->color, leaderInk);
  EXPECT_EQ(leader._nameText->color, leaderInk);
  for (flow::RankingSlot* s : Display()._slots) {
    if (s == &leader) continue;
    EXPECT_EQ(s->_rankingText->color, flow::RankingSlot::kWhite);
    if (s != you) EXPECT_EQ(s->_bgImage->color, s->_enemyBg);
  }
}

// 996 is one more than the best opponent's 995, the smallest clear lead; 300 leaves the player
// well below.
INSTANTIATE_TEST_SUITE_P(Standings, Slots,
                         ::testing::Values(SlotCase{"BelowTheLeader", 300, "Zed", "Zed"},
                                           SlotCase{"Leading", 996, "Zed", "Zed"},
                                           SlotCase{"NoNicknameYet", 0, "", "YOUR NAME"}));

// ---- Buttons ---------------------------------------------------------------------------

struct ButtonCase {
  const char* label;
  // Starts below VsGameLeaderboard, which the test puts in front.
  const char* path;  // under the screen
  UILayer layer;
  const char* shown;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.label; }
class Buttons : public BoardFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, EachLeadsWhereItSays) {
  const ButtonCase& c = GetParam();
  Model().SetCups(100);
  Enter(VsGameResult::Lose);
  FinishJump();
  FinishButtons();
  Tap(Find(std::string("VsGameLeaderboard/") + c.path));
  Settle();
  EXPECT_TRUE(Up(c.layer, c.shown));
  // Checked for Play as well, whose target opens on another layer and would not replace the
  // leaderboard by itself.
  EXPECT_FALSE(Up(UILayer::Screens, names::kVsGameLeaderboard));
}

INSTANTIATE_TEST_SUITE_P(
    Leaderboard, Buttons,
    ::testing::Values(ButtonCase{"Home", "OtherButtons/leaderboard.menuButton", UILayer::Screens, names::kMenu},
                      ButtonCase{"Shop", "OtherButtons/menu.shopButton", UILayer::Screens, names::kCards},
                      ButtonCase{"Play", "OtherButtons/leaderboard.playButton", UILayer::OverPopups,
                                 names::kVsBattleIntro}));

// The same button is tapped twice: the first tap comes before the buttons are in and must open
// nothing, the second opens the popup while the leaderboard stays up beneath it.
TEST_F(BoardFixture, SettingsOpenOverTheBoardOnceTheButtonsAreIn) {
  Enter(VsGameResult::Lose);
  FinishJump();
  engine::GameObject& settingsButton = Find("VsGameLeaderboard/TopButtons/SettingsButton");
  Tap(settingsButton);
  EXPECT_FALSE(Up(UILayer::Popups, names::kOptions));
  FinishButtons();
  Tap(settingsButton);
  Settle();
  EXPECT_TRUE(Up(UILayer::Popups, names::kOptions));
  EXPECT_TRUE(Up(UILayer::Screens, names::kVsGameLeaderboard));
}

TEST_F(BoardFixture, ShopOpensTheCardsOnlyOnce) {
  Enter(VsGameResult::Lose);
  FinishJump();
  state->HandleShopButton();
  Settle();
  EXPECT_TRUE(Up(UILayer::Screens, names::kCards));
  // The request to show the cards must not stay set on the menu once they are up.
  EXPECT_FALSE(menu->ShowCards);
}

}  // namespace
}  // namespace boardtest
