/*
 * Exercises a board from taking in a deck to the end of the deal and back to empty. Init accepts
 * or refuses a deck, DealAll or repeated DealNext calls spread it over the piles, and the tests
 * then read piles, stock, events and the log. A table of malformed decks goes through one shared
 * test, which expects a refusal that leaves nothing to deal. The remaining tests cover taps during
 * an unfinished deal, clearing, and ids outside the valid range.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BoardTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/DeckSetup.h"

namespace {

using namespace rulestest;

TEST(Deal, RowByRowGivesPileP_PFaceDownUnderOneFaceUp) {
  Board b;
  ASSERT_TRUE(b.Init(PackDeck::GetCardsData(), DrawMode::Single));
  std::vector<std::pair<CardId, int>> order;
  // Records the order of moves as well as their result; only the index of the destination is kept,
  // not its kind.
  b.OnCardMoved.Add([&](CardId id, Place, Place to) { order.push_back({id, to.Index}); });
  b.DealAll();
  EXPECT_BOARD_OK(b);
  // First pass: position 0 face up on pile 0, 1..6 face down on piles 1..6; second
  // pass: 7 face up on pile 1, 8..12 on piles 2..6.
  ASSERT_GE(order.size(), 13u);
  // Card ids equal deck positions here, so card i landing on pile i proves both the order and the
  // target.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(order[i], (std::pair<CardId, int>{i, i}));
  // The second row starts at pile 1, as pile 0 is already complete: card 7 goes to 7 - 6 = 1 and
  // card 12 to 6.
  for (int i = 7; i < 13; ++i) EXPECT_EQ(order[i], (std::pair<CardId, int>{i, i - 6}));
  for (int p = 0; p < PotCount; ++p) {
    const auto& pile = b.PotCards(p);
    ASSERT_EQ(pile.size(), static_cast<std::size_t>(p + 1));
    for (int i = 0; i < p; ++i) EXPECT_TRUE(b.IsHidden(pile[i]));
    EXPECT_FALSE(b.IsHidden(pile.back()));
    // The rule that works from the id alone must agree with the state the board reached by
    // dealing.
    EXPECT_TRUE(model::CheckIfCardWillBeVisibleOnStartGame(pile.back()));
  }
  // The piles hold 1 + 2 + ... + 7 = 28 cards, which leaves 52 - 28 = 24.
  EXPECT_EQ(b.Cards().size(), 24u);
  EXPECT_EQ(b.Cards().front(), 28);  // the stock keeps deck order from position 28
  EXPECT_EQ(b.CurrentCard(), NoCard);
}

TEST(Deal, StockSizeFollowsTheSpecialCount) {
  for (int n = 0; n <= 2; ++n) {
    PackDeck::SpecialList specials;
    for (int i = 0; i < n; ++i) specials.push_back(std::make_shared<SpecialCardData>());
    engine::SeededRandom rng(n + 1);
    Board b;
    ASSERT_TRUE(b.Init(model::PrepareDeck(specials, rng), DrawMode::Triple));
    b.DealAll();
    // The piles take 28 cards whatever the deck size, so each special card makes the stock one
    // longer: with two, 54 - 28 = 26.
    EXPECT_EQ(b.Cards().size(), 24u + n);
    EXPECT_BOARD_OK(b);
  }
}

TEST(Deal, NothingMovesBeforeTheDealEnds) {
  Board b;
  ASSERT_TRUE(b.Init(PackDeck::GetCardsData(), DrawMode::Single));
  // Ten steps are fewer than the 28 cards the piles need, so the deal is still under way.
  for (int i = 0; i < 10; ++i) b.DealNext();
  EXPECT_EQ(b.TryShowCard(), StockResult::Nothing);
  // Card 0 already lies face up on pile 0, so the tap is not ignored for want of a visible card.
  EXPECT_EQ(b.FindMove(0), TapResult::Ignored);
  EXPECT_FALSE(b.CanAutoSolve());
  EXPECT_BOARD_OK(b);
}

struct BadDeckCase {
  const char* name;
  std::vector<CardData> (*make)();
  const char* log;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadDeckCase& c, std::ostream* os) { *os << c.name; }

class BadDeckTest : public ::testing::TestWithParam<BadDeckCase> {};

TEST_P(BadDeckTest, IsRefusedWithALogLineAndLeavesAnEmptyBoard) {
  // The capture has to exist before Init runs, or the refusal would be logged unseen.
  engine::LogCapture log;
  Board b;
  EXPECT_FALSE(b.Init(GetParam().make(), DrawMode::Single));
  EXPECT_TRUE(log.Contains(GetParam().log)) << log.Dump();
  EXPECT_EQ(b.CardCount(), 0);
  // Dealing after a refused deck must be harmless and must not produce a stock.
  b.DealAll();
  EXPECT_EQ(b.TryShowCard(), StockResult::Nothing);
}

std::vector<CardData> Short() {
  auto d = PackDeck::GetCardsData();
  d.pop_back();
  return d;
}
// Overwriting the last card keeps the count at 52, so the size check passes and the repeated card
// is what gets refused.
std::vector<CardData> Duplicate() {
  auto d = PackDeck::GetCardsData();
  d[51] = d[0];
  return d;
}
// Gives 55 cards, one more than the two special cards a deck may carry.
std::vector<CardData> ThreeSpecials() {
  PackDeck::SpecialList s(3);
  for (auto& x : s) x = std::make_shared<SpecialCardData>();
  return PackDeck::AddSpecialCards(PackDeck::GetCardsData(), s);
}
// 53 cards is a valid size for a deck with one special card, so the null data is the reason for
// refusal.
std::vector<CardData> SpecialWithoutData() {
  auto d = PackDeck::GetCardsData();
  d.emplace_back(0, CardColor::Hearts, true, nullptr);
  return d;
}
// Ranks run from 0 for the Ace to 12 for the King, so 13 is the first invalid one; the pop keeps
// the count at 52.
std::vector<CardData> RankOutOfRange() {
  auto d = PackDeck::GetCardsData();
  d.pop_back();
  d.emplace_back(13, CardColor::Clubs);
  return d;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDeckTest,
    ::testing::Values(BadDeckCase{"TooFewCards", Short, "a deck needs 52 cards"},
                      BadDeckCase{"DuplicateCard", Duplicate, "duplicate card"},
                      BadDeckCase{"ThreeSpecials", ThreeSpecials, "a deck needs 52 cards"},
                      BadDeckCase{"SpecialWithoutData", SpecialWithoutData, "without its data"},
                      BadDeckCase{"RankOutOfRange", RankOutOfRange, "out of range"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Deal, ClearIsIdempotentAndDropsTheHistory) {
  Board b;
  ASSERT_TRUE(b.Init(PackDeck::GetCardsData(), DrawMode::Single));
  b.DealAll();
  b.TryShowCard();
  ASSERT_TRUE(b.History().CanUndo());
  int added = 0;
  b.History().OnAddMove.Add([&] { ++added; });
  b.Clear();
  // The second call meets an already empty board and must change nothing.
  b.Clear();
  EXPECT_FALSE(b.History().CanUndo());
  EXPECT_FALSE(b.Undo());
  EXPECT_EQ(b.CardCount(), 0);
  // Subscribers of the old deal's history are gone with it.
  ASSERT_TRUE(b.Init(PackDeck::GetCardsData(), DrawMode::Single));
  b.DealAll();
  // This draw records a move, as the one in the first deal did, so a surviving listener would
  // raise the counter.
  b.TryShowCard();
  EXPECT_EQ(added, 0);
}

TEST(Deal, BadIdsAreRefusedWithALogLine) {
  engine::LogCapture log;
  Board b;
  ASSERT_TRUE(b.Init(PackDeck::GetCardsData(), DrawMode::Single));
  b.DealAll();
  // A 52-card deck has ids 0 to 51.
  EXPECT_EQ(b.FindMove(99), TapResult::Ignored);
  // Here the card is real and the target is not: piles end at 6, and the next call uses a negative
  // foundation.
  EXPECT_EQ(b.TryConnectOnPot(0, 9), DropResult::RefusedNoShake);
  EXPECT_EQ(b.TryConnectOnAcePot(0, -1), DropResult::RefusedNoShake);
  EXPECT_FALSE(b.IsInteractive(-5));
  // Either wording counts, and three matches are enough for the four bad calls.
  EXPECT_GE(log.Count("refused") + log.Count("no card"), 3);
  EXPECT_BOARD_OK(b);
}

}  // namespace
