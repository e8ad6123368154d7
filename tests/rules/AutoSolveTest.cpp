/*
 * Plays auto-solve on hand-built boards and checks which cards go to the foundations, in what
 * order, and which events are raised. Each board is built before the counters are hooked to it, so
 * the counts cover only the moves under test. Single steps and the one-call form are both run to a
 * win, while boards with a face-down pile card show when auto-solve is refused or its offer
 * withdrawn.
 */
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "engine/core/Log.h"

namespace {

using namespace rulestest;

// Every pile face up, thirteen cards still in the stock.
bool OpenBoardWithStock(Board& b, DrawMode mode) {
  // A full deck: 5 hearts already on foundation 0, 34 cards in the piles and 13 in the stock. That
  // leaves 34 + 13 = 47 cards to bring home, the number the test below counts.
  return BoardBuilder(mode)
      .AcePot(0, CardColor::Hearts, 5)
      .Pot(0, {"KS", "QH", "JC", "TH", "9S", "8H", "7C", "6H"})
      .Pot(1, {"KC", "QD", "JS", "TD", "9C", "8D", "7S", "6D", "5C"})
      .Pot(2, {"KH", "QC", "JH", "TC", "9D", "8C", "7D", "6C", "5D"})
      .Pot(3, {"KD", "QS", "JD", "TS", "9H", "8S", "7H"})
      .Pot(4, {"4C"})
      .Stock({"AC", "2C", "3C", "AS", "2S", "3S", "4S", "5S", "6S", "AD", "2D", "3D", "4D"})
      .Build(b);
}

class AutoSolveTest : public ::testing::TestWithParam<DrawMode> {};

TEST_P(AutoSolveTest, FinishesWithExactlyOneWinAndRecordsNothing) {
  Board b;
  ASSERT_TRUE(OpenBoardWithStock(b, GetParam()));
  ASSERT_TRUE(b.CanAutoSolve());
  EventCounter ev(b);
  int fast = 0;
  b.OnFastMove.Add([&](const MoveData&) { ++fast; });
  // Compared after the win: the 47 automatic moves must add no history records.
  const auto historyBefore = b.History().Count();
  while (b.AutoSolveStep()) EXPECT_BOARD_OK(b);
  EXPECT_TRUE(b.IsWon());
  EXPECT_EQ(ev["Win"], 1);
  EXPECT_EQ(fast, 47);
  EXPECT_EQ(ev["MoveCards"], 47);
  EXPECT_EQ(ev["MovePotToAcePot"] + ev["MoveExtraToAcePot"], 47);
  EXPECT_EQ(ev["MoveExtraToAcePot"], 13);
  EXPECT_EQ(b.History().Count(), historyBefore);
  EXPECT_BOARD_OK(b);
  EXPECT_TRUE(b.AutoSolve());  // already home: nothing to do, and no second win
  EXPECT_EQ(ev["Win"], 1);
}

INSTANTIATE_TEST_SUITE_P(BothModes, AutoSolveTest, ::testing::Values(DrawMode::Single, DrawMode::Triple),
                         [](const auto& tc) { return std::string(ToString(tc.param)); });

TEST(AutoSolve, PrefersPileTopsThenTheStockInOrder) {
  Board b;
  ASSERT_TRUE(OpenBoardWithStock(b, DrawMode::Single));
  CardId card;
  int acePot;
  // Both cards are playable here: 6H follows the five hearts on foundation 0, and AC could open an
  // empty one.
  ASSERT_TRUE(b.AutoSolveNext(card, acePot));
  EXPECT_EQ(card, Id(b, "6H"));  // pile 0's top beats the stock's AC
  EXPECT_EQ(acePot, 0);
}

TEST(AutoSolve, IsRefusedWhileAPileHidesACard) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"#AH", "5S"}).Build(b));
  engine::LogCapture log;
  EXPECT_FALSE(b.CanAutoSolve());
  EXPECT_FALSE(b.AutoSolve());
  EXPECT_TRUE(log.Contains("auto-solve refused"));
}

TEST(AutoSolve, SpecialCardInTheStockStaysAndTheDealIsWon) {
  Board b;
  // Clubs stand at the jack, so QC must leave the stock before KC can leave its pile. The special
  // card lies ahead of QC and must not block it.
  ASSERT_TRUE(BoardBuilder()
                  .AcePot(0, CardColor::Hearts, 13)
                  .AcePot(1, CardColor::Diamonds, 13)
                  .AcePot(2, CardColor::Spades, 13)
                  .AcePot(3, CardColor::Clubs, 11)
                  .Pot(0, {"KC"})
                  .Stock({"*G20", "QC"})
                  .Build(b));
  EventCounter ev(b);
  const CardId special = b.Cards().front();
  EXPECT_TRUE(b.AutoSolve());
  EXPECT_EQ(b.PlaceOf(special).Kind, Area::Stock);
  EXPECT_TRUE(b.IsHidden(special));
  EXPECT_FALSE(b.Data(special).SpecialCardData()->Found);
  EXPECT_EQ(ev["Win"], 1);
  EXPECT_BOARD_OK(b);
}

TEST(AutoSolve, OfferFollowsTheBoardThroughUndo) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"#9D", "5S"}).Pot(1, {"6H"}).Build(b));
  std::vector<bool> changes;
  b.OnCanAutoSolveChanged.Add([&](bool v) { changes.push_back(v); });
  EventCounter ev(b);
  int offers = 0;
  b.OnCanAutosolve.Add([&] { ++offers; });
  // The black 5 goes onto the red 6 and uncovers 9D, the last hidden pile card, which raises the
  // offer.
  ASSERT_EQ(b.FindMove(Id(b, "5S")), TapResult::MovedToPot);
  EXPECT_TRUE(b.CanAutoSolve());
  EXPECT_EQ(offers, 1);
  ASSERT_TRUE(b.Undo());  // the 9D hides again: the offer must go away
  EXPECT_FALSE(b.CanAutoSolve());
  EXPECT_FALSE(b.AutoSolve());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace
