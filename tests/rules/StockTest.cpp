/*
 * Covers turning the stock, recycling the waste and undoing both, with one and with three cards
 * per turn. The board keeps the stock in Cards with the next card at the front, the top waste card
 * in CurrentCard and the older waste cards in TempCards, so a full account of the waste needs
 * both. Special cards are the hard part: they leave the stock for good when found, and undo must
 * restore the order of the ordinary cards around them. Tests start from a full deal or from a
 * position set up by BoardBuilder.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestUtil.h"
#include "engine/core/Log.h"
#include "rules/PackDeck.h"

namespace {

using namespace rulestest;

// Hands back the caller's own board, so the board has to outlive the use of the result.
Board& Dealt(Board& b, DrawMode mode) {
  b.Init(PackDeck::GetCardsData(), mode);
  b.DealAll();
  return b;
}

TEST(Stock, DrawOneTurnsEveryCardThenRecyclesIntoTheDealtOrder) {
  Board b;
  Dealt(b, DrawMode::Single);
  // The deal puts 1 + 2 + ... + 7 = 28 of the 52 cards in the pots, so 24 are left here and the
  // loop below empties the stock exactly.
  const auto dealt = b.Cards();
  EventCounter ev(b);
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(b.TryShowCard(), StockResult::Turned);
    EXPECT_EQ(b.CurrentCard(), dealt[static_cast<std::size_t>(i)]);
    EXPECT_BOARD_OK(b);
  }
  EXPECT_EQ(ev["ChangeCard"], 24);
  // The stock is empty now, so the same call puts the waste back instead of turning a card. The
  // current card has to go back too, or the order would be one card short.
  ASSERT_EQ(b.TryShowCard(), StockResult::Recycled);
  EXPECT_EQ(b.Cards(), dealt);
  EXPECT_TRUE(b.TempCards().empty());
  EXPECT_EQ(b.CurrentCard(), NoCard);
  EXPECT_EQ(ev["ChangeCard"], 24);  // a recycle shows nothing
  EXPECT_BOARD_OK(b);
}

TEST(Stock, DrawThreeTurnsEightBatchesAndFansTheShortLastOne) {
  Board b;
  Dealt(b, DrawMode::Triple);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(b.TryShowCard(), StockResult::Turned);
  EXPECT_TRUE(b.Cards().empty());
  // Eight turns of three move all 24 cards; one of them is the current card, which TempCards does
  // not include.
  EXPECT_EQ(b.TempCards().size(), 23u);
  EXPECT_EQ(b.TryShowCard(), StockResult::Recycled);
  EXPECT_EQ(b.Cards().size(), 24u);
}

TEST(Stock, DrawThreeWithTwentyTwoCardsEndsWithABatchOfOne) {
  Board b;
  ASSERT_TRUE(BoardBuilder(DrawMode::Triple).Pot(0, {"KS"}).Pot(1, {"KH"}).Pot(2, {"KD"}).Pot(3, {"KC"})
                  .Pot(4, {"QS"}).Pot(5, {"QH"}).Build(b));
  // The builder puts every card not named into the stock: 52 - 6 = 46.
  ASSERT_EQ(b.Cards().size(), 46u);
  // Play the stock down to 22 cards' worth of batches: 46 = 15 x 3 + 1.
  for (int i = 0; i < 15; ++i) b.TryShowCard();
  const CardId previous = b.CurrentCard();
  const CardId last = b.Cards().front();
  ASSERT_EQ(b.TryShowCard(), StockResult::Turned);
  EXPECT_EQ(b.CurrentCard(), last);
  // The old current card joins the waste behind the older ones before the new card takes its
  // place.
  EXPECT_EQ(b.TempCards().back(), previous);
  // The record keeps the number of cards really turned, 1 and not 3, as an undo must move back
  // exactly that many.
  EXPECT_EQ(b.History().Moves().back().Count, 1);
}

class EmptyStockTest : public ::testing::TestWithParam<DrawMode> {};

TEST_P(EmptyStockTest, OnlyACurrentCardLeftMeansNothingHappens) {
  Board b;
  // LeftoversUnder keeps the unnamed cards out of the stock. Recycling a lone current card would
  // only bring the same card up again, so the call reports Nothing and leaves no undo step.
  ASSERT_TRUE(BoardBuilder(GetParam()).Current("5H").LeftoversUnder(0).Build(b));
  EXPECT_EQ(b.TryShowCard(), StockResult::Nothing);
  EXPECT_FALSE(b.History().CanUndo());
  EXPECT_EQ(b.CurrentCard(), Id(b, "5H"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, EmptyStockTest, ::testing::Values(DrawMode::Single, DrawMode::Triple),
                         [](const auto& tc) { return std::string(ToString(tc.param)); });

TEST(Stock, DrawOneSpecialOnTopIsFoundWithoutARecord) {
  // A turn before the special: the next undo must undo that one.
  Board c;
  ASSERT_TRUE(BoardBuilder().Stock({"4D", "*G50", "7C"}).LeftoversUnder(0).Build(c));
  EventCounter ev(c);
  ASSERT_EQ(c.TryShowCard(), StockResult::Turned);  // 4D
  const CardId special = c.Cards().front();
  engine::LogCapture log;
  // Finding the special counts as Turned although 4D stays current and 7C is not turned yet; that
  // takes another tap.
  ASSERT_EQ(c.TryShowCard(), StockResult::Turned);  // the special
  EXPECT_TRUE(log.Contains("remove card"));
  EXPECT_EQ(c.CurrentCard(), Id(c, "4D"));
  EXPECT_EQ(c.Cards().front(), Id(c, "7C"));
  EXPECT_TRUE(c.Data(special).SpecialCardData()->Found);
  EXPECT_EQ(c.History().Count(), 1u);
  // The event fires for the special as well as for 4D, while the history has one entry, so events
  // and undo steps must not be taken as equal in number.
  EXPECT_EQ(ev["ChangeCard"], 2);
  EXPECT_BOARD_OK(c);
  ASSERT_TRUE(c.Undo());
  EXPECT_EQ(c.CurrentCard(), NoCard);
  // The undo returns 4D to the front, but the special stays found and does not come back.
  EXPECT_EQ(c.Cards(), (std::vector<CardId>{Id(c, "4D"), Id(c, "7C")}));
  EXPECT_BOARD_OK(c);
}

struct TripleSpecialCase {
  const char* name;
  std::vector<const char*> stock;  // top first
  std::vector<const char*> shown;  // waste additions then current, in batch order
  std::vector<const char*> left;   // ordinary cards left in the stock
};
void PrintTo(const TripleSpecialCase& c, std::ostream* os) { *os << c.name; }

class TripleSpecialTest : public ::testing::TestWithParam<TripleSpecialCase> {};

// Shows one batch, compares the waste and the rest of the stock with the case, then undoes the
// turn if it showed a card.
TEST_P(TripleSpecialTest, SpecialsAreTakenOutAndTheBatchRefilled) {
  const auto& c = GetParam();
  Board b;
  BoardBuilder bb(DrawMode::Triple);
  bb.LeftoversUnder(0);
  for (auto s : c.stock) bb.Stock({s});
  ASSERT_TRUE(bb.Build(b));
  auto dealt = Snapshot::Take(b);
  // A batch with nothing but specials shows no card, so the result is Nothing even though specials
  // were found.
  ASSERT_EQ(b.TryShowCard(), c.shown.empty() ? StockResult::Nothing : StockResult::Turned);
  std::vector<CardId> shown = b.TempCards();
  if (b.CurrentCard() != NoCard) shown.push_back(b.CurrentCard());
  std::vector<CardId> expected;
  for (auto s : c.shown) expected.push_back(Id(b, s));
  EXPECT_EQ(shown, expected);
  std::vector<CardId> left;
  // Specials deeper in the stock are left out here, because the case lists only ordinary cards.
  for (CardId id : b.Cards()) if (!b.Data(id).IsSpecial()) left.push_back(id);
  std::vector<CardId> expectedLeft;
  for (auto s : c.left) expectedLeft.push_back(Id(b, s));
  EXPECT_EQ(left, expectedLeft);
  for (CardId id : b.FoundSpecialCards()) EXPECT_TRUE(b.Data(id).SpecialCardData()->Found);
  EXPECT_BOARD_OK(b);
  if (!c.shown.empty()) {
    // The undo restores the stock exactly, a special jumped over included.
    ASSERT_TRUE(b.Undo());
    std::vector<CardId> expectedStock;
    // The snapshot lists the pots first, then the ace pots, then the stock, hence the index.
    // Keeping only cards that are in the stock again drops the found specials but keeps one that
    // was jumped over.
    for (CardId id : dealt.lists[PotCount + AcePotCount]) {
      if (b.PlaceOf(id).Kind == Area::Stock) expectedStock.push_back(id);
    }
    EXPECT_EQ(b.Cards(), expectedStock);
    EXPECT_BOARD_OK(b);
  }
}

// In the jump case the top three are G20, AS and 2S. G20 is taken out, and the refill passes over
// U1 to 3S, so U1 and 4S stay in the stock. With nothing below, as in the second case, the batch
// is simply shorter.
INSTANTIATE_TEST_SUITE_P(
    Table, TripleSpecialTest,
    ::testing::Values(
        TripleSpecialCase{"SpecialFirstRefillsFromBelow", {"#*G20", "#AS", "#2S", "#3S"}, {"AS", "2S", "3S"}, {}},
        TripleSpecialCase{"SpecialLastNothingBelow", {"#AS", "#2S", "#*H1"}, {"AS", "2S"}, {}},
        TripleSpecialCase{"JumpsOverADeeperSpecial", {"#*G20", "#AS", "#2S", "#*U1", "#3S", "#4S"}, {"AS", "2S", "3S"}, {"4S"}},
        TripleSpecialCase{"OnlySpecialsLeft", {"#*G20", "#*U1"}, {}, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Stock, UndoOfARecycleThenOfTheLastTurnRestoresEverything) {
  for (DrawMode mode : {DrawMode::Single, DrawMode::Triple}) {
    Board b;
    Dealt(b, mode);
    std::vector<Snapshot> states;
    while (b.CanShowCard()) {
      // Saved before each turn and compared from the back later, so every undo is held against the
      // state just before its own turn: 24 states with one card per turn, 8 with three.
      states.push_back(Snapshot::Take(b));
      b.TryShowCard();
    }
    auto beforeRecycle = Snapshot::Take(b);
    ASSERT_EQ(b.TryShowCard(), StockResult::Recycled);
    ASSERT_TRUE(b.Undo());
    EXPECT_TRUE(Snapshot::Take(b) == beforeRecycle) << ToString(mode);
    while (!states.empty()) {
      ASSERT_TRUE(b.Undo());
      EXPECT_TRUE(Snapshot::Take(b) == states.back()) << ToString(mode);
      states.pop_back();
      EXPECT_BOARD_OK(b);
    }
  }
}

TEST(Stock, WasteCardPlayedAndUndoneComesBackAsCurrentOverThePrevious) {
  Board b;
  ASSERT_TRUE(BoardBuilder(DrawMode::Triple).AcePot(0, CardColor::Clubs, 2).Waste({"9D", "JH"}).Current("3C")
                  .LeftoversUnder(1).Build(b));
  ASSERT_EQ(b.FindMove(Id(b, "3C")), TapResult::MovedToAcePot);
  // With 3C gone, JH moves up from the waste to be current. The undo has to push JH back behind 9D
  // before 3C returns, or the waste order would change.
  EXPECT_EQ(b.CurrentCard(), Id(b, "JH"));
  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(b.CurrentCard(), Id(b, "3C"));
  EXPECT_EQ(b.TempCards(), (std::vector<CardId>{Id(b, "9D"), Id(b, "JH")}));
  EXPECT_BOARD_OK(b);
}

}  // namespace

namespace {

using namespace rulestest;

TEST(Stock, UndoAfterAJumpedSpecialWasFoundLaterKeepsTheOrder) {
  // Turn 1 finds the first special and jumps over the second; turn 2 finds the
  // second. Undoing both must give back A B C D E, not put C behind D.
  Board b;
  ASSERT_TRUE(BoardBuilder(DrawMode::Triple)
                  .Pot(0, {"KS"})
                  .Stock({"#*G20", "AH", "2H", "#*U1", "3H", "4H", "5H"})
                  .LeftoversUnder(1)
                  .Build(b));
  // Turn 1 takes out G20 and shows AH, 2H and, past U1, 3H. Turn 2 takes out U1 and shows 4H and
  // 5H. By the time turn 1 is undone, U1 is gone, so a place for 3H that still counted U1 would be
  // one too deep and give AH, 2H, 4H, 3H, 5H.
  ASSERT_EQ(b.TryShowCard(), StockResult::Turned);
  ASSERT_EQ(b.TryShowCard(), StockResult::Turned);
  EXPECT_EQ(b.FoundSpecialCards().size(), 2u);
  ASSERT_TRUE(b.Undo());
  ASSERT_TRUE(b.Undo());
  std::vector<CardId> expected;
  for (auto c : {"AH", "2H", "3H", "4H", "5H"}) expected.push_back(Id(b, c));
  EXPECT_EQ(b.Cards(), expected);
  EXPECT_BOARD_OK(b);
}

}  // namespace
