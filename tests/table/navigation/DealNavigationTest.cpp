/*
 * Drives a card table through key presses, pointer events and direct calls, and checks where
 * focus, selection and cards end up. Most tests load one fixed layout, focus a named card, act,
 * wait for the board to settle and then read the result. The focus is the highlighted card, while
 * the selection is the navigation handle the event system holds. They normally agree but part
 * during a keyboard drag, when the focus stays with the origin pile and the selection walks over
 * the targets. Return picks up and drops, Escape cancels, M moves automatically and N turns the
 * stock.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/table/navigation/NavFixture.h"

namespace navtest {
namespace {

using rules::CardColor;

// Piles 0-6 left to right, the foundations in a column on the left, the stock on the right.
BoardBuilder Position() {
  // Each list runs from the bottom card to the top one, and "#" marks a face-down card. The cards
  // are picked so that each kind of move exists: 6D fits on 7C, the run 8S-7D fits on 9H, AH can
  // open a foundation and 3S continues the 2S on foundation 1. 7H has nowhere to go. Changing one
  // card can alter the outcome of several case tables below.
  BoardBuilder b;
  b.Pot(0, {"#9C", "6D"})
      .Pot(1, {"#8C", "7C"})
      .Pot(2, {"7H"})
      .Pot(3, {"#5S", "AH"})
      .Pot(4, {"#4S", "8S", "7D"})
      .Pot(5, {"9H"})
      .Pot(6, {"#3C", "TD"})
      .AcePot(1, CardColor::Spades, 2)
      .Waste({"2C"})
      .Current("3S");
  return b;
}

// Reads the frame object's own active flag, so the answer does not depend on whether its parents
// are active.
bool Highlighted(const CardDisplay* c) { return c->HighLight()->gameObject().ActiveSelf(); }

TEST(DealNavigationFocus, AfterTheDealTheFocusIsOnTheFirstPilesFaceUpCard) {
  NavScene s;
  s.DealAndSettle();
  CardDisplay* first = s.view.pots[0]->Last();
  EXPECT_EQ(s.Focused(), first);
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*first));
  EXPECT_TRUE(Highlighted(first));
  // Only cards that can be played are reachable by the arrows. Pile, foundation and stock handles
  // stay off until a keyboard drag needs them as targets.
  for (CardDisplay* c : s.deal->Cards()) EXPECT_EQ(DealObjectNav::Of(*c).IsEnabled(), c->Interactive()) << c->ToString();
  for (int p = 0; p < 7; ++p) EXPECT_FALSE(s.PotNav(p).IsEnabled());
  for (int a = 0; a < 4; ++a) EXPECT_FALSE(s.AceNav(a).IsEnabled());
  EXPECT_FALSE(s.ExtraNav().IsEnabled());
}

TEST(DealNavigationFocus, ArrowsMoveTheFocusAndItsFrame) {
  NavScene s;
  s.Load(Position(), "6D");
  s.Press(Key::Right);
  EXPECT_EQ(s.Focused(), s.Card("7C"));
  EXPECT_TRUE(Highlighted(s.Card("7C")));
  EXPECT_FALSE(Highlighted(s.Card("6D")));
}

struct MoveCase {
  // Becomes part of the googletest name, so it must be unique within the suite and free of spaces
  // and punctuation.
  std::string name;
  const char* from;
  std::vector<Key> keys;
  const char* to;
};
// googletest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }


class SpatialNavigation : public testing::TestWithParam<MoveCase> {};

TEST_P(SpatialNavigation, ReachesTheCardInThatDirection) {
  const MoveCase& c = GetParam();
  NavScene s;
  s.Load(Position(), c.from);
  for (Key k : c.keys) s.Press(k);
  // Stops here if the focus was lost, since the next line dereferences it.
  ASSERT_NE(s.Focused(), nullptr);
  // Compares texts and not pointers, so a failure names both cards.
  EXPECT_EQ(s.Focused()->ToString(), s.Card(c.to)->ToString());
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*s.Card(c.to)));
}

INSTANTIATE_TEST_SUITE_P(
    Board, SpatialNavigation,
    testing::Values(MoveCase{"RightToTheNextPile", "6D", {Key::Right}, "7C"},
                    MoveCase{"DownARun", "8S", {Key::Down}, "7D"},
                    MoveCase{"UpARun", "7D", {Key::Up}, "8S"},
                    MoveCase{"LeftOfTheTableauToTheFoundations", "6D", {Key::Left}, "2S"},
                    MoveCase{"RightOfTheTableauToTheWaste", "TD", {Key::Right}, "3S"},
                    MoveCase{"BackFromTheWaste", "3S", {Key::Left}, "TD"},
                    MoveCase{"AcrossFaceDownCardsToTheNextFaceUpOne", "7C", {Key::Left}, "6D"}),
    [](const testing::TestParamInfo<MoveCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- keyboard drop

enum class Outcome { OnPot, OnAcePot, BackWithShake, BackNoShake };

struct DropCase {
  std::string name;
  const char* card;
  std::vector<Key> carry;  // pressed between pick up and drop
  Outcome outcome;
  // A pile index for OnPot and a foundation index for OnAcePot; the two Back outcomes do not read
  // it.
  int target = -1;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }


class KeyboardDrop : public testing::TestWithParam<DropCase> {};

// Picks a card up, carries it, drops it, and then checks both where it went and that nothing of
// the drag is left behind. A drop that left input closed or a target handle enabled would pass the
// position check but fail the later ones.
TEST_P(KeyboardDrop, EndsWithTheBoardAndTheWholeInputWorking) {
  const DropCase& c = GetParam();
  NavScene s;
  s.Load(Position(), c.card);
  // This is -1 for a card that is not on a pile. For 3S and 2S a refused drop is therefore checked
  // as -1 again, meaning that they did not land on a pile.
  const int origin = s.PotOf(c.card);
  s.Press(Key::Return);
  ASSERT_TRUE(s.nav->IsKeyboardDragging());
  for (Key k : c.carry) s.Press(k);
  s.Press(Key::Return);
  bool shook = false;
  for (int i = 0; i < 120; ++i) {
    // A shake is over before the board is calm, so it has to be sampled frame by frame. Sampling
    // before stepping also catches one that the drop itself has just started.
    shook = shook || s.Card(c.card)->Shaking();
    s.Frame();
  }
  s.Calm();
  switch (c.outcome) {
    case Outcome::OnPot: EXPECT_EQ(s.PotOf(c.card), c.target); break;
    case Outcome::OnAcePot: EXPECT_EQ(s.AcePotOf(c.card), c.target); break;
    case Outcome::BackWithShake:
    case Outcome::BackNoShake:
      EXPECT_EQ(s.PotOf(c.card), origin);
      EXPECT_EQ(s.Card(c.card)->gameObject().WorldPosition(), s.Card(c.card)->BeforeDragScreenPosition());
      break;
  }
  EXPECT_EQ(shook, c.outcome == Outcome::BackWithShake);
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  EXPECT_FALSE(s.deal->DragCard);
  EXPECT_FALSE(s.nav->IsKeyboardDragging());
  // Targets opened for the drag must all be closed again, or the arrows would keep stopping on
  // piles.
  for (int p = 0; p < 7; ++p) EXPECT_FALSE(s.PotNav(p).IsEnabled());
  for (int a = 0; a < 4; ++a) EXPECT_FALSE(s.AceNav(a).IsEnabled());
  // The next keyboard action is heard: a new pick-up starts.
  ASSERT_NE(s.Focused(), nullptr);
  EXPECT_TRUE(s.Focused()->Interactive());
  s.Press(Key::Return);
  EXPECT_TRUE(s.nav->IsKeyboardDragging());
}

// Each arrow moves the carried cards one target on. 6D starts on pile 0, so one Right offers it to
// the black 7C and two offer it to the red 7H, which refuses. AH starts on pile 3: three Lefts
// reach pile 0 and the fourth reaches foundation 0. 3S passes piles 6 and 5 and is refused by 7D
// on pile 4. 2S would need a red three, and no pile ends in one. Dropping on the origin pile is
// not a refusal, so it gives no shake.
INSTANTIATE_TEST_SUITE_P(
    Board, KeyboardDrop,
    testing::Values(DropCase{"AcceptedOnThePileToTheRight", "6D", {Key::Right}, Outcome::OnPot, 1},
                    DropCase{"RefusedByAPileOfTheSameColour", "6D", {Key::Right, Key::Right}, Outcome::BackWithShake},
                    DropCase{"LeftOnItsOwnPile", "6D", {}, Outcome::BackNoShake},
                    DropCase{"CarriedAwayAndBackToItsOwnPile", "6D", {Key::Right, Key::Left}, Outcome::BackNoShake},
                    DropCase{"AnAceOnAnEmptyFoundation", "AH", {Key::Left, Key::Left, Key::Left, Key::Left},
                             Outcome::OnAcePot, 0},
                    DropCase{"ARunOnAnAcceptingPile", "8S", {Key::Right}, Outcome::OnPot, 5},
                    DropCase{"TheWasteCardOnAPile", "3S", {Key::Left, Key::Left, Key::Left}, Outcome::BackWithShake},
                    DropCase{"AFoundationTopBackOnAPile", "2S", {Key::Right, Key::Right, Key::Right},
                             Outcome::BackWithShake}),
    [](const testing::TestParamInfo<DropCase>& i) { return i.param.name; });

TEST(KeyboardDrag, CarriedCardsFollowTheSelectionOverThePiles) {
  NavScene s;
  s.Load(Position(), "8S");
  s.Press(Key::Return);
  // While dragging, `CurrentSelect` holds the card that was picked up and `CurrentHighlighted` the
  // pile it came from. The event system's selection is a third value, the target being hovered.
  EXPECT_EQ(s.nav->CurrentSelect, &DealObjectNav::Of(*s.Card("8S")));
  EXPECT_EQ(s.nav->CurrentHighlighted, &s.PotNav(4));  // the origin keeps the focus
  EXPECT_TRUE(Highlighted(s.Card("8S")));
  EXPECT_TRUE(Highlighted(s.Card("7D")));
  for (int step = 5; step <= 6; ++step) {
    s.Press(Key::Right);
    EXPECT_EQ(s.Selected(), &s.PotNav(step));
    // The cards glide after the selection, so they get time to arrive and are then compared with a
    // small tolerance.
    s.Frame(30);
    const table::Pot& pot = *s.view.pots[static_cast<std::size_t>(step)];
    // Slots count from 0, so the pile's card count is the index of the first free one. Pile 5
    // holds only 9H, so 8S is expected at slot 1.
    const Vec2 slot = s.nav->GetCardTransformPosition(pot, pot.Count());
    EXPECT_NEAR(s.Card("8S")->gameObject().WorldPosition().x, slot.x, 0.01f);
    EXPECT_NEAR(s.Card("8S")->gameObject().WorldPosition().y, slot.y, 0.01f);
    // The run keeps its spacing in board units, whatever the board's scale on screen.
    EXPECT_NEAR(s.Card("7D")->gameObject().WorldPosition().y, slot.y - 50 * s.view.layout.scale, 0.01f);
    // Carried cards are drawn a tenth larger than those at rest.
    EXPECT_NEAR(s.Card("8S")->rect().localScale.x, 1.1f, 1e-4f);
  }
  EXPECT_EQ(s.nav->CurrentHighlighted, &s.PotNav(4));
}

struct TargetsCase {
  std::string name;
  const char* card;
  bool pots, acePots, extra;
  // Overrides `acePots` for that one index. With 2S, foundations 0, 2 and 3 must be off while
  // foundation 1 is on but not interactable.
  int ownAcePot = -1;  // enabled but not interactable
};
void PrintTo(const TargetsCase& c, std::ostream* os) { *os << c.name; }


class KeyboardDragTargets : public testing::TestWithParam<TargetsCase> {};

// Looks only at the moment after the pick-up: which handles are open depends on the card's origin
// and on how many cards are carried.
TEST_P(KeyboardDragTargets, AreEnabledByWhereTheCardsComeFrom) {
  const TargetsCase& c = GetParam();
  NavScene s;
  s.Load(Position(), c.card);
  s.Press(Key::Return);
  ASSERT_TRUE(s.nav->IsKeyboardDragging());
  for (int p = 0; p < 7; ++p) EXPECT_EQ(s.PotNav(p).IsEnabled(), c.pots) << p;
  for (int a = 0; a < 4; ++a) {
    if (a == c.ownAcePot) {
      EXPECT_TRUE(s.AceNav(a).IsEnabled());
      EXPECT_FALSE(s.AceNav(a).Interactable());
    } else {
      EXPECT_EQ(s.AceNav(a).IsEnabled(), c.acePots) << a;
    }
  }
  EXPECT_EQ(s.ExtraNav().IsEnabled(), c.extra);
  // With every card handle off, the arrows step from target to target and cannot stop on a card in
  // between.
  for (CardDisplay* card : s.deal->Cards()) EXPECT_FALSE(DealObjectNav::Of(*card).IsEnabled()) << card->ToString();
}

// A foundation takes one card at a time, so the run 8S-7D opens the piles only. The stock's handle
// opens just for the waste card, whose own place is there.
INSTANTIATE_TEST_SUITE_P(Board, KeyboardDragTargets,
                         testing::Values(TargetsCase{"OneCardFromAPile", "6D", true, true, false},
                                         TargetsCase{"ARunOfTwoFromAPile", "8S", true, false, false},
                                         TargetsCase{"TheWasteCard", "3S", true, true, true},
                                         TargetsCase{"AFoundationTop", "2S", true, false, false, 1}),
                         [](const testing::TestParamInfo<TargetsCase>& i) { return i.param.name; });

TEST(KeyboardDrag, CancelSendsTheCardsBackAndGivesTheFocusBack) {
  NavScene s;
  s.Load(Position(), "8S");
  // Taken before the pick-up, because the carried card's position changes from then on.
  const Vec2 home = s.Card("8S")->gameObject().WorldPosition();
  s.Press(Key::Return);
  s.Press(Key::Right);
  // Gives the run time to leave its pile, so that Escape has to bring it back from somewhere else.
  s.Frame(20);
  s.Press(Key::Escape);
  EXPECT_FALSE(s.nav->IsKeyboardDragging());
  s.Calm();
  EXPECT_EQ(s.Card("8S")->gameObject().WorldPosition(), home);
  // The second card of the run must come home too, not just the one that was picked up.
  EXPECT_EQ(s.PotOf("7D"), 4);
  EXPECT_EQ(s.Focused(), s.Card("8S"));
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*s.Card("8S")));
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  EXPECT_FALSE(s.PotNav(5).IsEnabled());
  EXPECT_TRUE(s.deal->GetDraggedCardsSet().Empty());
}

TEST(KeyboardDrag, AutoMoveDuringADragSendsTheCardHomeAndEndsTheDrag) {
  NavScene s;
  s.Load(Position(), "AH");
  s.Press(Key::Return);
  // Puts the selection over another pile first. The automatic move must ignore that hovered pile
  // and take AH to its foundation.
  s.Press(Key::Right);
  s.Press(Key::M);
  EXPECT_FALSE(s.nav->IsKeyboardDragging());
  s.Calm();
  EXPECT_EQ(s.AcePotOf("AH"), 0);
  EXPECT_FALSE(s.deal->DragCard);
  EXPECT_EQ(s.Focused(), s.Card("5S"));  // uncovered by the move
}

TEST(KeyboardDrag, AutoMoveWithNoTargetLeavesTheDragGoing) {
  NavScene s;
  s.Load(Position(), "7H");
  s.Press(Key::Return);
  // 7H needs a black eight or a heart foundation built up to six. The only black eight in play,
  // 8S, is covered by 7D, so the key finds no target and must leave the drag untouched.
  s.Press(Key::M);
  EXPECT_TRUE(s.nav->IsKeyboardDragging());
  EXPECT_TRUE(s.deal->DragCard);
  s.Press(Key::Escape);
  s.Calm();
  EXPECT_EQ(s.PotOf("7H"), 2);
}

// ---------------------------------------------------------------- automatic move and stock

struct AutoMoveCase {
  std::string name;
  const char* card;
  int acePot, pot;  // where it lands (-1: not there)
  // The card expected to hold the focus once the board is calm: the one uncovered by the move, or
  // the same card if nothing moved.
  const char* focusAfter;
};
void PrintTo(const AutoMoveCase& c, std::ostream* os) { *os << c.name; }


class KeyboardAutoMove : public testing::TestWithParam<AutoMoveCase> {};

TEST_P(KeyboardAutoMove, MovesTheFocusedCardAndChoosesTheNextFocus) {
  const AutoMoveCase& c = GetParam();
  NavScene s;
  s.Load(Position(), c.card);
  s.Press(Key::M);
  s.Calm();
  // Both places are checked in every case. A lookup gives -1 when the card is not there, so a card
  // in the wrong kind of place fails one of the two lines.
  EXPECT_EQ(s.AcePotOf(c.card), c.acePot);
  EXPECT_EQ(s.PotOf(c.card), c.pot);
  ASSERT_NE(s.Focused(), nullptr);
  EXPECT_EQ(s.Focused()->ToString(), s.Card(c.focusAfter)->ToString());
  EXPECT_TRUE(Highlighted(s.Card(c.focusAfter)));
}

// Moving 8S takes 7D along to pile 5, which leaves 4S as the last card of pile 4 and gives it the
// focus. 3S goes on the 2S of foundation 1, so the waste shows 2C next. 7H has no target and keeps
// both its pile and the focus.
INSTANTIATE_TEST_SUITE_P(
    Board, KeyboardAutoMove,
    testing::Values(AutoMoveCase{"AceHomeUncoversTheCardUnderIt", "AH", 0, -1, "5S"},
                    AutoMoveCase{"RunToAPileUncoversTheCardUnderIt", "8S", -1, 5, "4S"},
                    AutoMoveCase{"WasteCardHomeFocusesTheNextWasteCard", "3S", 1, -1, "2C"},
                    AutoMoveCase{"NoTargetShakesAndKeepsTheFocus", "7H", -1, 2, "7H"}),
    [](const testing::TestParamInfo<AutoMoveCase>& i) { return i.param.name; });

TEST(KeyboardStock, NextCardTurnsTheStockAndFocusesTheTurnedCard) {
  NavScene s;
  s.DealAndSettle();
  // No stock card is turned after a deal, so the card found after the key press must come from
  // that press.
  ASSERT_EQ(s.view.extra->CurrentCard(), nullptr);
  s.Press(Key::N);
  s.Calm();
  CardDisplay* turned = s.view.extra->CurrentCard();
  ASSERT_NE(turned, nullptr);
  EXPECT_FALSE(turned->Hidden());
  EXPECT_EQ(s.Focused(), turned);
  s.Press(Key::N);
  s.Calm();
  EXPECT_NE(s.view.extra->CurrentCard(), turned);
  EXPECT_EQ(s.Focused(), s.view.extra->CurrentCard());
}

// ---------------------------------------------------------------- guards

struct GuardCase {
  std::string name;
  // Runs after the layout is loaded with the focus on AH, a card that could otherwise be picked up
  // or sent home. It changes just the condition under test.
  std::function<void(NavScene&)> arrange;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }


class KeyboardGuards : public testing::TestWithParam<GuardCase> {};

TEST_P(KeyboardGuards, RefusePickUpAndAutomaticMove) {
  NavScene s;
  s.Load(Position(), "AH");
  GetParam().arrange(s);
  // The two cases with a drag in progress start with this flag already true, so the test asks that
  // it is unchanged and not that it is false.
  const bool dragBefore = s.deal->DragCard;
  // Called directly and not through a key, so the refusal has to come from the navigation method
  // itself and not from the input handling before it.
  s.nav->BeginDragCardSet();
  EXPECT_FALSE(s.nav->IsKeyboardDragging());
  EXPECT_EQ(s.deal->DragCard, dragBefore);
  s.nav->AutoMoveCurrentHighlight();
  EXPECT_EQ(s.PotOf("AH"), 3);
  EXPECT_EQ(s.PotOf("9C"), 0);
  EXPECT_EQ(s.AcePotOf("3S"), -1);
  // An empty history covers the whole board, including moves of cards not named above.
  EXPECT_EQ(s.deal->Board().History().Moves().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Board, KeyboardGuards,
    testing::Values(GuardCase{"NoFocus", [](NavScene& s) { s.nav->SetCurrentHighlight(nullptr); }},
                    GuardCase{"FaceDown", [](NavScene& s) { s.FocusOn("9C"); }},
                    GuardCase{"NotInteractive", [](NavScene& s) { s.FocusOn("2C"); }},
                    GuardCase{"Moving",
                              [](NavScene& s) {
                                // The animated move is still under way when the commands come,
                                // because no frame is stepped in between.
                                CardDisplay* c = s.Card("AH");
                                c->MoveTo(c->Position() + Vec2{0, 5}, nullptr, true);
                              }},
                    GuardCase{"Shaking", [](NavScene& s) { s.Card("AH")->Shake(nullptr); }},
                    GuardCase{"BoardInputClosed", [](NavScene& s) { s.deal->AllowInput = false; }},
                    GuardCase{"PointerDragInProgress",
                              [](NavScene& s) {
                                // Starts a real pointer drag on 7H: a press on its visible part,
                                // then a move of 40 units. The focus then goes to AH, so the other
                                // card's drag is the only reason left to refuse.
                                const Vec2 at = s.GripOf(s.Card("7H"));
                                s.Pointer(engine::PointerEvent::Type::Down, at);
                                s.Pointer(engine::PointerEvent::Type::Move, at + Vec2{0, -40});
                                ASSERT_TRUE(s.deal->DragCard);
                                s.FocusOn("AH");
                              }},
                    GuardCase{"KeyboardDragInProgress",
                              [](NavScene& s) {
                                s.FocusOn("7H");
                                s.nav->BeginDragCardSet();
                                ASSERT_TRUE(s.nav->IsKeyboardDragging());
                                s.nav->CurrentHighlighted = &DealObjectNav::Of(*s.Card("AH"));
                                s.nav->CurrentSelect = nullptr;  // as if a second pick-up came in
                              }}),
    [](const testing::TestParamInfo<GuardCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- pause and switch

TEST(DealNavigationPause, PauseDisablesTheHandlesAndUnpauseSelectsTheFocusAgain) {
  NavScene s;
  s.DealAndSettle();
  CardDisplay* focus = s.Focused();
  ASSERT_NE(focus, nullptr);
  s.deal->OnPause.Invoke();
  s.Frame();
  for (CardDisplay* c : s.deal->Cards()) EXPECT_FALSE(DealObjectNav::Of(*c).IsEnabled()) << c->ToString();
  // Pausing drops the selection but not the focus, which is what lets the unpause find the same
  // card again.
  EXPECT_EQ(s.Selected(), nullptr);
  // Return has no selected card to act on while paused, so it must not start a drag.
  s.Press(Key::Return);
  EXPECT_FALSE(s.nav->IsKeyboardDragging());
  s.deal->OnUnpause.Invoke();
  s.Frame();
  EXPECT_EQ(s.Focused(), focus);
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*focus));
  EXPECT_TRUE(Highlighted(focus));
  for (CardDisplay* c : s.deal->Cards()) EXPECT_EQ(DealObjectNav::Of(*c).IsEnabled(), c->Interactive());
}

TEST(DealNavigationSwitch, DisabledNavigationLeavesTheSelectionAndTheBoardAlone) {
  NavScene s;
  s.Load(Position(), "AH");
  engine::GameObject* other = s.world.CreateObject("Other");
  other->AddComponent<engine::Button>();
  // With navigation off, neither the keys nor direct calls may act. The selection is given to an
  // unrelated button first, so that any interference shows as a change.
  s.nav->SetNavigationEnabled(false);
  s.es->SetSelectedGameObject(other);
  s.Press(Key::Return);
  s.Press(Key::M);
  s.nav->BeginDragCardSet();
  s.nav->AutoMoveCurrentHighlight();
  s.nav->SetCurrentHighlight(&DealObjectNav::Of(*s.Card("7H")));
  EXPECT_EQ(s.es->CurrentSelectedGameObject(), other);
  EXPECT_FALSE(s.deal->DragCard);
  EXPECT_EQ(s.PotOf("AH"), 3);
  for (CardDisplay* c : s.deal->Cards()) EXPECT_FALSE(DealObjectNav::Of(*c).IsEnabled());
}

TEST(DealNavigationSwitch, APointerPressLetsTheSelectionGoAndTheNextKeyBringsItBack) {
  NavScene s;
  s.Load(Position(), "6D");
  s.Tap(s.Vec2Off());
  EXPECT_EQ(s.Selected(), nullptr);
  // The first key after the pointer press only restores the selection. It stays on 6D, where a
  // normal Right would have gone on to 7C.
  s.Press(Key::Right);
  EXPECT_EQ(s.Selected(), &DealObjectNav::Of(*s.Card("6D")));
}

}  // namespace
}  // namespace navtest
