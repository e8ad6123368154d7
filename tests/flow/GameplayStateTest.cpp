/*
 * Plays single-player deals in a fully wired game and checks what the gameplay state does to the
 * result, the statistics, the stored stocks and the current screen. A test first deals, often from
 * a hand-built board, because the button handlers work on the current deal. It then makes moves or
 * calls handlers directly, lets simulated time pass, and reads the outcome; the keyboard test
 * sends real key events instead. Requested ads stay open until the test ends them, so the state in
 * between can be checked too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "engine/input/InputActions.h"
#include "engine/ui/EventSystem.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "tests/flow/GameplayFixture.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIMasterCanvas.h"

using gameplaytest::Game;
using gameplaytest::NearlyWon;
using rules::model::BoardBuilder;
namespace names = ui::ScreenNames;

// ---------------------------------------------------------------- the end of a game

TEST(SingleplayerFlow, WonGameRegistersOnceThenShowsTheWinState) {
  Game g;
  g.StartWith(NearlyWon());
  // The single move that completes the board; the end is registered at once, before any time
  // passes.
  g.Tap("KC");
  EXPECT_TRUE(g.gameplay->Ended());
  EXPECT_EQ(g.Result().ResultType, flow::GameResultType::Win);
  EXPECT_EQ(g.Stats().GetTotalGames(), 1);
  EXPECT_EQ(g.Stats().GetWins(), 1);
  // Nothing after the win can register a second end or open a popup.
  g.Deal().AllowInput = true;
  g.gameplay->HandlePauseButton();
  g.gameplay->HandleUndoButton();
  g.gameplay->HandleHintButton();
  EXPECT_FALSE(g.Shown(ui::UILayer::Popups, names::kPause));
  // Neither undo nor hint got far enough to ask for an ad.
  EXPECT_EQ(g.ad.requests, 0);
  // Raises the win a second time by hand. The counts at the end must still be one game and one
  // win.
  g.Deal().OnWin.Invoke();
  // The win is already registered, but the state changes only after the presentation time; the
  // extra 0.1 s below steps past that limit.
  EXPECT_EQ(g.Current(), flow::SingleplayerGameplayState::kName);
  g.Seconds(flow::SingleplayerGameplayState::kWinPresentationSeconds + 0.1);
  EXPECT_EQ(g.Current(), flow::SingleplayerWinState::kName);
  EXPECT_EQ(g.Stats().GetTotalGames(), 1);
  EXPECT_EQ(g.Stats().GetWins(), 1);
}

TEST(SingleplayerFlow, NoMovesEndLosesOnceThenShowsTheLoseState) {
  Game g;
  BoardBuilder b;  // black tops on every pile: nothing plays anywhere
  b.Pot(0, {"KS"}).Pot(1, {"KC"}).Pot(2, {"QS"}).Pot(3, {"QC"}).Pot(4, {"JS"}).Pot(5, {"JC"}).Pot(6, {"TS"});
  b.LeftoversUnder(0);
  g.StartWith(b);
  // No move is made in this test, so the check is called directly.
  g.Deal().CheckNoMovesCondition();
  // An assertion that stops the test, since the rest presses a button of this very screen.
  ASSERT_TRUE(g.Shown(ui::UILayer::Screens, names::kNoMoves));
  EXPECT_TRUE(g.gameplay->PauseActive());
  g.screens.noMoves->HandleEndButton();
  // Unlike a win, this end has no presentation to wait for: the state has changed as soon as the
  // handler returns.
  EXPECT_EQ(g.Current(), flow::SingleplayerLoseState::kName);
  EXPECT_EQ(g.Stats().GetTotalGames(), 1);
  EXPECT_EQ(g.Stats().GetWins(), 0);
}

enum class PauseChoice { Restart, Home };
void PrintTo(PauseChoice c, std::ostream* os) { *os << (c == PauseChoice::Restart ? "Restart" : "Home"); }
class PauseExit : public ::testing::TestWithParam<PauseChoice> {};

// Leaving a running deal from the pause counts as a loss whichever way the player leaves: one game
// in total and no win.
TEST_P(PauseExit, RegistersOneLostGameAndLeavesTheDeal) {
  Game g;
  g.StartDeal();
  g.gameplay->HandlePauseButton();
  ASSERT_TRUE(g.Shown(ui::UILayer::Popups, names::kPause));
  const float time = g.Result().Time();
  g.Seconds(5);
  // Exact equality is intended: the clock must not advance by even a fraction during the five
  // seconds.
  EXPECT_EQ(g.Result().Time(), time) << "the clock stands still in the pause";
  // Kept for comparing addresses and never dereferenced, as the restart replaces the deal.
  table::Deal* first = g.gameplay->GetDeal();
  if (GetParam() == PauseChoice::Restart) {
    g.screens.pause->HandleRestartButton();
    EXPECT_EQ(g.Current(), flow::SingleplayerGameplayState::kName);
    EXPECT_NE(g.gameplay->GetDeal(), first);
    g.Seconds(0.5);  // the pending hide of the old deal's screen is cancelled by the new one
    EXPECT_TRUE(g.Shown(ui::UILayer::Gameplay, flow::SingleplayerGameplayViewController::kCanvasName));
    // Counts deals started, here the first and the restarted one, while the statistics below count
    // just the one that ended.
    EXPECT_EQ(g.settings->SingleGames(), 2);
  } else {
    g.screens.pause->HandleHomeButton();
    EXPECT_EQ(g.Current(), flow::MenuState::kName);
    g.Seconds(0.5);
    // No new deal comes to cancel the pending hide on this path, so the table's screen does go
    // away.
    EXPECT_FALSE(g.Shown(ui::UILayer::Gameplay, flow::SingleplayerGameplayViewController::kCanvasName));
  }
  EXPECT_FALSE(g.Shown(ui::UILayer::Popups, names::kPause));
  EXPECT_EQ(g.Stats().GetTotalGames(), 1);
  EXPECT_EQ(g.Stats().GetWins(), 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, PauseExit, ::testing::Values(PauseChoice::Restart, PauseChoice::Home),
                         [](const auto& tp) { return tp.param == PauseChoice::Restart ? "Restart" : "Home"; });

// Resuming has to undo everything the pause did: the pause flag, the board's closed input and the
// stopped clock.
TEST(SingleplayerFlow, BackToGameRestartsTheClock) {
  Game g;
  g.StartDeal();
  g.gameplay->HandlePauseButton();
  g.screens.pause->HandleBackToGameButton();
  EXPECT_FALSE(g.gameplay->PauseActive());
  EXPECT_TRUE(g.Deal().AllowInput);
  const float time = g.Result().Time();
  g.Seconds(1);
  EXPECT_GT(g.Result().Time(), time);
}

TEST(SingleplayerFlow, FailedDealReopensInputAndGoesBackToTheMenu) {
  Game g;
  // Replaces the deal factory with one that fails, which has to be in place before the state is
  // entered.
  g.gameplay->createDeal = [](engine::GameObject&) -> table::Deal* { return nullptr; };
  // Must exist before the push, because the message is logged while the state is being entered.
  engine::LogCapture log;
  g.states->PushState(flow::SingleplayerGameplayState::kName);
  EXPECT_TRUE(log.Contains("Deal is null!"));
  // This input switch is global, not part of the deal. Left closed, it would leave the menu
  // without input as well.
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  // The return to the menu happens within the push itself, with no frame in between.
  EXPECT_EQ(g.Current(), flow::MenuState::kName);
  g.Seconds(1);  // ticks of the menu; nothing of the failed deal runs
  EXPECT_EQ(g.Current(), flow::MenuState::kName);
}

// ---------------------------------------------------------------- clock and time score

TEST(SingleplayerFlow, TimeScoreAppliesPerTenSecondsOfPlayOnlyAndStopsAtZero) {
  Game g;
  g.StartDeal();
  // Each ten seconds of play cost two points: 5 becomes 3, then 1, then 0 because just one point
  // is left, and then stays 0.
  g.Result().SetScore(5);
  g.Seconds(10);
  EXPECT_EQ(g.Result().Score(), 3);
  g.gameplay->HandlePauseButton();
  g.Seconds(30);
  EXPECT_EQ(g.Result().Score(), 3) << "paused time is not charged";
  // The clock agrees with the score: 30 s of pause have added nothing to the 10 s played.
  EXPECT_EQ(g.Result().WholeSeconds(), 10);
  g.screens.pause->HandleBackToGameButton();
  g.Seconds(10);
  EXPECT_EQ(g.Result().Score(), 1);
  g.Seconds(10);
  EXPECT_EQ(g.Result().Score(), 0);
  g.Seconds(10);
  EXPECT_EQ(g.Result().Score(), 0);
  // Four stretches of ten seconds were played; the 30 s in the pause are left out.
  EXPECT_EQ(g.screens.hud->timeText->GetText(), "00:40");
}

TEST(SingleplayerFlow, NextDealChargesItsFirstTimeScoreAtTenSeconds) {
  Game g;
  g.StartDeal();
  g.Seconds(300);
  // Ten-second periods charged so far: 300 / 10 = 30. A new deal must begin this count afresh, or
  // its own early periods would be measured against the old 30.
  EXPECT_EQ(g.gameplay->LastUpdateScoreOnTime(), 30);
  g.gameplay->HandlePauseButton();
  g.screens.pause->HandleRestartButton();
  g.StartDeal();
  g.Result().SetScore(50);
  // Just short of the first period, so nothing is charged yet; the next second passes 10 s and
  // takes 50 down to 48.
  g.Seconds(9.5);
  EXPECT_EQ(g.Result().Score(), 50);
  g.Seconds(1);
  EXPECT_EQ(g.Result().Score(), 48);
}

// ---------------------------------------------------------------- undo and hint stocks

// One move to play: the two of hearts goes home onto its ace (a face-down card keeps
// auto-solve off).
BoardBuilder OneMove() {
  BoardBuilder b;
  // The hearts foundation begins with its ace, so playing the two makes it two cards high and
  // undoing that makes it one. Several tests use this height to see whether a move stands.
  b.AcePot(0, rules::CardColor::Hearts, 1).Pot(0, {"KS", "2H"}).Pot(1, {"KC"}).Pot(2, {"#5C", "9D"});
  return b;
}

enum class Stock { Undo, Hint };
struct AdCase {
  Stock stock;
  bool adWatched;
  // Uses left once the ad has ended: 3 if it was watched, 0 if not.
  int expectedStock;
};
void PrintTo(const AdCase& c, std::ostream* os) {
  *os << (c.stock == Stock::Undo ? "Undo" : "Hint") << (c.adWatched ? "Watched" : "Skipped");
}
class EmptyStock : public ::testing::TestWithParam<AdCase> {};

TEST_P(EmptyStock, AsksForAnAdAndRefillsByThreeOnlyWhenWatched) {
  const AdCase c = GetParam();
  Game g;
  // Both stocks are emptied before dealing, so the new deal begins with nothing left.
  g.settings->SetUndoLeft(0);
  g.settings->SetHintsLeft(0);
  g.StartWith(OneMove());
  // Gives undo something to take back. With an empty history the undo button does nothing and
  // would not ask for an ad.
  g.Tap("2H");
  const int moves = g.Result().Moves();
  const int score = g.Result().Score();
  // Reads the stock under test afresh at each call, so it can be compared before and after the ad.
  auto stock = [&] { return c.stock == Stock::Undo ? g.settings->UndoLeft() : g.settings->HintsLeft(); };
  if (c.stock == Stock::Undo) g.gameplay->HandleUndoButton(); else g.gameplay->HandleHintButton();
  EXPECT_EQ(g.ad.requests, 1);
  EXPECT_EQ(stock(), 0) << "nothing is granted before the ad ends";
  g.Frames(1);
  if (c.adWatched) g.ad.Succeed(); else g.ad.Fail();
  EXPECT_EQ(stock(), c.expectedStock);
  // The press itself spent nothing: no move undone, no hint shown.
  EXPECT_EQ(g.Result().Moves(), moves);
  EXPECT_EQ(g.Result().Score(), score);
  EXPECT_EQ(g.Result().Undo(), 0);
  EXPECT_EQ(g.Result().Hint(), 0);
  // The two of hearts is still on its foundation, so the refill did not also carry out the undo.
  EXPECT_EQ(g.Deal().Board().AcePot(0).Cards.size(), 2u);
  if (c.stock == Stock::Undo) {
    EXPECT_EQ(g.screens.hud->undoButton->ShownCount(), c.expectedStock);
    // Looks at the value the badge is fading towards, so the test need not wait for the fade.
    EXPECT_EQ(g.screens.hud->undoButton->BadgeTarget(), c.adWatched ? 0.0f : 1.0f);
  } else {
    // For hints it is the shown number that is checked, the refilled 3 or the unchanged 0.
    EXPECT_EQ(g.screens.hud->hintButton->ShownCount(), c.expectedStock);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyStock,
                         ::testing::Values(AdCase{Stock::Undo, true, 3}, AdCase{Stock::Undo, false, 0},
                                           AdCase{Stock::Hint, true, 3}, AdCase{Stock::Hint, false, 0}),
                         [](const auto& tp) {
                           return std::string(tp.param.stock == Stock::Undo ? "Undo" : "Hint") +
                                  (tp.param.adWatched ? "Watched" : "Skipped");
                         });

TEST(SingleplayerFlow, UndoSpendsOneCountsOneMoveAndUnlimitedNeverChanges) {
  // One limited stock and one unlimited, each in a game of its own.
  for (int stock : {3, -1}) {
    SCOPED_TRACE(stock);
    Game g;
    g.settings->SetUndoLeft(stock);
    // Both deals share the same screens. A handler left over from the first deal would make the
    // second spend two undos for one press.
    for (int deal = 0; deal < 2; ++deal) {  // the second deal must not count twice
      g.StartWith(OneMove());
      g.Tap("2H");
      const int moves = g.Result().Moves();
      g.gameplay->HandleUndoButton();
      // Gives the undone card time to travel back before the board is inspected.
      g.Seconds(1);
      // An undo does not take its move off the counter but adds one: the move and its undo count
      // as two.
      EXPECT_EQ(g.Result().Moves(), moves + 1);
      EXPECT_EQ(g.Result().Undo(), 1);
      EXPECT_EQ(g.Deal().Board().AcePot(0).Cards.size(), 1u);
      g.gameplay->HandleUndoButton();  // an empty history: nothing, no ad
      EXPECT_EQ(g.Result().Undo(), 1);
      EXPECT_EQ(g.ad.requests, 0);
      g.gameplay->HandlePauseButton();
      g.screens.pause->HandleRestartButton();
    }
    // One undo in each of two deals takes 3 down to 1, as the presses on an empty history are
    // free; -1 stays -1.
    EXPECT_EQ(g.settings->UndoLeft(), stock < 0 ? -1 : 1);
    if (stock < 0) {
      EXPECT_TRUE(g.screens.hud->undoButton->InfinityShown());
    }
  }
}

// ---------------------------------------------------------------- the score of an undone move

struct UndoScoreCase {
  const char* name;
  // Set after dealing, so each case has an exact score to start from.
  int scoreBefore;
  bool fromFoundation;  // a card off a foundation (negative points) or onto one
  int afterMove;
  int afterUndo;
};
void PrintTo(const UndoScoreCase& c, std::ostream* os) { *os << c.name; }
class UndoScore : public ::testing::TestWithParam<UndoScoreCase> {};

// Undo restores what the move really changed, not its nominal value. These differ when the floor
// at zero swallowed part of a penalty.
TEST_P(UndoScore, UndoTakesBackWhatTheMoveGaveAfterTheFloor) {
  const UndoScoreCase c = GetParam();
  Game g;
  BoardBuilder b;
  // Serves both directions: the two of hearts can come down onto the three of spades, and the ace
  // of spades can go home, which turns up the face-down four below it.
  b.AcePot(0, rules::CardColor::Hearts, 2).Pot(0, {"KS", "3S"}).Pot(1, {"KC", "3H"}).Pot(2, {"#4C", "AS"});
  g.StartWith(b);
  g.Result().SetScore(c.scoreBefore);
  if (c.fromFoundation) g.DropOnPot("2H", 0); else g.Tap("AS");
  EXPECT_EQ(g.Result().Score(), c.afterMove);
  g.gameplay->HandleUndoButton();
  g.Seconds(1);
  EXPECT_EQ(g.Result().Score(), c.afterUndo);
}

// Taking a card off a foundation costs 15. From 40 the score goes to 25 and back to 40. From 10 it
// stops at 0, so undo returns 10 and not 15. From 0 nothing was lost and nothing is returned. The
// move home gains 15, including the exposed card, and undo removes all of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoScore,
    ::testing::Values(UndoScoreCase{"FlooredFoundationMoveGivesNothingBack", 0, true, 0, 0},
                      UndoScoreCase{"PartlyFlooredMoveGivesBackWhatItTook", 10, true, 0, 10},
                      UndoScoreCase{"FoundationMoveTakesBackFull", 40, true, 25, 40},
                      UndoScoreCase{"HomeMoveWithExposeTakesBackBoth", 0, false, 15, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- refused during a drag

enum class Press { Undo, Hint, Pause, AutoSolve };
void PrintTo(Press p, std::ostream* os) {
  // Indexed by the enum value, so the names must keep the order in which Press declares them.
  constexpr const char* kNames[] = {"Undo", "Hint", "Pause", "AutoSolve"};
  *os << kNames[static_cast<int>(p)];
}
class DuringDrag : public ::testing::TestWithParam<Press> {};

// During a drag the board's own input flag is still open, so the handlers have to look at the
// dragged card as well.
TEST_P(DuringDrag, PressIsRefusedWhileACardIsDragged) {
  Game g;
  g.StartWith(OneMove());
  // Made before the stocks are emptied, so there is a move to undo and an undo press that got
  // through would show up as an ad request.
  g.Tap("2H");
  g.settings->SetUndoLeft(0);
  g.settings->SetHintsLeft(0);
  // Starts the drag straight on the deal, without pointer events, and leaves it unfinished for the
  // rest of the test.
  g.Deal().RegisterCurrentDragged({&g.Card("KC")}, false);
  ASSERT_TRUE(g.Deal().DragCard);
  ASSERT_TRUE(g.Deal().AllowInput) << "the board's own input is still open during a drag";
  switch (GetParam()) {
    case Press::Undo: g.gameplay->HandleUndoButton(); break;
    case Press::Hint: g.gameplay->HandleHintButton(); break;
    case Press::Pause: g.gameplay->HandlePauseButton(); break;
    case Press::AutoSolve: g.gameplay->HandleAutoSolveButton(); break;
  }
  EXPECT_EQ(g.ad.requests, 0);
  EXPECT_FALSE(g.Shown(ui::UILayer::Popups, names::kPause));
  EXPECT_FALSE(g.gameplay->PauseActive());
  EXPECT_TRUE(g.Deal().AllowInput);
  // The board is unchanged too: no undo took the two back, and auto-solve moved nothing.
  EXPECT_EQ(g.Deal().Board().AcePot(0).Cards.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Presses, DuringDrag,
                         ::testing::Values(Press::Undo, Press::Hint, Press::Pause, Press::AutoSolve),
                         [](const auto& tp) {
                           switch (tp.param) {
                             case Press::Undo: return "Undo";
                             case Press::Hint: return "Hint";
                             case Press::Pause: return "Pause";
                             // Covers AutoSolve and also gives the lambda a return value on every
                             // path.
                             default: return "AutoSolve";
                           }
                         });

// ---------------------------------------------------------------- auto-solve

TEST(SingleplayerFlow, AutoSolveOfferOnceDeclineShowsTheButtonWhichFinishesTheGame) {
  Game g;
  BoardBuilder b;  // every card face up: auto-solve is possible after any move
  // The foundations hold 12 + 13 + 11 + 13 = 49 cards and the piles the other three, which makes a
  // full deck.
  b.AcePot(0, rules::CardColor::Hearts, 12).AcePot(1, rules::CardColor::Diamonds, 13);
  b.AcePot(2, rules::CardColor::Spades, 11).AcePot(3, rules::CardColor::Clubs, 13);
  b.Pot(0, {"KH"}).Pot(1, {"QS"}).Pot(2, {"KS"});
  g.StartWith(b);
  // A legal move that does not win: the queen goes onto the red king, and the offer follows
  // because nothing is face down.
  g.DropOnPot("QS", 0);
  ASSERT_TRUE(g.Shown(ui::UILayer::Screens, names::kAutoSolveOption));
  g.screens.autoSolve->HandleNoButton();
  EXPECT_FALSE(g.gameplay->PauseActive());
  // Declining leaves the choice open: the HUD button stays for the rest of the deal in place of
  // the popup.
  EXPECT_TRUE(g.screens.hud->autosolveButton->Visible());
  // A second move after which auto-solve is still possible, so the offer would come back here if
  // it were not limited to once.
  g.Tap("QS");
  EXPECT_FALSE(g.Shown(ui::UILayer::Screens, names::kAutoSolveOption)) << "offered once per deal";
  g.gameplay->HandleAutoSolveButton();
  EXPECT_FALSE(g.screens.hud->autosolveButton->Visible());
  // Time for the two kings that remain to go home one after the other.
  g.Seconds(3);
  EXPECT_TRUE(g.Deal().Board().IsWon());
  EXPECT_TRUE(g.gameplay->Ended());
  EXPECT_EQ(g.Stats().GetWins(), 1);
}

// ---------------------------------------------------------------- side

TEST(SingleplayerFlow, ChangeSideMirrorsTheBoardAndPersists) {
  Game g;
  g.StartDeal();
  // The view sits on the same object as the HUD, and the positions are read from the live table,
  // not from the settings.
  auto& view = *g.screens.hud->gameObject().GetComponent<flow::SingleplayerGameplayView>();
  const float stockX = view.ExtraCards()->StockPosition().x;
  const float aceX = view.AcePots()[0]->Position().x;
  g.gameplay->HandlePauseButton();
  g.screens.pause->HandleChangeSideButton();
  EXPECT_FALSE(g.dealSettings->RightSide());
  // Board positions are measured from the centre, so mirroring simply changes the sign of x.
  EXPECT_FLOAT_EQ(view.ExtraCards()->StockPosition().x, -stockX);
  EXPECT_FLOAT_EQ(view.AcePots()[0]->Position().x, -aceX);
  // A second settings object loaded from the same store shows that the side was saved and not just
  // changed in memory.
  settings::SingleplayerDealSettings reloaded(g.store);
  reloaded.Load();
  EXPECT_FALSE(reloaded.RightSide());
}

// ---------------------------------------------------------------- pause from the keyboard

// The keys as the application feeds them: into the action map, one step, end of frame.
struct KeyboardGame : Game {
  engine::InputActions actions;
  // Holds a reference to actions, so it has to be declared after it.
  engine::ActionsNavigation source{actions};
  engine::EventSystem* es = nullptr;
  KeyboardGame() {
    // Registers this object's action map in a global, so the destructor must clear it again before
    // the map is destroyed; later tests would otherwise find a dangling pointer.
    engine::InputSystem::Instance().SetActions(&actions);
    es = &world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    es->SetNavigationSource(&source);
  }
  ~KeyboardGame() { engine::InputSystem::Instance().SetActions(nullptr); }
  // A full press and release over two steps. The action map and the event system both get each
  // event, since the pause key is read from one and the popup's focus and cancel are driven by the
  // other.
  void Press(engine::Key key) {
    engine::KeyEvent e;
    e.key = key;
    e.down = true;
    actions.OnKey(e);
    es->OnKey(e);
    world.Step();
    // Ends the frame after the step, so the game sees the key as newly pressed during exactly one
    // step.
    actions.EndFrame();
    e.down = false;
    actions.OnKey(e);
    es->OnKey(e);
    world.Step();
    actions.EndFrame();
  }
  void Wait(double s) {
    // Sixty steps a second; a fraction of a step is dropped by the cast. Each step ends its frame,
    // as in Press.
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      world.Step();
      actions.EndFrame();
    }
  }
};

TEST(SingleplayerFlow, PauseKeyOpensThePauseAndEscapeResumesWithoutReopeningIt) {
  KeyboardGame g;
  g.StartDeal();
  g.Press(engine::Key::P);
  // Lets the popup finish opening and take the focus before the checks.
  g.Wait(1);
  ASSERT_TRUE(g.Shown(ui::UILayer::Popups, names::kPause));
  EXPECT_TRUE(g.gameplay->PauseActive());
  // The popup holds the focus: its first button, the way back to the game.
  ASSERT_NE(g.es->CurrentSelectedGameObject(), nullptr);
  EXPECT_TRUE(g.es->CurrentSelectedGameObject()->IsDescendantOf(&g.screens.pause->gameObject()));

  // Escape is both cancel and pause: it must close the popup and stay closed.
  g.Press(engine::Key::Escape);
  // A full second, in which a pause reopened by the same Escape would become visible.
  g.Wait(1);
  EXPECT_FALSE(g.Shown(ui::UILayer::Popups, names::kPause));
  EXPECT_FALSE(g.gameplay->PauseActive());
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  // Opening and closing the pause must not register an ended game.
  EXPECT_EQ(g.Stats().GetTotalGames(), 0);

  // With no popup to cancel, the same key now works as the pause key and opens it again.
  g.Press(engine::Key::Escape);
  g.Wait(1);
  EXPECT_TRUE(g.Shown(ui::UILayer::Popups, names::kPause));
}

// A stored count at the top of the range stays there instead of wrapping negative.
TEST(GameplayCounters, GamesCountStopsAtTheTopOfTheRange) {
  Game g;
  // Written straight to the store before dealing. Starting a deal normally adds one to this count,
  // and one more here would overflow a signed int.
  g.store.SetInt("SingleGames", std::numeric_limits<int>::max());
  g.StartDeal();
  EXPECT_EQ(g.settings->SingleGames(), std::numeric_limits<int>::max());
}
