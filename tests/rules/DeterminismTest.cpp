#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/DeckSetup.h"

// Literal deals and generator outputs. A seed must give the same deal on every build
// and platform: saved seeds and replays name a deal by its seed alone. Only update
// these values for a deliberate change of the generator or the shuffle, knowing that
// every seeded deal changes with them.
namespace {

using namespace rules;
using namespace rules::model;

constexpr const char* kPinBroken =
    "a change here changes every seeded deal (saved seeds, replays); update the literals only on purpose";

// BoardBuilder's notation: rank A 2-9 T J Q K, suit H D S C; "*G20", "*H1", "*U1".
std::string Name(const CardData& c) {
  if (c.IsSpecial()) {
    const SpecialCardData& d = *c.SpecialCardData();
    const char type = d.Type == SpecialCardType::Gold ? 'G' : d.Type == SpecialCardType::Hint ? 'H' : 'U';
    return std::string("*") + type + std::to_string(d.Value);
  }
  return {"A23456789TJQK"[c.Index()], "HDSC"[static_cast<int>(c.Color())]};
}

std::string Names(const Board& b, const std::vector<CardId>& ids) {
  std::string out;
  for (CardId id : ids) out += (out.empty() ? "" : " ") + Name(b.Data(id));
  return out;
}

struct DealCase {
  const char* name;
  std::uint64_t seed;
  DrawMode mode;
  bool specials;  // drawn from the same generator before the deck, as a game does
  std::array<const char*, PotCount + 1> expected;  // piles 0..6 bottom to top, then the stock top first
};
void PrintTo(const DealCase& c, std::ostream* os) { *os << c.name; }

class SeededDealTest : public ::testing::TestWithParam<DealCase> {};

TEST_P(SeededDealTest, DealsTheSameCardsInTheSameOrder) {
  const DealCase& c = GetParam();
  engine::SeededRandom random(c.seed);
  PackDeck::SpecialList specials;
  if (c.specials) specials = PackDeck::GetRandomSpecialCardsSequence(random);
  Board b;
  ASSERT_TRUE(b.Init(PrepareDeck(specials, random), c.mode));
  b.DealAll();
  std::vector<std::string> dealt;
  for (int p = 0; p < PotCount; ++p) dealt.push_back(Names(b, b.PotCards(p)));
  dealt.push_back(Names(b, b.Cards()));
  EXPECT_EQ(dealt, std::vector<std::string>(c.expected.begin(), c.expected.end())) << kPinBroken;
}

// The seeds are ones whose draw gives special cards of each kind: 7 an undo card,
// 19 a gold and a hint card, 5 a hint card, 26 the gold 100.
INSTANTIATE_TEST_SUITE_P(
    Table, SeededDealTest,
    ::testing::Values(
        DealCase{"Seed7Single",
                 7,
                 DrawMode::Single,
                 false,
                 {"9D", "7D JH", "JS KH JC", "5C KD 9S 7C", "2S 4C TH 9C 8H", "4D KC 8S 3S JD 8D",
                  "3C 5D 7H AC 5S QD AS",
                  "4H 2D 6C 2H 4S AH 2C TC 7S 3D 6S 5H 9H 6D TS 3H QC KS AD QH TD QS 6H 8C"}},
        DealCase{"Seed7SingleWithSpecials",
                 7,
                 DrawMode::Single,
                 true,
                 {"2C", "*U1 AC", "9H 6C 2D", "JC 9C JD 3C", "4S 9D 8D 2S AS", "6D TS AD 6H 7S TH",
                  "3S 8H JH 8C 9S 8S KS",
                  "7C 7D 6S KH 7H 5S TC 3D 5D 2H TD 4H QH 5H 4C 3H JS QC QD KD 4D QS AH 5C KC"}},
        DealCase{"Seed19Single",
                 19,
                 DrawMode::Single,
                 false,
                 {"9S", "8D 6D", "JH 3H 8H", "6C TH QC 2D", "JD 7S 4S 9C KC", "4C 9D 3C 3D 7C 7H",
                  "JC 8C 5C 6S AH 5S AD",
                  "KD 6H 5H QD TD 4D AC QH KS 2H TC KH 3S 8S 7D TS 9H 5D JS 2C 2S 4H AS QS"}},
        DealCase{"Seed19SingleWithSpecials",
                 19,
                 DrawMode::Single,
                 true,
                 {"4S", "2D 4C", "8C KC 6C", "JH 9C AH JC", "*G20 JD QC AC KH", "QD KD TD 5C QS 6H",
                  "2C *H1 5H 2S 7S 6S JS",
                  "TH 8H 6D AS 8D 7H 5D 7D AD 7C TC 9H QH 8S 9D 9S TS 4H 3C 3D 3H KS 2H 3S 4D 5S"}},
        DealCase{"Seed5Triple",
                 5,
                 DrawMode::Triple,
                 false,
                 {"2C", "8H 4D", "KS 4S AC", "4H 2S 6D QC", "JS TC AS KC QS", "9H 9S 6C 6H QD JD",
                  "8C 5H 5S 3H 6S 9D 7H",
                  "7S 3S 3D QH JC 7C 8D 8S 5D 7D 9C KD AD 5C JH 3C AH 4C KH 2D TS 2H TD TH"}},
        DealCase{"Seed5TripleWithSpecials",
                 5,
                 DrawMode::Triple,
                 true,
                 {"TC", "5S QD", "8S KC 2D", "QS 9H JD 3D", "JH TD AD 8H JC", "7D 9S KH 4D 7H 6D",
                  "4C 3H 7C AS AH 2H 6C",
                  "9C 4S TS 3S 8D 8C 5C AC *H1 6H 3C KD 5H TH KS 9D 7S JS 2S 5D QH 6S QC 2C 4H"}},
        DealCase{"Seed26Triple",
                 26,
                 DrawMode::Triple,
                 false,
                 {"9S", "TS KC", "6S AS JH", "2H 8D QD 4S", "TC JC QC QS 4D", "6H 8H 5C 9H KH 3S",
                  "8C AD 6D 7D 2D TH 4H",
                  "JS 5D KS 3H 3C AC 2S 6C 7C 9C JD QH 9D 4C AH 7S KD 7H 8S 5S 3D 2C TD 5H"}},
        DealCase{"Seed26TripleWithSpecials",
                 26,
                 DrawMode::Triple,
                 true,
                 {"QC", "KC 9H", "4H JD 3H", "JC 8S 2D 5S", "5D 6D 7D 3D JS", "AH TH 4D QH 7S 2C",
                  "4C 3C 4S TD AS 7H 6C",
                  "TC *G100 2S 9S QS TS 9D AC 6H 8C 3S 8D AD 9C KH 7C 2H KS 6S 5H 8H 5C QD KD JH"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(SeededRandomPin, FirstTenRawOutputsOfSeed42) {
  engine::SeededRandom random(42);
  const std::array<std::uint32_t, 10> expected = {1776835114u, 4165204688u, 17111135u,  2317295270u,
                                                  2792088233u, 2554630222u, 2940343271u, 2244566231u,
                                                  3567603786u, 2928476417u};
  std::array<std::uint32_t, 10> got{};
  for (auto& v : got) v = random.NextU32();
  EXPECT_EQ(got, expected) << kPinBroken;
}

TEST(SeededRandomPin, FirstTenDrawsInADeckRangeOfSeed42) {
  engine::SeededRandom random(42);
  const std::array<int, 10> expected = {21, 50, 0, 28, 33, 30, 35, 27, 43, 35};
  std::array<int, 10> got{};
  for (auto& v : got) v = random.Range(0, 52);
  EXPECT_EQ(got, expected) << kPinBroken;
}

}  // namespace
