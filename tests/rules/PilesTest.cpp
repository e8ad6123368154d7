#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestUtil.h"
#include "rules/model/Scoring.h"

namespace {

using namespace rulestest;

TEST(AcePot, EmptyTakesOnlyAnAceThenOnlyThatSuitUpward) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"2C"}).Pot(1, {"AC"}).Pot(2, {"AS"}).Pot(3, {"3C"}).Build(b));
  EXPECT_FALSE(b.CanAdoptCard(0, Id(b, "2C")));
  EXPECT_TRUE(b.CanAdoptCard(0, Id(b, "AS")));
  ASSERT_EQ(b.TryConnectOnAcePot(Id(b, "AC"), 0), DropResult::Accepted);
  EXPECT_TRUE(b.AcePot(0).Prepared);
  EXPECT_EQ(b.AcePot(0).Color, CardColor::Clubs);
  EXPECT_FALSE(b.CanAdoptCard(0, Id(b, "AS")));
  EXPECT_FALSE(b.CanAdoptCard(0, Id(b, "3C")));
  EXPECT_TRUE(b.CanAdoptCard(0, Id(b, "2C")));
  EXPECT_BOARD_OK(b);
}

TEST(AcePot, EmptiedFoundationForgetsItsSuit) {
  Board b;
  ASSERT_TRUE(BoardBuilder().AcePot(0, CardColor::Hearts, 1).Pot(0, {"2S"}).Pot(1, {"AD"}).Build(b));
  // The Ace of hearts cannot go onto the 2 of spades; take it down by a drop on an
  // empty foundation instead, then the first foundation is free for any Ace.
  ASSERT_EQ(b.TryConnectOnAcePot(Id(b, "AH"), 2), DropResult::Accepted);
  EXPECT_FALSE(b.AcePot(0).Prepared);
  EXPECT_TRUE(b.CanAdoptCard(0, Id(b, "AD")));
  EXPECT_BOARD_OK(b);
}

TEST(AcePotManager, GetAcePotPrefersTheSuitThenTheFirstEmpty) {
  Board b;
  ASSERT_TRUE(BoardBuilder().AcePot(2, CardColor::Hearts, 1).Pot(0, {"2H"}).Pot(1, {"AS"}).Build(b));
  int a;
  ASSERT_TRUE(b.CanCardGoToAcePots(Id(b, "2H"), a));
  EXPECT_EQ(a, 2);
  ASSERT_TRUE(b.CanCardGoToAcePots(Id(b, "AS"), a));
  EXPECT_EQ(a, 0);
}

TEST(AcePotManager, AllFullOnlyWithFiftyTwoCards) {
  Board b;
  ASSERT_TRUE(BoardBuilder()
                  .AcePot(0, CardColor::Hearts, 13)
                  .AcePot(1, CardColor::Diamonds, 13)
                  .AcePot(2, CardColor::Spades, 13)
                  .AcePot(3, CardColor::Clubs, 12)
                  .Pot(0, {"KC"})
                  .Build(b));
  EXPECT_FALSE(b.AreAllPotsFull());
  EventCounter ev(b);
  EXPECT_EQ(b.FindMove(Id(b, "KC")), TapResult::MovedToAcePot);
  EXPECT_TRUE(b.AreAllPotsFull());
  EXPECT_EQ(ev["Win"], 1);
  EXPECT_BOARD_OK(b);
}

