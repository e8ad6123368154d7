/*
 * Checks card rules and deck building without a board: which cards may be stacked, the order of a
 * fresh pack, shuffling, and the choice and placement of special cards. Seeded random sources try
 * a rule over many deals, while scripted ones hold the draw at one value to force a rare branch.
 * The placement tests put special cards into the ordered pack at chosen positions and then let
 * DeckSetup move them off those dealt face up.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "rules/GameLogic.h"
#include "rules/ListExtensions.h"
#include "rules/PackDeck.h"
#include "rules/model/DeckSetup.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

using namespace rules;

// The card named bot is the one being placed and top is the card it lands on. Indexes count from 0
// for the ace, so a six is 5 and a king 12.
struct ConnectCase {
  const char* name;
  CardData bot;
  CardData top;
  bool expected;
};
// GoogleTest finds this by argument type; without it a failing case would print as raw bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class CanCardsConnectTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(CanCardsConnectTest, FollowsRankAndColour) {
  EXPECT_EQ(GameLogic::CanCardsConnect(GetParam().bot, GetParam().top), GetParam().expected);
}

auto Special() { return std::make_shared<SpecialCardData>(); }

// The king on an ace guards against ranks that wrap: 12 + 1 = 13, which is 0 again modulo 13. The
// names become part of the test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, CanCardsConnectTest,
    ::testing::Values(
        ConnectCase{"Black6OnRed7", {5, CardColor::Spades}, {6, CardColor::Hearts}, true},
        ConnectCase{"Red6OnBlack7", {5, CardColor::Diamonds}, {6, CardColor::Clubs}, true},
        ConnectCase{"Red6OnRed7", {5, CardColor::Diamonds}, {6, CardColor::Hearts}, false},
        ConnectCase{"SameSuit", {5, CardColor::Clubs}, {6, CardColor::Clubs}, false},
        ConnectCase{"OtherBlackSuit", {5, CardColor::Clubs}, {6, CardColor::Spades}, false},
        ConnectCase{"Black6OnRed8", {5, CardColor::Spades}, {7, CardColor::Hearts}, false},
        ConnectCase{"EqualRanks", {6, CardColor::Spades}, {6, CardColor::Hearts}, false},
        ConnectCase{"HigherOnLower", {7, CardColor::Spades}, {6, CardColor::Hearts}, false},
        ConnectCase{"AnythingOnAnAce", {12, CardColor::Spades}, {0, CardColor::Hearts}, false},
        // A special card's index 0 / Hearts is filler: it must not fit on a black 2.
        ConnectCase{"SpecialOnBlack2", {0, CardColor::Hearts, true, Special()}, {1, CardColor::Spades}, false},
        ConnectCase{"AceOnSpecial", {0, CardColor::Spades}, {0, CardColor::Hearts, true, Special()}, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(CardData, TextFormHasTwoSpacesBeforeColor) {
  EXPECT_EQ(CardData(3, CardColor::Spades).ToString(), "Index: 3  Color: Spades");
}

TEST(PackDeck, OrdinaryCardsComeSuitBySuitAceToKing) {
  auto cards = PackDeck::GetCardsData();
  ASSERT_EQ(cards.size(), 52u);
  for (int i = 0; i < 52; ++i) {
    // Card 15, for example, has index 15 % 13 = 2 and colour 15 / 13 = 1: the three of the second
    // suit.
    EXPECT_EQ(cards[i].Index(), i % 13);
    EXPECT_EQ(static_cast<int>(cards[i].Color()), i / 13);
    EXPECT_FALSE(cards[i].IsSpecial());
  }
}

TEST(PackDeck, AddSpecialCardsAppendsInOrderAndLeavesInputAlone) {
  auto cards = PackDeck::GetCardsData();
  auto a = std::make_shared<SpecialCardData>(SpecialCardData{SpecialCardType::Hint, 1, false});
  auto b = std::make_shared<SpecialCardData>(SpecialCardData{SpecialCardType::Gold, 50, false});
  auto result = PackDeck::AddSpecialCards(cards, {a, b});
  EXPECT_EQ(cards.size(), 52u);
  ASSERT_EQ(result.size(), 54u);
  EXPECT_TRUE(result[52].IsSpecial());
  // Compares pointers, not contents: the deck must share the caller's data object instead of
  // holding a copy.
  EXPECT_EQ(result[52].SpecialCardData(), a);
  EXPECT_EQ(result[53].SpecialCardData(), b);
  EXPECT_EQ(result[53].Index(), 0);
  EXPECT_EQ(result[53].Color(), CardColor::Hearts);
}

TEST(ListExtensions, ShuffleRefusesAnEmptyList) {
  engine::LogCapture log;
  engine::SeededRandom rng(1);
  std::vector<int> empty;
  EXPECT_FALSE(ListExtensions::Shuffle(empty, rng));
  EXPECT_TRUE(log.Contains("Cannot shuffle an empty list"));
}

TEST(ListExtensions, ShuffleReachesEveryOrderIncludingTheUpperBound) {
  // An exclusive upper bound would never leave the last item in place at i = 0.
  std::set<std::vector<int>> orders;
  // Three items have 3! = 6 orders, and 400 seeds leave a fair shuffle practically no chance to
  // miss one. The seeds are fixed, so the outcome repeats on each run.
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    engine::SeededRandom rng(seed);
    std::vector<int> v = {1, 2, 3};
    ListExtensions::Shuffle(v, rng);
    orders.insert(v);
  }
  EXPECT_EQ(orders.size(), 6u);
}

TEST(ListExtensions, GetRandomItemOfEmptyListIsNull) {
  engine::SeededRandom rng(1);
  std::vector<int> empty;
  EXPECT_EQ(ListExtensions::GetRandomItem(empty, rng), nullptr);
  std::vector<int> one = {7};
  // The result is a pointer, so it is checked before it is read. With one item in the list, the
  // pick is certain whatever the seed.
  ASSERT_NE(ListExtensions::GetRandomItem(one, rng), nullptr);
  EXPECT_EQ(*ListExtensions::GetRandomItem(one, rng), 7);
}

TEST(SpecialCards, DistributionMatchesTheChancesAndNeverRepeatsACandidate) {
  // Chance tests write to the log, which over 20000 deals would flood the console.
  testsupport::LogSettingsGuard logSettings;
  logSettings.SetConsoleEnabled(false);
  engine::SeededRandom rng(42);
  int counts[3] = {0, 0, 0};
  const int deals = 20000;
  for (int i = 0; i < deals; ++i) {
    auto s = PackDeck::GetRandomSpecialCardsSequence(rng);
    // Must come before the count: a third card would index past the three counters, and ASSERT
    // leaves the test first.
    ASSERT_LE(s.size(), 2u);
    ++counts[s.size()];
    if (s.size() == 2) {
      EXPECT_FALSE(s[0]->Type == s[1]->Type && s[0]->Value == s[1]->Value);
    }
    for (auto& d : s) EXPECT_FALSE(d->Found);
  }
  // Expected 0.5599 / 0.3499 / 0.0902.
  EXPECT_NEAR(counts[0] / double(deals), 0.5599, 0.015);
  // Over 20000 deals a share near 0.35 has a standard deviation of about 0.0034, so 0.015 allows
  // more than four of them.
  EXPECT_NEAR(counts[1] / double(deals), 0.3499, 0.015);
  EXPECT_NEAR(counts[2] / double(deals), 0.0902, 0.01);
}

TEST(SpecialCards, EachChanceTestIsLogged) {
  engine::LogCapture log;
  engine::ScriptedRandom never(0xFFFFFFFFu);  // r close to 1: nothing chosen
  auto s = PackDeck::GetRandomSpecialCardsSequence(never);
  EXPECT_TRUE(s.empty());
  // With nothing chosen, no early stop cuts the run short, and all five candidates leave a line.
  EXPECT_EQ(log.Count("special card "), 5);
  EXPECT_TRUE(log.Contains("special card Gold 100, ")) << log.Dump();
  EXPECT_TRUE(log.Contains("< 0.04: false")) << log.Dump();
}

TEST(SpecialCards, StopsAtTwo) {
  // 1 gives r = 0, below every chance (a constant 0 is rejected by Range forever).
  engine::ScriptedRandom always(1);
  EXPECT_EQ(PackDeck::GetRandomSpecialCardsSequence(always).size(), 2u);
}

TEST(DeckSetup, FaceUpPositionsAreTheRowDealTops) {
  std::vector<int> up;
  // The rows hold 7, 6, 5, 4, 3, 2 and 1 cards, and the first of each is face up: 0, 0 + 7 = 7, 7
  // + 6 = 13, and so on to 27. Position 26 is the face-down card of the two-card row, and the
  // stock starts at 28.
  for (int i = 0; i < 54; ++i) if (model::CheckIfCardWillBeVisibleOnStartGame(i)) up.push_back(i);
  EXPECT_EQ(up, (std::vector<int>{0, 7, 13, 18, 22, 25, 27}));
}

class SpecialPlacementTest : public ::testing::TestWithParam<int> {};

// A special card forced onto each face-up position ends face down at 26 or in the stock.
TEST_P(SpecialPlacementTest, SpecialNeverEndsFaceUp) {
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    auto deck = PackDeck::GetCardsData();
    auto data = std::make_shared<SpecialCardData>();
    deck.insert(deck.begin() + GetParam(), CardData(0, CardColor::Hearts, true, data));
    engine::SeededRandom rng(seed);
    model::MoveSpecialCardsOffFaceUpPositions(deck, rng);
    ASSERT_EQ(deck.size(), 53u);
    // Stays -1 if the special card was lost from the deck, which fails the check below as well.
    int at = -1;
    for (int i = 0; i < 53; ++i) if (deck[i].IsSpecial()) at = i;
    EXPECT_TRUE(at == 26 || at >= 28) << "ended at " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(FaceUpPositions, SpecialPlacementTest, ::testing::Values(0, 7, 13, 18, 22, 25, 27),
                         [](const auto& tc) { return "Position" + std::to_string(tc.param); });

TEST(DeckSetup, TwoSpecialsThatShiftEachOtherBothEndFaceDown) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    auto deck = PackDeck::GetCardsData();
    // At 26 and 27: moving the one at 27 cannot shift 26, but one re-inserted before
    // the other shifts it by one place, possibly onto 27.
    deck.insert(deck.begin() + 26, CardData(0, CardColor::Hearts, true, std::make_shared<SpecialCardData>()));
    // Inserted second, so it lands right behind the first and leaves that one at 26.
    deck.insert(deck.begin() + 27, CardData(0, CardColor::Hearts, true, std::make_shared<SpecialCardData>()));
    engine::SeededRandom rng(seed);
    model::MoveSpecialCardsOffFaceUpPositions(deck, rng);
    for (int i = 0; i < 54; ++i) {
      if (deck[i].IsSpecial()) {
        EXPECT_FALSE(model::CheckIfCardWillBeVisibleOnStartGame(i)) << "seed " << seed;
      }
    }
  }
}

TEST(DeckSetup, SourceStuckOnAFaceUpSlotStillTerminates) {
  // With 52 cards after removal the range is [26, 50]; find the draw that gives 27.
  std::uint32_t stuck = 0;
  // Starts above 0 because Range would reject a constant 0 forever. The loop has no other end than
  // a hit, so it relies on one of these evenly spaced values giving 27.
  for (std::uint32_t v = 1u << 20;; v += 1u << 20) {
    engine::ScriptedRandom probe(v);
    if (probe.Range(26, 51) == 27) {
      stuck = v;
      break;
    }
  }
  engine::LogCapture log;
  // The same value on each draw puts the card back on 27 every time, so only giving up can end the
  // placement. The card then goes to the end of the deck, position 52, which is in the stock.
  engine::ScriptedRandom rng(stuck);
  auto deck = PackDeck::GetCardsData();
  deck.insert(deck.begin() + 27, CardData(0, CardColor::Hearts, true, std::make_shared<SpecialCardData>()));
  model::MoveSpecialCardsOffFaceUpPositions(deck, rng);
  EXPECT_TRUE(deck.back().IsSpecial());
  EXPECT_TRUE(log.Contains("special card placement gave up"));
}

struct DeckSizeCase {
  int specials;
  std::size_t deck;
};
void PrintTo(const DeckSizeCase& c, std::ostream* os) { *os << c.specials << " specials"; }
class DeckSizeTest : public ::testing::TestWithParam<DeckSizeCase> {};

TEST_P(DeckSizeTest, DeckHoldsTheOrdinaryCardsAndEachSpecialOnce) {
  PackDeck::SpecialList specials;
  for (int i = 0; i < GetParam().specials; ++i) specials.push_back(std::make_shared<SpecialCardData>());
  engine::SeededRandom rng(7);
  auto deck = model::PrepareDeck(specials, rng);
  ASSERT_EQ(deck.size(), GetParam().deck);
  // A set drops duplicates. With two specials in a deck of 54, 52 ordinary cards remain, and 52
  // distinct pairs prove that none is missing or doubled.
  std::set<std::pair<int, int>> ordinary;
  int found = 0;
  for (const auto& c : deck) {
    if (c.IsSpecial()) ++found;
    else ordinary.insert({c.Index(), static_cast<int>(c.Color())});
  }
  EXPECT_EQ(ordinary.size(), 52u);
  EXPECT_EQ(found, GetParam().specials);
}

INSTANTIATE_TEST_SUITE_P(Table, DeckSizeTest,
                         ::testing::Values(DeckSizeCase{0, 52}, DeckSizeCase{1, 53}, DeckSizeCase{2, 54}),
                         [](const auto& tc) { return std::to_string(tc.param.specials) + "Specials"; });

}  // namespace
