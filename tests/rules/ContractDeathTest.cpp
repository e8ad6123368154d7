/*
 * Calls the board and its builder with ids, pile numbers and counts just outside their range, and
 * expects each call to end the process with a contract message. A case is a name and a function;
 * the fixture prepares a fresh object, and the death test runs the function on it in a child
 * process, so the test program itself survives. With KLONDIKE_CONTRACTS off, none of these tests
 * is built.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

#include "rules/PackDeck.h"
#include "rules/model/Board.h"
#include "rules/model/BoardBuilder.h"

// Card ids and pile numbers given to the board by code are contracts: one out of range
// stops a developer build at the call. The player's moves (FindMove, TryConnectOn*)
// and the IsValid / IsInteractive queries refuse instead; DealTest keeps those.
#if KLONDIKE_CONTRACTS

namespace {

using namespace rules;
using namespace rules::model;

// The name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
struct BoardCase {
  const char* name;
  std::function<void(Board&)> call;
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

// A dealt board of the 52 ordinary cards: ids 0..51, every pile and foundation there.
class BoardContractDeathTest : public ::testing::TestWithParam<BoardCase> {
 protected:
  void SetUp() override {
    // This style starts the test program anew for the child, which runs SetUp again before the
    // fatal call. It must be set before EXPECT_DEATH is reached.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pack is not shuffled, so parent and child deal the same board. If Init fails, the
    // assertion ends SetUp and the test body is not run.
    ASSERT_TRUE(board_.Init(PackDeck::GetCardsData(), DrawMode::Single));
    board_.DealAll();
  }
  Board board_;
};

// Passes only if the process dies and its error output contains this text; a crash for another
// reason is a failure.
TEST_P(BoardContractDeathTest, OutOfRangeIsFatal) { EXPECT_DEATH(GetParam().call(board_), "Contract broken"); }

// Builds by hand a record that no legal move would leave, to feed straight into the history. The
// count stays 0 for the foundation moves below, which carry one card.
MoveData Record(MoveKind kind, int from, int to, CardId card, std::uint8_t count = 0) {
  MoveData m;
  m.Kind = kind;
  m.From = from;
  m.To = to;
  m.Card = card;
  m.Count = count;
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardContractDeathTest,
    ::testing::Values(
        // Card ids: one below and one past the deal.
        BoardCase{"DataOfNoCard", [](Board& b) { b.Data(NoCard); }},
        BoardCase{"DataPastTheDeck", [](Board& b) { b.Data(b.CardCount()); }},
        BoardCase{"IsHiddenPastTheDeck", [](Board& b) { b.IsHidden(b.CardCount()); }},
        BoardCase{"PlaceOfNegativeId", [](Board& b) { b.PlaceOf(-2); }},
        BoardCase{"GetLowerCardsOfNoCard", [](Board& b) { b.GetLowerCards(NoCard); }},
        BoardCase{"CanAdoptCardOfNoCard", [](Board& b) { b.CanAdoptCard(0, NoCard); }},
        BoardCase{"CanCardGoToAcePotsPastTheDeck",
                  [](Board& b) {
                    // Only receives a result, so it is left unset: the call is expected to stop
                    // before returning.
                    int a;
                    b.CanCardGoToAcePots(b.CardCount(), a);
                  }},
        BoardCase{"CanCardGoToOtherPotOfNoCard",
                  [](Board& b) {
                    int p;
                    b.CanCardGoToOtherPot(NoCard, p);
                  }},
        // Tableau piles 0..6 and foundations 0..3: one each side.
        BoardCase{"PotCardsMinusOne", [](Board& b) { b.PotCards(-1); }},
        BoardCase{"PotCardsSeven", [](Board& b) { b.PotCards(PotCount); }},
        BoardCase{"PotLastSeven", [](Board& b) { b.PotLast(PotCount); }},
        BoardCase{"AcePotMinusOne", [](Board& b) { b.AcePot(-1); }},
        BoardCase{"AcePotFour", [](Board& b) { b.AcePot(AcePotCount); }},
        BoardCase{"AcePotLastFour", [](Board& b) { b.AcePotLast(AcePotCount); }},
        BoardCase{"CanAdoptCardOnFoundationFour", [](Board& b) { b.CanAdoptCard(AcePotCount, 0); }},
        // History records that do not fit the board: undoing them would write past it.
        BoardCase{"RegisterRecordOfFourteenCards",
                  [](Board& b) { b.History().Register(Record(MoveKind::PotToPot, 0, 1, 0, 14)); }},
        BoardCase{"UndoPileMoveFromPileNine",
                  [](Board& b) {
                    // Only the source pile is wrong, 9 where piles run 0..6. The card and the
                    // count fit pile 0, so nothing else should set off the contract.
                    b.History().Register(Record(MoveKind::PotToPot, 9, 0, b.PotLast(0), 1));
                    b.Undo();
                  }},
        BoardCase{"UndoPileMoveOfMoreCardsThanThePileHolds",
                  [](Board& b) {
                    // Both piles exist here; the count is what does not fit, as the deal leaves a
                    // single card in pile 0.
                    b.History().Register(Record(MoveKind::PotToPot, 1, 0, b.PotLast(0), 2));
                    b.Undo();
                  }},
        BoardCase{"UndoFoundationMoveToFoundationFour",
                  [](Board& b) {
                    b.History().Register(Record(MoveKind::PotToAcePot, 0, AcePotCount, b.PotLast(0)));
                    b.Undo();
                  }},
        BoardCase{"UndoFoundationMoveToPileSeven",
                  [](Board& b) {
                    // Here the destination is one too high: PotCount is 7 and the last pile is 6.
                    b.History().Register(Record(MoveKind::AcePotToPot, 0, PotCount, 0));
                    b.Undo();
                  }}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct BuilderCase {
  const char* name;
  std::function<void(BoardBuilder&)> call;
};
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

class BoardBuilderContractDeathTest : public ::testing::TestWithParam<BuilderCase> {
 protected:
  // No board is built in these cases, so the builder call itself has to stop the process.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  BoardBuilder builder_;
};

TEST_P(BoardBuilderContractDeathTest, OutOfRangeIsFatal) {
  EXPECT_DEATH(GetParam().call(builder_), "Contract broken");
}

// Counts are tried on both sides of a suit: -1 is below an empty foundation, 14 is above the full
// 13. Colours run 0..3, which makes the cast 4 the first value that is no suit.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardBuilderContractDeathTest,
    ::testing::Values(BuilderCase{"PotMinusOne", [](BoardBuilder& b) { b.Pot(-1, {"KS"}); }},
                      BuilderCase{"PotSeven", [](BoardBuilder& b) { b.Pot(PotCount, {"KS"}); }},
                      BuilderCase{"LeftoversUnderSeven", [](BoardBuilder& b) { b.LeftoversUnder(PotCount); }},
                      BuilderCase{"AcePotFour", [](BoardBuilder& b) { b.AcePot(AcePotCount, CardColor::Hearts, 1); }},
                      BuilderCase{"AcePotOfFourteenCards", [](BoardBuilder& b) { b.AcePot(0, CardColor::Hearts, 14); }},
                      BuilderCase{"AcePotOfMinusOneCards", [](BoardBuilder& b) { b.AcePot(0, CardColor::Hearts, -1); }},
                      BuilderCase{"AcePotOfNoSuit",
                                  [](BoardBuilder& b) { b.AcePot(0, static_cast<CardColor>(4), 1); }}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

#endif  // KLONDIKE_CONTRACTS