struct DropCase {
  const char* name;
  const char* card;
  bool toAcePot;
  int target;
  DropResult expected;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Pile 0: #4C 6D (a red 6 over a face-down card); pile 1: 7H; pile 2: 7C;
// pile 3 empty; pile 4: #2C KS; pile 5: QD JC TH; pile 6: AH. Foundation 1 holds A-2 of spades.
void Layout(BoardBuilder& bb) {
  bb.Pot(0, {"#4C", "6D"})
      .Pot(1, {"7H"})
      .Pot(2, {"7C"})
      .Pot(4, {"#2C", "KS"})
      .Pot(5, {"QD", "JC", "TH"})
      .Pot(6, {"AH"})
      .Pot(3, {})
      .AcePot(1, CardColor::Spades, 2)
      .Current("3S");
}

class DropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTest, DropDecidesByTheRules) {
  Board b;
  BoardBuilder bb;
  Layout(bb);
  ASSERT_TRUE(bb.Build(b));
  const auto& c = GetParam();
  auto before = Snapshot::Take(b);
  DropResult r = c.toAcePot ? b.TryConnectOnAcePot(Id(b, c.card), c.target) : b.TryConnectOnPot(Id(b, c.card), c.target);
  EXPECT_EQ(r, c.expected);
  EXPECT_EQ(Snapshot::Take(b) == before, r != DropResult::Accepted);
  EXPECT_BOARD_OK(b);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropTest,
    ::testing::Values(DropCase{"Red6OnRed7Shakes", "6D", false, 1, DropResult::RefusedWithShake},
                      DropCase{"Red6OnBlack7Moves", "6D", false, 2, DropResult::Accepted},
                      DropCase{"KingOnEmptyPile", "KS", false, 3, DropResult::Accepted},
                      DropCase{"QueenRunOnEmptyPileShakes", "QD", false, 3, DropResult::RefusedWithShake},
                      DropCase{"RunOnFoundationNoShake", "JC", true, 0, DropResult::RefusedNoShake},
                      DropCase{"AceOnAnyEmptyFoundation", "AH", true, 3, DropResult::Accepted},
                      DropCase{"AceOnOtherSuitFoundationShakes", "AH", true, 1, DropResult::RefusedWithShake},
                      DropCase{"WasteCardOnItsSuit", "3S", true, 1, DropResult::Accepted},
                      DropCase{"BackOntoOwnPileShakes", "TH", false, 5, DropResult::RefusedWithShake},
                      DropCase{"FaceDownCardCannotBeDragged", "4C", false, 1, DropResult::RefusedNoShake},
                      DropCase{"FoundationTopDownOnRed", "2S", false, 6, DropResult::RefusedWithShake},
                      DropCase{"BuriedFoundationCardCannotMove", "AS", true, 0, DropResult::RefusedNoShake}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Moves, DropThatUncoversTurnsTheCardAndScoresOnce) {
  Board b;
  BoardBuilder bb;
  Layout(bb);
  ASSERT_TRUE(bb.Build(b));
  EventCounter ev(b);
  ASSERT_EQ(b.TryConnectOnPot(Id(b, "6D"), 2), DropResult::Accepted);
  EXPECT_FALSE(b.IsHidden(Id(b, "4C")));
  EXPECT_TRUE(b.IsInteractive(Id(b, "4C")));
  EXPECT_EQ(ev["Expose"], 1);
  EXPECT_EQ(ev["MoveCards"], 1);
  ASSERT_TRUE(b.Undo());
  EXPECT_TRUE(b.IsHidden(Id(b, "4C")));
  EXPECT_EQ(ev["UnExpose"], 1);
  EXPECT_EQ(b.PotCards(0).back(), Id(b, "6D"));
  EXPECT_BOARD_OK(b);
}

struct TargetCase {
  const char* name;
  const char* card;
  int expectedPot;  // -1: none
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// Piles 1 and 4 end in a red 6; pile 3 is empty; pile 0 has a King at its bottom.
class TargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTest, AutomaticPileTarget) {
  Board b;
  ASSERT_TRUE(BoardBuilder()
                  .Pot(0, {"KH"})
                  .Pot(1, {"6H"})
                  .Pot(2, {"#9C", "KC"})
                  .Pot(4, {"6D"})
                  .Pot(5, {"#3H", "5S"})
                  .Pot(6, {"#2H", "6S"})
                  .Pot(3, {})
                  .Current("5C")
                  .Build(b));
  int pot = -1;
  bool found = b.CanCardGoToOtherPot(Id(b, GetParam().card), pot);
  EXPECT_EQ(found, GetParam().expectedPot >= 0);
  EXPECT_EQ(pot, GetParam().expectedPot);
}

INSTANTIATE_TEST_SUITE_P(Table, TargetTest,
                         ::testing::Values(TargetCase{"BlackFiveGoesToTheRightmostRedSix", "5S", 4},
                                           TargetCase{"WasteCardToo", "5C", 4},
                                           TargetCase{"KingAtBottomStillGetsFirstEmptyPile", "KH", 3},
                                           TargetCase{"KingOnFaceDownCard", "KC", 3},
                                           TargetCase{"NothingTakesABlackSix", "6S", -1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Moves, TapPrefersTheFoundationAndMovesWholeRuns) {
  Board b;
  ASSERT_TRUE(BoardBuilder()
                  .AcePot(0, CardColor::Clubs, 4)
                  .Pot(0, {"#KD", "5C"})
                  .Pot(1, {"6H"})
                  .Pot(2, {"#2D", "8D", "7S", "6D"})
                  .Pot(3, {"9C"})
                  .Pot(4, {"JS"})
                  .Build(b));
  EXPECT_EQ(b.FindMove(Id(b, "5C")), TapResult::MovedToAcePot);  // fits 6H too
  EXPECT_EQ(b.FindMove(Id(b, "8D")), TapResult::MovedToPot);       // the run 8D 7S 6D onto 9C
  EXPECT_EQ(b.PotCards(3).size(), 4u);
  EXPECT_FALSE(b.IsHidden(Id(b, "2D")));
  EXPECT_EQ(b.FindMove(Id(b, "JS")), TapResult::NoMove);
  EXPECT_EQ(b.FindMove(Id(b, "5C")), TapResult::OnAcePot);
  EXPECT_EQ(b.FindMove(Id(b, "KD")), TapResult::MovedToPot);  // the uncovered King to the first empty pile
  EXPECT_EQ(b.PlaceOf(Id(b, "KD")), (Place{Area::Pot, 5}));
  EXPECT_BOARD_OK(b);
}

TEST(Moves, FoundationTopStaysPlayableAfterEveryAddAndRemove) {
  Board b;
  ASSERT_TRUE(BoardBuilder().AcePot(0, CardColor::Hearts, 2).Pot(0, {"3H"}).Pot(1, {"4S"}).Build(b));
  const CardId two = Id(b, "2H"), three = Id(b, "3H"), ace = Id(b, "AH");
  ASSERT_EQ(b.FindMove(three), TapResult::MovedToAcePot);
  EXPECT_TRUE(b.IsInteractive(three));
  EXPECT_FALSE(b.IsInteractive(two));  // a buried foundation card can never be picked up
  ASSERT_EQ(b.TryConnectOnPot(three, 1), DropResult::Accepted);
  EXPECT_TRUE(b.IsInteractive(two));  // the new top can be taken back down
  ASSERT_TRUE(b.Undo());
  EXPECT_TRUE(b.IsInteractive(three));
  EXPECT_FALSE(b.IsInteractive(two));
  EXPECT_FALSE(b.IsInteractive(ace));
  EXPECT_BOARD_OK(b);
}

TEST(Moves, AceMovesBetweenEmptyFoundationsWithoutEvents) {
  Board b;
  ASSERT_TRUE(BoardBuilder().AcePot(0, CardColor::Spades, 1).Pot(0, {"9D"}).Build(b));
  EventCounter ev(b);
  ASSERT_EQ(b.TryConnectOnAcePot(Id(b, "AS"), 3), DropResult::Accepted);
  EXPECT_EQ(b.History().Moves().back().Kind, MoveKind::AcePotToAcePot);
  EXPECT_EQ(ev["MovePotToAcePot"] + ev["MoveExtraToAcePot"] + ev["MoveAcePotToPot"], 0);
  EXPECT_EQ(ev["MoveCards"], 1);
  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(b.AcePot(0).Cards.size(), 1u);
  EXPECT_FALSE(b.AcePot(3).Prepared);
  EXPECT_BOARD_OK(b);
}

TEST(Moves, SpecialCardsNeverFitAnywhere) {
  Board b;
  // A special card's filler is the Ace of hearts: it must not reach an empty
  // foundation or the black 2.
  ASSERT_TRUE(BoardBuilder().Pot(0, {"2S"}).Stock({"*G20"}).Build(b));
  const CardId special = b.Cards().front();
  ASSERT_TRUE(b.Data(special).IsSpecial());
  int target;
  EXPECT_FALSE(b.CanCardGoToAcePots(special, target));
  EXPECT_FALSE(b.CanCardGoToOtherPot(special, target));
  EXPECT_FALSE(b.CanAdoptCard(0, special));
  EXPECT_FALSE(b.IsInteractive(special));
}

// A move that uncovers a special card: the card is found at once and is the move's
// uncovered card, so it earns the uncover (event and points) whether or not a card
// lies under it; the undo hides again only the ordinary card that came up.
struct SpecialUncoverCase {
  const char* name;
  const char* cameUp;   // a face-down ordinary card under the special card, or null
  const char* special;  // face down under the moved card
  const char* moved;    // the top card, moved away
  bool toFoundation;    // to foundation 0, else onto pile 1 (the 6 of clubs)
};
void PrintTo(const SpecialUncoverCase& c, std::ostream* os) { *os << c.name; }

class SpecialUncover : public ::testing::TestWithParam<SpecialUncoverCase> {};

TEST_P(SpecialUncover, EarnsTheUncoverAndItsUndoHidesOnlyTheCardThatCameUp) {
  const SpecialUncoverCase& c = GetParam();
  Board b;
  BoardBuilder layout;
  if (c.cameUp) {
    layout.Pot(0, {std::string("#") + c.cameUp, c.special, c.moved});
  } else {
    layout.Pot(0, {c.special, c.moved});
  }
  ASSERT_TRUE(layout.Pot(1, {"6C"}).Build(b));
  const CardId special = c.cameUp ? b.PotCards(0)[1] : b.PotCards(0)[0];
  ASSERT_TRUE(b.Data(special).IsSpecial());
  const CardId cameUp = c.cameUp ? Id(b, c.cameUp) : NoCard;
  RunningScore score;
  score.Attach(b);
  EventCounter ev(b);
  int foundEvents = 0;
  b.OnSpecialCardFound.Add([&](CardId id) { foundEvents += id == special; });

  const DropResult r = c.toFoundation ? b.TryConnectOnAcePot(Id(b, c.moved), 0) : b.TryConnectOnPot(Id(b, c.moved), 1);
  ASSERT_EQ(r, DropResult::Accepted);
  EXPECT_EQ(foundEvents, 1);
  EXPECT_EQ(b.PlaceOf(special).Kind, Area::Found);
  EXPECT_FALSE(b.IsInteractive(special));
  const MoveData& m = b.History().Moves().back();
  EXPECT_EQ(m.ExposedCard, special);
  EXPECT_EQ(m.TurnedCard, cameUp);
  EXPECT_EQ(ev["Expose"], 1);
  const int moveOnly = c.toFoundation ? score.Points().ScoreForMovePotToAcePot : 0;
  EXPECT_EQ(score.Value(), moveOnly + score.Points().ScoreForExposeCard);
  if (cameUp != NoCard) {
    EXPECT_FALSE(b.IsHidden(cameUp));
  }
  EXPECT_BOARD_OK(b);

  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(ev["UnExpose"], 1);
  EXPECT_EQ(score.Value(), 0);
  std::vector<CardId> restored;
  if (cameUp != NoCard) restored.push_back(cameUp);
  restored.push_back(Id(b, c.moved));
  EXPECT_EQ(b.PotCards(0), restored);
  if (cameUp != NoCard) {
    EXPECT_TRUE(b.IsHidden(cameUp));
  }
  // The found card stays found: it is no longer on the board.
  EXPECT_TRUE(b.Data(special).SpecialCardData()->Found);
  EXPECT_EQ(b.PlaceOf(special).Kind, Area::Found);
  EXPECT_BOARD_OK(b);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SpecialUncover,
    ::testing::Values(SpecialUncoverCase{"OverAFaceDownCard", "9H", "#*U1", "5D", false},
                      SpecialUncoverCase{"LastFaceDownCard", nullptr, "#*G20", "5D", false},
                      SpecialUncoverCase{"LastFaceDownCardUnderAnAce", nullptr, "#*H1", "AS", true},
                      SpecialUncoverCase{"OverAFaceDownCardUnderAnAce", "9H", "#*H1", "AS", true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Moves, UndoCannotMakeAFaceDownCardInteractive) {
  // Move B, then move A uncovering Y, a refused tap in between, undo both: Y must be
  // face down and not interactive, whatever was interactive when the tap began.
  Board b;
  ASSERT_TRUE(BoardBuilder()
                  .Pot(0, {"#9S", "4H"})
                  .Pot(1, {"5C"})
                  .Pot(2, {"#8S", "3C"})
                  .Pot(3, {"QH"})
                  .Build(b));
  ASSERT_EQ(b.TryConnectOnPot(Id(b, "3C"), 0), DropResult::Accepted);  // uncovers 8S
  ASSERT_EQ(b.TryConnectOnPot(Id(b, "4H"), 1), DropResult::Accepted);  // the run 4H 3C, uncovers 9S
  EXPECT_EQ(b.FindMove(Id(b, "QH")), TapResult::NoMove);
  ASSERT_TRUE(b.Undo());
  ASSERT_TRUE(b.Undo());
  EXPECT_TRUE(b.IsHidden(Id(b, "9S")));
  EXPECT_FALSE(b.IsInteractive(Id(b, "9S")));
  EXPECT_FALSE(b.IsInteractive(Id(b, "8S")));
  EXPECT_BOARD_OK(b);
}

TEST(Moves, UndoOfAKingToAnEmptyPileRestoresBothPiles) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"#2H", "KS", "QD"}).Pot(1, {}).Build(b));
  auto before = Snapshot::Take(b);
  ASSERT_EQ(b.FindMove(Id(b, "KS")), TapResult::MovedToPot);
  EXPECT_EQ(b.PotCards(1).size(), 2u);
  ASSERT_TRUE(b.Undo());
  EXPECT_TRUE(Snapshot::Take(b) == before);
  EXPECT_TRUE(b.PotCards(1).empty());
}

TEST(Moves, UndoRightAfterTheDealDoesNothing) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"KS"}).Build(b));
  EXPECT_FALSE(b.Undo());
}

