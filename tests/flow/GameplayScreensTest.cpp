// The table HUD and the gameplay popups: taps through the real event system reach the
// actions the gameplay state gives them; counters, clock and the timed notice.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/GameplayScreens.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "flow/screens/TwoSidedObject.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "tests/flow/MenuScreenFixture.h"
#include "ui/framework/ComingSoon.h"
#include "ui/framework/ScreenNames.h"

namespace screens_test {
namespace {
namespace names = ui::ScreenNames;
using flow::SingleplayerGameplayViewController;
using ui::UILayer;

// Builds the gameplay screens over an in-memory store, so a test can flip a setting on a screen
// and then read it back from the store. Tests attach their own callbacks to the screens in s and
// look at what was recorded.
class GameplayFixture : public ScreensFixture {
 protected:
  GameplayFixture() : settings(store), deal(store) {
    // The pause links open canvases by these names. The link test later expects statistics and
    // identity to be up, so they are registered before any test taps.
    Blank(UILayer::OverPopups, names::kStatistics);
    Blank(UILayer::OverPopups, names::kHowToPlay);
    Blank(UILayer::ExtraPopups, names::kId);
    s = flow::BuildGameplayScreens(ui, world, {&settings, &deal});
    // The sound hook becomes a counter, which lets a test check that the no-moves sound was asked
    // for exactly once.
    s.noMoves->playNoMovesSound = [this] { ++noMovesSounds; };
  }
  void ShowHud() {
    ui.Show(SingleplayerGameplayViewController::kCanvasName);
    Settle();
  }

