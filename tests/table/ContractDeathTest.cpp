// The table's narrow contracts: a card id or pile index a caller inside the game must
// never pass stops the developer build at once instead of reading past an array.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/table/BoardSceneFixture.h"

#if KLONDIKE_CONTRACTS

using namespace boardtest;

namespace {

// A board whose deal has accepted its cards; the dealing routine need not have run.
class ContractDeathFixture {
 public:
  // The flag is set ahead of any EXPECT_DEATH in the test: in the threadsafe style the child
  // process runs the test again from its start instead of carrying on from a bare fork. Init's
  // result is kept in a field because a fatal ASSERT cannot be used in a constructor; tests that
  // rely on a finished deal assert it themselves.
  ContractDeathFixture() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    initialised = scene.Init();
  }
  BoardScene scene;
  bool initialised = false;
};

struct BadCardId {
  const char* name;
  rules::model::CardId id;
};
void PrintTo(const BadCardId& c, std::ostream* os) { *os << c.name; }

class DealCardDeathTest : public ::testing::TestWithParam<BadCardId> {};

// The deck size is asserted first, so that id 52 really is the first one past the end. The bad
// call runs in a child process, and the test passes only if that child dies with the contract's
// message; a crash with other output fails.
TEST_P(DealCardDeathTest, AnIdOutsideTheDeckBreaksTheContract) {
  ContractDeathFixture f;
  ASSERT_TRUE(f.initialised);
  ASSERT_EQ(f.scene.deal->Cards().size(), 52u);
  EXPECT_DEATH(f.scene.deal->Card(GetParam().id), "Contract broken");
}

// -2 is here because a check that let every negative id through as "none" would pass the two high
// ids and still be wrong. The name ends up in the test's name, so it has to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Ids, DealCardDeathTest,
                         ::testing::Values(BadCardId{"OnePastTheDeck", 52}, BadCardId{"FarPastTheDeck", 1000},
                                           BadCardId{"NegativeButNotNoCard", -2}),
                         [](const auto& p) { return std::string(p.param.name); });

// NoCard is the model's "none" (an empty waste, a hint without a card): an answer, not a
// broken contract. The edges of the deck are in.
TEST(DealCardContract, NoCardAndTheDecksEdgesAreAnswered) {
  ContractDeathFixture f;
  ASSERT_TRUE(f.initialised);
  EXPECT_EQ(f.scene.deal->Card(rules::model::NoCard), nullptr);
  EXPECT_EQ(f.scene.deal->Card(0), f.scene.view.cards.front());
  EXPECT_EQ(f.scene.deal->Card(51), f.scene.view.cards[51]);
}

// Selects the entry point that receives the bad index: Init of a tableau pile, Init of a
// foundation pile, or the manager's lookup.
enum class Pile { Tableau, Foundation, FoundationLookUp };

struct BadPileIndex {
  const char* name;
  Pile pile;
  int index;
};
void PrintTo(const BadPileIndex& c, std::ostream* os) { *os << c.name; }

class PileIndexDeathTest : public ::testing::TestWithParam<BadPileIndex> {};

// Init gets a valid deal here, so the index is the one argument that can break the contract.
TEST_P(PileIndexDeathTest, AnIndexOutsideTheTableBreaksTheContract) {
  ContractDeathFixture f;
  const BadPileIndex& c = GetParam();
  switch (c.pile) {
    case Pile::Tableau: EXPECT_DEATH(f.scene.view.pots[0]->Init(f.scene.deal, c.index), "Contract broken"); break;
    case Pile::Foundation: EXPECT_DEATH(f.scene.view.acePots[0]->Init(f.scene.deal, c.index), "Contract broken"); break;
    case Pile::FoundationLookUp:
      EXPECT_DEATH(f.scene.deal->GetAcePotManager().At(c.index), "Contract broken");
      break;
  }
}

// 7 and 4 are the first indices past the end and -1 the nearest below the start, so a check that
// is off by one on either side shows up.
INSTANTIATE_TEST_SUITE_P(Indices, PileIndexDeathTest,
                         ::testing::Values(BadPileIndex{"TableauPastTheEnd", Pile::Tableau, 7},
                                           BadPileIndex{"TableauNegative", Pile::Tableau, -1},
                                           BadPileIndex{"FoundationPastTheEnd", Pile::Foundation, 4},
                                           BadPileIndex{"FoundationNegative", Pile::Foundation, -1},
                                           BadPileIndex{"LookUpPastTheEnd", Pile::FoundationLookUp, 4},
                                           BadPileIndex{"LookUpNegative", Pile::FoundationLookUp, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the look-up cases above: 0 to 3 must give the very objects the view holds, in
// the same order.
TEST(PileIndexContract, EveryFoundationIndexIsAnswered) {
  ContractDeathFixture f;
  const table::AcePotManager& manager = f.scene.deal->GetAcePotManager();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.At(i), f.scene.view.acePots[static_cast<std::size_t>(i)]) << i;
}

// Each call has exactly one null argument beside the valid id 0, so neither check can hide behind
// the other. Both can use the same card, since each death happens in its own child.
TEST(CardBindingDeathTest, ACardIsBoundToADealAndItsClock) {
  ContractDeathFixture f;
  CardDisplay* card = f.scene.view.cards.front();
  EXPECT_DEATH(card->Bind(nullptr, 0, &f.scene.deal->Tweens()), "Contract broken");
  EXPECT_DEATH(card->Bind(f.scene.deal, 0, nullptr), "Contract broken");
}

// NoCard is a fair question to Card(), which answers null, but it is no identity for a card on the
// board, so Bind refuses it just like 52.
TEST(CardBindingDeathTest, TheIdIsOneOfTheDealsBoard) {
  ContractDeathFixture f;
  ASSERT_TRUE(f.initialised);
  CardDisplay* card = f.scene.view.cards.front();
  EXPECT_DEATH(card->Bind(f.scene.deal, 52, &f.scene.deal->Tweens()), "Contract broken");
  EXPECT_DEATH(card->Bind(f.scene.deal, rules::model::NoCard, &f.scene.deal->Tweens()), "Contract broken");
}

}  // namespace

#endif  // KLONDIKE_CONTRACTS