bool AllFaceUpHeartsLeft(Board& b) {
  return BoardBuilder(DrawMode::Triple)
      .AcePot(1, CardColor::Diamonds, 13)
      .AcePot(2, CardColor::Spades, 13)
      .AcePot(3, CardColor::Clubs, 13)
      .Pot(0, {"2H"}).Pot(1, {"8H"}).Pot(2, {"9H"}).Pot(3, {"TH"}).Pot(4, {"JH"}).Pot(5, {"QH"}).Pot(6, {"KH"})
      .Stock({"AH", "3H", "4H", "5H", "6H", "7H"})
      .Build(b);
}

TEST(Moves, DeadEndIsReportedOnceAndNeverWhileAutoSolveIsPossible) {
  Board b;
  // Nothing anywhere can move: every pile top is useless and the stock is all
  // unplayable leftovers under pile 6.
  ASSERT_TRUE(BoardBuilder()
                  .Pot(0, {"#AH", "4S"})
                  .Pot(1, {"9H"})
                  .Pot(2, {"9D"})
                  .Pot(3, {"2C"})
                  .Pot(4, {"2S"})
                  .Pot(5, {"4C"})
                  .Pot(6, {"QH"})
                  .LeftoversUnder(6)
                  .Build(b));
  EventCounter ev(b);
  EXPECT_EQ(b.FindMove(Id(b, "4S")), TapResult::NoMove);
  EXPECT_EQ(b.FindMove(Id(b, "4S")), TapResult::NoMove);
  EXPECT_EQ(ev["NoMoves"], 1);

  // Nothing face down and the hint search blind to the Ace at draw-three stock
  // position 0: auto-solve still finishes, so this is no dead end.
  Board open;
  ASSERT_TRUE(AllFaceUpHeartsLeft(open));
  ASSERT_TRUE(open.CanAutoSolve());
  ASSERT_FALSE(open.HasAnyMove(nullptr));
  EventCounter ev2(open);
  open.CheckNoMovesCondition();
  EXPECT_EQ(ev2["NoMoves"], 0);
}

}  // namespace