  // Must stay declared before settings and deal: members are constructed in declaration order, and
  // both take the store in their constructors.
  engine::MemorySettingsStore store;
  settings::GameSettings settings;
  settings::SingleplayerDealSettings deal;
  flow::GameplayScreens s;
  // Names in the order the actions ran. Nothing clears the list within a test, so a later check
  // also covers the earlier taps.
  std::vector<std::string> calls;
  int noMovesSounds = 0;
  // The name is captured by value because the returned function outlives this call. It also holds
  // the fixture pointer, so it must not be run after the fixture is gone.
  std::function<void()> Record(std::string name) {
    return [this, name] { calls.push_back(name); };
  }
};

// ---- Buttons reach their actions -----------------------------------------------------

struct ButtonCase {
  // Becomes the test's name suffix, so it must be unique in the list and hold only characters that
  // gtest accepts in names.
  const char* label;
  UILayer layer;
  const char* canvas;
  // Relative to the canvas; the test joins the two with a slash before looking the object up.
  const char* button;  // object path
  const char* expect;  // the action recorded ("" for none)
};
// gtest finds this by argument-dependent lookup and prints the label in failures instead of the
// raw bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.label; }

class GameplayButtonTest : public GameplayFixture, public ::testing::WithParamInterface<ButtonCase> {
 protected:
  // Some words are shared, such as "restart" by the pause and no-moves screens and "yes" by two
  // dialogs. That stays unambiguous because each case shows one canvas and taps one button.
  void Wire() {
    s.hud->UndoAction = Record("undo");
    s.hud->HintAction = Record("hint");
    s.hud->AutoSolveAction = Record("autosolve");
    s.hud->PauseAction = Record("pause");
    s.pause->OnBackToGameplay = Record("back");
    s.pause->OnRestart = Record("restart");
    s.pause->OnHome = Record("home");
    s.pause->OnChangeSide = Record("side");
    s.noMoves->OnBackToGameplay = Record("continue");
    s.noMoves->OnEnd = Record("end");
    s.noMoves->OnRestart = Record("restart");
    s.autoSolve->YesEvent = Record("yes");
    s.autoSolve->NoEvent = Record("no");
    // The No answer of this dialog gets no recorder, and its case expects an empty list.
    s.areYouSure->OnYes = Record("yes");
  }
};

TEST_P(GameplayButtonTest, TapRunsItsActionOnce) {
  const ButtonCase& p = GetParam();
  Wire();
  // Done in every case, though just the HudFinish case taps this button. It fades in and ignores
  // taps until the fade is over, hence the extra steps below.
  s.hud->autosolveButton->Show();
  ui.ShowOn(p.layer, p.canvas, ui::ShowCanvasMode::SingleSync);
  Settle();
  Step(20);  // the finish button's fade
  Tap(Find(std::string(p.canvas) + "/" + p.button));
  Settle();
  // The whole list is compared, so an action that runs twice, or a second action set off by the
  // same tap, fails as well as a missing one.
  std::vector<std::string> expected;
  // Tests the first character: an empty expectation leaves the expected list empty, meaning that
  // the tap must record nothing.
  if (*p.expect) expected.push_back(p.expect);
  EXPECT_EQ(calls, expected);
}

// Two rows expect nothing recorded: the music switch changes a setting by itself, and the No
// button of the confirmation just hides its dialog.
INSTANTIATE_TEST_SUITE_P(
    Screens, GameplayButtonTest,
    ::testing::Values(
        ButtonCase{"HudUndo", UILayer::Gameplay, SingleplayerGameplayViewController::kCanvasName, "game.undoButton", "undo"},
        ButtonCase{"HudHint", UILayer::Gameplay, SingleplayerGameplayViewController::kCanvasName, "game.hintButton", "hint"},
        ButtonCase{"HudFinish", UILayer::Gameplay, SingleplayerGameplayViewController::kCanvasName, "AutosolveButton",
                   "autosolve"},
        ButtonCase{"HudPause", UILayer::Gameplay, SingleplayerGameplayViewController::kCanvasName, "PauseButton", "pause"},
        ButtonCase{"PauseResume", UILayer::Popups, names::kPause, "pause.resumeButton", "back"},
        ButtonCase{"PauseRestart", UILayer::Popups, names::kPause, "pause.restartButton", "restart"},
        ButtonCase{"PauseHome", UILayer::Popups, names::kPause, "pause.homeButton", "home"},
        ButtonCase{"PauseSide", UILayer::Popups, names::kPause, "pause.sideButton", "side"},
        ButtonCase{"PauseMusicRunsNoAction", UILayer::Popups, names::kPause, "options.musicButton", ""},
        ButtonCase{"NoMovesContinue", UILayer::Screens, names::kNoMoves, "nomoves.continueButton", "continue"},
        ButtonCase{"NoMovesEnd", UILayer::Screens, names::kNoMoves, "nomoves.endButton", "end"},
        ButtonCase{"NoMovesRestart", UILayer::Screens, names::kNoMoves, "nomoves.restartButton", "restart"},
        ButtonCase{"AutoSolveYes", UILayer::Screens, names::kAutoSolveOption, "autosolve.yesButton", "yes"},
        ButtonCase{"AutoSolveNo", UILayer::Screens, names::kAutoSolveOption, "autosolve.noButton", "no"},
        ButtonCase{"AreYouSureYes", UILayer::OverPopups, names::kAreYouSure, "areyousure.yesButton", "yes"},
        ButtonCase{"AreYouSureNoHidesOnly", UILayer::OverPopups, names::kAreYouSure, "areyousure.noButton", ""}),
    [](const auto& tp) { return std::string(tp.param.label); });

// Takes the finish button through hidden, fading in, ready and hidden again; it may accept a tap
// in the ready phase alone.
TEST_F(GameplayFixture, HiddenFinishButtonTakesNoTap) {
  s.hud->AutoSolveAction = Record("autosolve");
  ShowHud();
  s.hud->SetAutosolveButtonEnable(false);
  Tap(Find("AutosolveButton"));
  EXPECT_TRUE(calls.empty());
  s.hud->SetAutosolveButtonEnable(true);
  Tap(Find("AutosolveButton"));  // mid-fade: not interactive until the fade ends
  EXPECT_TRUE(calls.empty());
  Step(20);
  Tap(Find("AutosolveButton"));
  // One entry after three taps proves that the first two were dropped, not queued until the button
  // became ready.
  EXPECT_EQ(calls, std::vector<std::string>{"autosolve"});
  s.hud->SetAutosolveButtonEnable(false);
  // Read with no step in between: switching the button off takes effect at once, while switching
  // it on needs the fade.
  EXPECT_FALSE(s.hud->autosolveButton->Visible());
}

TEST_F(GameplayFixture, PauseSwitchesFlipAndStoreTheSettingsAndShowTheirState) {
  // Stands in for the gameplay state. The side button changes nothing but through this callback,
  // whereas the music and sound switches write to the settings themselves.
  s.pause->OnChangeSide = [this] { deal.SwitchSide(); };
  ui.ShowPopup(names::kPause);
  Settle();
  // The label tells whether music plays, while the setting tells whether it is muted, so the two
  // are opposites: muted false reads ON, muted true reads OFF.
  EXPECT_EQ(TextOf("Pause/options.musicButton/State"), "ON");
  Tap(Find("Pause/options.musicButton"));
  EXPECT_TRUE(settings.MuteMusic());
  // Read from the store and not from the settings object, to show that the tap also saved the
  // value.
  EXPECT_EQ(store.GetInt("MusicMuteKey", 0), 1);
  EXPECT_EQ(TextOf("Pause/options.musicButton/State"), "OFF");
  Tap(Find("Pause/options.soundButton"));
  EXPECT_TRUE(settings.MuteSfx());
  EXPECT_EQ(TextOf("Pause/options.soundButton/State"), "OFF");
  EXPECT_EQ(TextOf("Pause/pause.sideButton/State"), "Right");
  Tap(Find("Pause/pause.sideButton"));
  EXPECT_FALSE(deal.RightSide());
  // The label has to be read again after the callback has switched the side; refreshed before it,
  // it would still say Right.
  EXPECT_EQ(TextOf("Pause/pause.sideButton/State"), "Left");
}

TEST_F(GameplayFixture, PauseLinksOpenTheirPopupsOverThePause) {
  int idInits = 0;
  // Counts how often the identity screen is prepared; opening it from the pause must do so once.
  s.pause->initIdScreen = [&] { ++idInits; };
  ui.ShowPopup(names::kPause);
  Settle();
  Tap(Find("Pause/options.statisticsButton"));
  Settle();
  EXPECT_TRUE(Up(UILayer::OverPopups, names::kStatistics));
  // "Your profile" opens the identity screen over the pause, set up as from the settings.
  ui.HideOverPopups();
  // Lets the statistics popup finish leaving before the next link on the pause below is tapped.
  Settle();
  engine::GameObject& profile = Find("Pause/options.profileButton");
  // The profile link must carry no coming-soon marker, since it leads to a real screen.
  EXPECT_EQ(ui::ComingSoonOf(profile), nullptr);
  Tap(profile);
  Settle();
  EXPECT_TRUE(Up(UILayer::ExtraPopups, names::kId));
  EXPECT_EQ(idInits, 1);
  // The identity screen opens on a higher layer and leaves the pause up, so the player returns to
  // it afterwards.
  EXPECT_TRUE(Up(UILayer::Popups, names::kPause));
}

TEST_F(GameplayFixture, ResumeClosesThePauseBeforeTheGameGoesOn) {
  // Starts as true so that the test also fails when the callback never runs.
  bool pauseUpWhenResumed = true;
  // Samples the popup at the moment of the callback. A check after the tap could not tell whether
  // the pause closed before or after the game was told to go on.
  s.pause->OnBackToGameplay = [&] { pauseUpWhenResumed = ui.Layer(UILayer::Popups)->Find(names::kPause)->IsUp(); };
  ui.ShowPopup(names::kPause);
  Settle();
  Tap(Find("Pause/pause.resumeButton"));
  Settle();
  EXPECT_FALSE(pauseUpWhenResumed);
  EXPECT_FALSE(Up(UILayer::Popups, names::kPause));
}

// ---- Advertisement badges and the versus restart -------------------------------------

TEST_F(GameplayFixture, RestartBadgesShowOnlyOutsideSinglePlayer) {
  // True means single player. The pause goes from true to false and the no-moves screen from false
  // to true, so Init is seen both to show a badge and to take one away again.
  s.pause->Init(true);
  EXPECT_EQ(s.pause->restartAdBadge->alpha, 0);
  s.pause->Init(false);
  EXPECT_EQ(s.pause->restartAdBadge->alpha, 1);
  s.noMoves->Init(false);
  EXPECT_EQ(s.noMoves->restartAdBadge->alpha, 1);
  s.noMoves->Init(true);
  EXPECT_EQ(s.noMoves->restartAdBadge->alpha, 0);
}

struct AdRestartCase {
  const char* label;
  bool singleplayer;
  bool adSucceeds;
  // Expected totals once the ad has ended: ads requested, restarts run and watched ads logged.
  int adsAsked, restarts, logged;
};
void PrintTo(const AdRestartCase& c, std::ostream* os) { *os << c.label; }

class NoMovesRestartTest : public GameplayFixture, public ::testing::WithParamInterface<AdRestartCase> {};

TEST_P(NoMovesRestartTest, VersusRestartWaitsForAWatchedAd) {
  const AdRestartCase& p = GetParam();
  int asked = 0, restarts = 0, logged = 0;
  // Keeps the success callback so that the test decides when the ad ends, and can look at the
  // state while it is still playing.
  std::function<void()> pending;
  s.noMoves->showRewarded = [&](std::function<void()> onSuccess) {
    ++asked;
    pending = std::move(onSuccess);
  };
  s.noMoves->OnRestart = [&] { ++restarts; };
  s.noMoves->logWatchedAd = [&] { ++logged; };
  // The mode is set before the screen is shown and tapped, because the restart button behaves
  // differently in the two modes.
  s.noMoves->Init(p.singleplayer);
  ui.ShowScreen(names::kNoMoves);
  Settle();
  EXPECT_EQ(noMovesSounds, 1);
  Tap(Find("NoMoves/nomoves.restartButton"));
  // Checked before the ad has a result: single player has restarted once already, versus not at
  // all.
  EXPECT_EQ(restarts, 0 + (p.singleplayer ? 1 : 0)) << "nothing restarts while the ad plays";
  // An ad that was not watched is modelled by never calling back. In single player no ad is
  // requested, so pending stays empty and must not be called.
  if (p.adSucceeds && pending) pending();
  EXPECT_EQ(asked, p.adsAsked);
  EXPECT_EQ(restarts, p.restarts);
  EXPECT_EQ(logged, p.logged);
}

// Single restarts at once with counts 0, 1, 0. VersusWatched asks for one ad, then restarts and
// logs once. VersusNotWatched asks for one and stops there.
INSTANTIATE_TEST_SUITE_P(Modes, NoMovesRestartTest,
                         ::testing::Values(AdRestartCase{"Single", true, false, 0, 1, 0},
                                           AdRestartCase{"VersusWatched", false, true, 1, 1, 1},
                                           AdRestartCase{"VersusNotWatched", false, false, 1, 0, 0}),
                         [](const auto& tp) { return std::string(tp.param.label); });

// ---- Counters ------------------------------------------------------------------------

struct CounterCase {
  const char* label;
  bool canUse;
  // Uses left; -1 stands for unlimited and 0 for an empty stock.
  int count;
  bool infinity;
  bool badge;
  // Applies to the undo button alone, as the hint button stays pressable in every row.
  bool undoInteractable;
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.label; }

class CounterButtonTest : public GameplayFixture, public ::testing::WithParamInterface<CounterCase> {};

// Feeds the same input to both counters, then checks what they share in the loop and where they
// differ after it.
TEST_P(CounterButtonTest, ShowsCountOrInfinityAndTheBadgeAtZero) {
  const CounterCase& p = GetParam();
  ShowHud();
  s.hud->undoButton->SetEnable(p.canUse, p.count);
  s.hud->hintButton->SetEnable(p.canUse, p.count);
  Step(20);  // the badge fade
  // The casts give both pointers one common type, which the braced list needs in order to be
  // deduced.
  for (flow::CounterButton* b : {static_cast<flow::CounterButton*>(s.hud->undoButton),
                                 static_cast<flow::CounterButton*>(s.hud->hintButton)}) {
    EXPECT_EQ(b->InfinityShown(), p.infinity);
    EXPECT_EQ(b->infinityMark->ActiveInHierarchy(), p.infinity);
    // The number and the infinity mark exclude each other: exactly one of them is active.
    EXPECT_EQ(b->countText->gameObject().ActiveInHierarchy(), !p.infinity);
    if (!p.infinity) {
      EXPECT_EQ(b->countText->GetText(), std::to_string(p.count));
    }
    EXPECT_FLOAT_EQ(b->adBadge->alpha, p.badge ? 1.0f : 0.0f);
  }
  // Undo is off when there is nothing to undo, except at zero, where the press must still get
  // through to offer an ad.
  EXPECT_EQ(s.hud->undoButton->button->Interactable(), p.undoInteractable);
  EXPECT_TRUE(s.hud->hintButton->button->Interactable()) << "the hint button is never disabled";
}

// In ZeroOffersTheAd, canUse is false and the count 0, yet the badge shows and undo stays
// pressable. With canUse false and a count of 3, the badge is gone and undo is disabled.
INSTANTIATE_TEST_SUITE_P(Stocks, CounterButtonTest,
                         ::testing::Values(CounterCase{"Unlimited", true, -1, true, false, true},
                                           CounterCase{"UnlimitedNothingToUndo", false, -1, true, false, false},
                                           CounterCase{"ZeroOffersTheAd", false, 0, false, true, true},
                                           CounterCase{"Some", true, 3, false, false, true},
                                           CounterCase{"SomeNothingToUndo", false, 3, false, false, false}),
                         [](const auto& tp) { return std::string(tp.param.label); });

TEST_F(GameplayFixture, AnUndoAtZeroStillReachesTheActionSoTheAdCanBeOffered) {
  s.hud->UndoAction = Record("undo");
  ShowHud();
  // The same "cannot undo" flag is used for both taps. With 0 left the tap reaches the action,
  // with 2 left it does not, so one call is recorded in all.
  s.hud->undoButton->SetEnable(false, 0);
  Tap(Find("game.undoButton"));
  s.hud->undoButton->SetEnable(false, 2);
  Tap(Find("game.undoButton"));
  EXPECT_EQ(calls, std::vector<std::string>{"undo"});
}

// ---- Clock and score -----------------------------------------------------------------

struct ClockCase {
  int seconds;
  const char* shown;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class ClockTest : public ::testing::TestWithParam<ClockCase> {};

// Minutes run on past an hour instead of rolling over: 4500 s is 75:00, and 6039 s is 100 x 60 +
// 39, shown as 100:39. Negative time is shown as zero.
TEST_P(ClockTest, Formats) {
  EXPECT_EQ(SingleplayerGameplayViewController::FormatTime(GetParam().seconds), GetParam().shown);
}

// A minus sign is not allowed in a gtest name, so -5 becomes "s0neg", which also keeps it apart
// from the "s0" of zero.
INSTANTIATE_TEST_SUITE_P(Times, ClockTest,
                         ::testing::Values(ClockCase{0, "00:00"}, ClockCase{9, "00:09"}, ClockCase{59, "00:59"},
                                           ClockCase{60, "01:00"}, ClockCase{61, "01:01"}, ClockCase{600, "10:00"},
                                           ClockCase{4500, "75:00"}, ClockCase{6039, "100:39"},
                                           ClockCase{-5, "00:00"}),
                         [](const auto& tp) { return "s" + std::to_string(std::max(0, tp.param.seconds)) +
                                                     (tp.param.seconds < 0 ? "neg" : ""); });

TEST_F(GameplayFixture, ScoreCountsFromTheShownNumberAndANewCountReplacesTheOld) {
  ShowHud();
  s.hud->SetScore(100);
  s.hud->AnimScore(200);
  Step(8);  // half of 0.25 s
  // Somewhere between 100 and 200, whatever the easing; the next count has to begin at this
  // number.
  const int mid = s.hud->ShownScore();
  EXPECT_GT(mid, 100);
  EXPECT_LT(mid, 200);
  s.hud->AnimScore(50);  // from where it stands, not from 200
  Step(1);
  // Equal is allowed, since a single step may move the count by less than one whole point.
  EXPECT_LE(s.hud->ShownScore(), mid);
  Step(20);
  EXPECT_EQ(s.hud->ShownScore(), 50);
  s.hud->AnimScore(80);
  // Called while the count to 80 is still running. The 20 steps after it give a leftover animation
  // time to overwrite the zero, which would show in the text.
  s.hud->ResetHud();
  Step(20);
  EXPECT_EQ(TextOf("Stat_game.score/Value"), "0") << "a new deal stops the running count";
  EXPECT_EQ(TextOf("Stat_game.time/Value"), "00:00");
  EXPECT_EQ(TextOf("Stat_game.moves/Value"), "0");
}

TEST_F(GameplayFixture, InvokeHideHidesLaterAndANewDealCancelsIt) {
  ShowHud();
  ui::UICanvas* hud = s.hud->Canvas();
  // At 60 steps a second, 0.3 s is 18 steps: still up after 10, on its way out after 25, and
  // inactive once settled.
  s.hud->InvokeHide(0.3f);
  Step(10);
  EXPECT_TRUE(hud->IsUp());
  Step(15);
  Settle();
  EXPECT_FALSE(hud->gameObject().ActiveSelf());

  ShowHud();
  s.hud->InvokeHide(0.3f);
  Step(5);
  s.hud->ResetHud();  // restart: the same table stays
  // Runs far beyond the 18 steps of the delay, so a hide that had survived the reset would have
  // happened by now.
  Step(40);
  Settle();
  EXPECT_TRUE(hud->IsUp());
}

TEST_F(GameplayFixture, LeftHandedTableMirrorsTheToolsAndPause) {
  ShowHud();
  // Positions are compared with the canvas width, so the test does not depend on a fixed screen
  // size.
  const float w = world.CanvasSize().x;
  auto x = [&](const char* path) { return Find(path).WorldPosition().x; };
  EXPECT_LT(x("Tools/Column"), w / 2);
  EXPECT_LT(x("PauseSlot"), w / 2);
  int reactions = 0;
  // Counts the side setups the tools column reports; the two PrepareForSide calls below must give
  // two.
  Find("Tools/Column").GetComponent<flow::TwoSidedObject>()->OnSetup.Add([&] { ++reactions; });
  s.hud->PrepareForSide(false);
  EXPECT_GT(x("Tools/Column"), w / 2);
  EXPECT_GT(x("PauseSlot"), w / 2);
  // The column keeps its distance from the edge and changes the edge: 105 from the left for the
  // right side, the width minus 105 for the other.
  EXPECT_NEAR(x("Tools/Column"), w - 105, 1);
  s.hud->PrepareForSide(true);
  EXPECT_NEAR(x("Tools/Column"), 105, 1);
  EXPECT_EQ(reactions, 2);
}

// ---- The failure notice --------------------------------------------------------------

TEST_F(GameplayFixture, SomethingWentWrongFadesRisesAndClosesItself) {
  ui.ShowExtraPopup(names::kSomethingWentWrong);
  Step(1);
  auto* c = s.somethingWentWrong;
  EXPECT_TRUE(Up(UILayer::ExtraPopups, names::kSomethingWentWrong));
  Step(18);  // 0.3 s
  // About 0.3 s in, both fades are complete, the background at half opacity and the text at full,
  // while the text is still on its way up.
  EXPECT_NEAR(c->background->alpha, 0.5f, 0.01f);
  EXPECT_NEAR(c->textGroup->alpha, 1.0f, 0.01f);
  const float y = c->text->rect().anchoredPosition.y;
  EXPECT_GT(y, 0);
  EXPECT_LT(y, 100);
  // Brings the total to 64 steps, about 1.07 s: the text has reached 100 and the notice is still
  // up.
  Step(45);  // the rise ends at 1 s
  EXPECT_NEAR(c->text->rect().anchoredPosition.y, 100, 0.5f);
  EXPECT_TRUE(Up(UILayer::ExtraPopups, names::kSomethingWentWrong));
  // No button is tapped and no hide is called, so the notice has to close by its own timing.
  Step(25);  // the fade out
  Settle();
  EXPECT_FALSE(Up(UILayer::ExtraPopups, names::kSomethingWentWrong));
  // Shown again, it starts over from its first pose.
  ui.ShowExtraPopup(names::kSomethingWentWrong);
  Step(1);
  // One step into the second showing. Had the end pose been kept, the text would still stand at
  // 100.
  EXPECT_LT(c->text->rect().anchoredPosition.y, 10);
  EXPECT_LT(c->background->alpha, 0.2f);
}

}  // namespace
}  // namespace screens_test
