/*
 * Checks the search that proposes a next move to the player. Each table case builds a small
 * position, asks HasAnyMove for a hint and compares every part of the answer: the card, its
 * target, or the advice to draw from the stock. The cases fix the priorities of the search, the
 * moves it leaves out as pointless, and which stock cards it considers in draw-one and draw-three
 * mode. Two further tests show that equally good foundation moves take turns at random and that
 * searching leaves the board as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>

#include "BoardTestUtil.h"
#include "engine/core/Random.h"

namespace {

using namespace rulestest;

// One position and the full answer expected for it. A case expects either a board card with one
// target, or a stock draw, or nothing at all; with nothing, both card names are null, both targets
// are -1 and showExtra is false. Cards are written as text, because their ids can be looked up
// only once the board is built.
struct HintCase {
  const char* name;
  // Runs inside the test on a fresh board, so no state passes from one case to the next. In the
  // card lists a leading # means face down.
  std::function<bool(Board&)> build;
  const char* card;       // hinted board card, or nullptr
  // The two targets exclude each other. In LowestRankFirst both 9S onto TH and 4S onto 5H are
  // possible; the lower rank wins, so the card is 4S, this field is 3 and the foundation stays -1.
  int targetPot;          // -1 when not a pile
  int targetAcePot;       // -1 when not a foundation
  // Set when the advice is to draw from the stock. Such a hint names no destination: in
  // DrawOneAnyPlayableStockCard the AS could go to a foundation, yet both targets remain -1.
  bool showExtra;
  // The playable card that justifies the draw. It need not be the next one to appear: with 9D, 3H,
  // AS in the stock the hint names AS, the third card.
  const char* extraCard;  // or nullptr
};
// Keeps failure messages readable, since the struct holds a std::function whose bytes tell
// nothing.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintSearchTest : public ::testing::TestWithParam<HintCase> {};

// Compares all fields in each case, also those that should stay unset, so a hint that carries a
// stray target or an extra card beside the right one fails too.
TEST_P(HintSearchTest, FindsTheExpectedHint) {
  const auto& c = GetParam();
  Board b;
  ASSERT_TRUE(c.build(b));
  // Confirms that the built position is consistent before the search is judged on it.
  EXPECT_BOARD_OK(b);
  // Starts from the defaults; when nothing is found, the checks below expect no card and -1 for
  // both targets.
  Hint h;
  bool any = b.HasAnyMove(&h);
  // A useful stock draw counts as a move even though no card on the board can go anywhere.
  EXPECT_EQ(any, c.card != nullptr || c.showExtra);
  EXPECT_EQ(h.Card, c.card ? Id(b, c.card) : NoCard);
  EXPECT_EQ(h.TargetPot, c.targetPot);
  EXPECT_EQ(h.TargetAcePot, c.targetAcePot);
  EXPECT_EQ(h.ShowExtra, c.showExtra);
  // Holds for every case, including those without any move: this search does not itself suggest a
  // shuffle.
  EXPECT_FALSE(h.ShowShuffle);
  EXPECT_EQ(h.ExtraCard, c.extraCard ? Id(b, c.extraCard) : NoCard);
  // A hinted card brings along the cards lying on it, so the list must match what the board
  // reports for that card. Without a hinted card there is no run to compare.
  if (h.Card != NoCard) {
    EXPECT_EQ(h.CardsToMove, b.GetLowerCards(h.Card));
  }
  // Callers that need only yes or no may pass null, and the answer must not depend on it.
  EXPECT_EQ(b.HasAnyMove(nullptr), any);
}

// Leftovers lie face down under pile 6, whose top 2S is useless unless a test needs it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, HintSearchTest,
    ::testing::Values(
        HintCase{"AceBeatsAPileMove",
                 [](Board& b) { return BoardBuilder().Pot(0, {"#5C", "AH"}).Pot(1, {"8D"}).Pot(2, {"#KS", "7S"})
                                    .Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "AH", -1, 0, false, nullptr},
        HintCase{"LowestRankFirst",
                 [](Board& b) { return BoardBuilder().Pot(0, {"#5C", "9S"}).Pot(1, {"TH"}).Pot(2, {"#KS", "4S"})
                                    .Pot(3, {"5H"}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "4S", 3, -1, false, nullptr},
        HintCase{"SameRankUnderneathIsSkipped",
                 // 7S lies on 8H; the other 8 is red too: moving gains nothing.
                 [](Board& b) { return BoardBuilder().Pot(0, {"#2D", "8H", "7S"}).Pot(1, {"8D"})
                                    .Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 nullptr, -1, -1, false, nullptr},
        HintCase{"OnAFaceDownCardIsHinted",
                 [](Board& b) { return BoardBuilder().Pot(0, {"#2D", "7S"}).Pot(1, {"8D"})
                                    .Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "7S", 1, -1, false, nullptr},
        HintCase{"KingAtTheBottomIsNeverHinted",
                 [](Board& b) { return BoardBuilder().Pot(0, {"KH"}).Pot(1, {}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 nullptr, -1, -1, false, nullptr},
        HintCase{"KingOnAFaceDownCardGoesToTheFirstEmptyPile",
                 [](Board& b) { return BoardBuilder().Pot(0, {"#4D", "KH"}).Pot(1, {}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "KH", 1, -1, false, nullptr},
        HintCase{"BottomCardIsHinted",
                 [](Board& b) { return BoardBuilder().Pot(0, {"5D"}).Pot(1, {"6S"}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "5D", 1, -1, false, nullptr},
        HintCase{"WasteCardToAPile",
                 [](Board& b) { return BoardBuilder().Pot(1, {"6S"}).Current("5D").Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 "5D", 1, -1, false, nullptr},
        HintCase{"NonTopCardThatFitsAFoundationIsSkipped",
                 // 3C fits the clubs and the 4D, but lies under 2H: it goes in neither list.
                 [](Board& b) { return BoardBuilder().AcePot(0, CardColor::Clubs, 2).Pot(0, {"#9D", "3C", "2H"})
                                    .Pot(1, {"4D"}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b); },
                 nullptr, -1, -1, false, nullptr},
        HintCase{"DrawOneAnyPlayableStockCard",
                 [](Board& b) { return BoardBuilder().Pot(0, {"QC"}).Stock({"9D", "3H", "AS"}).Build(b); },
                 nullptr, -1, -1, true, "AS"},
        HintCase{"DrawThreeLooksOnlyAtEveryThirdCard",
                 // Seven stock cards: positions 2 and 5 are looked at; the Ace at 0 is not.
                 [](Board& b) { return BoardBuilder(DrawMode::Triple)
                                    .AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13).AcePot(3, CardColor::Clubs, 13)
                                    .Pot(0, {"2H"}).Pot(1, {"8H"}).Pot(2, {"9H"}).Pot(3, {"TH"}).Pot(4, {"JH"}).Pot(5, {"QH"})
                                    .Stock({"AH", "3H", "4H", "5H", "6H", "7H", "KH"}).Build(b); },
                 nullptr, -1, -1, false, nullptr},
        HintCase{"DrawThreeFindsTheCardAtPositionTwo",
                 [](Board& b) { return BoardBuilder(DrawMode::Triple)
                                    .AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13).AcePot(3, CardColor::Clubs, 13)
                                    .Pot(0, {"2H"}).Pot(1, {"8H"}).Pot(2, {"9H"}).Pot(3, {"TH"}).Pot(4, {"JH"}).Pot(5, {"QH"})
                                    .Stock({"3H", "4H", "AH", "5H", "6H", "7H", "KH"}).Build(b); },
                 nullptr, -1, -1, true, "AH"},
        HintCase{"DrawThreeTwoCardsLooksAtTheSecond",
                 [](Board& b) { return BoardBuilder(DrawMode::Triple)
                                    .AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13).AcePot(3, CardColor::Clubs, 13)
                                    .Pot(0, {"2H"}).Pot(1, {"8H"}).Pot(2, {"9H"}).Pot(3, {"TH"}).Pot(4, {"JH"}).Pot(5, {"QH"}).Pot(6, {"KH"})
                                    .Waste({"3H", "4H", "5H"}).Current("6H").Stock({"7H", "AH"}).Build(b); },
                 nullptr, -1, -1, true, "AH"},
        HintCase{"DrawThreeFallsBackToWasteCurrentStockList",
                 // The stock's second card 7H is useless; waste, current, stock reads
                 // 3H 4H AH 5H 6H 7H, with the Ace at position 2.
                 [](Board& b) { return BoardBuilder(DrawMode::Triple)
                                    .AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13).AcePot(3, CardColor::Clubs, 13)
                                    .Pot(0, {"2H"}).Pot(1, {"8H"}).Pot(2, {"9H"}).Pot(3, {"TH"}).Pot(4, {"JH"}).Pot(5, {"QH"}).Pot(6, {"KH"})
                                    .Waste({"3H", "4H", "AH"}).Current("5H").Stock({"6H", "7H"}).Build(b); },
                 nullptr, -1, -1, true, "AH"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Both Aces can go to an empty foundation and have the same rank, so neither has priority and the
// choice is left to the generator.
TEST(Hints, TwoFoundationCandidatesAreBothShownOverRepeatedHints) {
  Board b;
  ASSERT_TRUE(BoardBuilder().Pot(0, {"#5C", "AH"}).Pot(1, {"#6C", "AS"}).Pot(6, {"2S"}).LeftoversUnder(6).Build(b));
  // The fixed seed makes the sequence of picks repeatable, so the test cannot fail by chance on
  // one run and pass on the next.
  engine::SeededRandom rng(3);
  // The board receives a pointer, so the generator must stay alive for as long as hints are
  // requested.
  b.SetHintRandom(&rng);
  std::set<CardId> seen;
  for (int i = 0; i < 40; ++i) {
    // A new Hint for each round keeps an earlier result from being counted again.
    Hint h;
    ASSERT_TRUE(b.HasAnyMove(&h));
    seen.insert(h.Card);
  }
  // Equality demands that both Aces turn up within the 40 rounds and that no third card is ever
  // hinted.
  EXPECT_EQ(seen, (std::set<CardId>{Id(b, "AH"), Id(b, "AS")}));
}

TEST(Hints, SearchChangesNothing) {
  Board b;
  // The AH is playable, so the search does find something and is tested on the path that fills in
  // a hint.
  ASSERT_TRUE(BoardBuilder().Pot(0, {"#5C", "AH"}).Pot(1, {"8D"}).Build(b));
  // Taken after the build, so that any difference can come only from the search.
  auto before = Snapshot::Take(b);
  Hint h;
  b.HasAnyMove(&h);
  EXPECT_TRUE(Snapshot::Take(b) == before);
  // The search weighs moves without playing them, so it must not leave an entry that the player
  // could undo.
  EXPECT_FALSE(b.History().CanUndo());
}

}  // namespace
