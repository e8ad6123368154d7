/*
 * Follows a winnable deal from a seed to the table, and then the notice for a lost position. The
 * source submits candidate seeds to the solver service, keeps those answered Winnable, and hands
 * one out for each deal. FakeSolve sets the answers, so no real search is run. Nothing moves by
 * itself: Update() asks for candidates and Poll() delivers the answers, so the tests alternate the
 * two until nothing is pending.
 */
#include "flow/solving/WinnableDeals.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/flow/GameplayFixture.h"
#include "tests/flow/solving/FakeSolve.h"
#include "flow/screens/GameplayHud.h"

using flow::SolverService;
using flow::WinnableDealSource;
using rules::DrawMode;
using solver::Answer;
using solvingtest::FakeSolve;
using solvingtest::PollUntil;

namespace {

// Where every card of the board lies, pile by pile: two boards with the same layout deal the same game.
std::vector<std::vector<rules::model::CardId>> Layout(const rules::model::Board& b) {
  // The seven pots keep their card order. The last list holds the other ids in ascending order, so
  // it tells which cards lie outside the pots but not where.
  std::vector<std::vector<rules::model::CardId>> piles;
  for (int p = 0; p < 7; ++p) piles.push_back(b.PotCards(p));
  std::vector<rules::model::CardId> rest;
  for (rules::model::CardId id = 0; id < static_cast<rules::model::CardId>(b.CardCount()); ++id)
    if (b.PlaceOf(id).Kind != rules::model::Area::Pot) rest.push_back(id);
  piles.push_back(rest);
  return piles;
}

// Each card by deck position: rank, suit, special.
std::vector<std::tuple<int, int, bool>> Deck(const rules::model::Board& b) {
  // Layout() compares ids only, so the faces behind those ids have to be compared as well before
  // two deals count as equal.
  std::vector<std::tuple<int, int, bool>> cards;
  for (rules::model::CardId id = 0; id < static_cast<rules::model::CardId>(b.CardCount()); ++id) {
    const rules::CardData& d = b.Data(id);
    cards.emplace_back(d.Index(), static_cast<int>(d.Color()), d.IsSpecial());
  }
  return cards;
}

}  // namespace

// Seeds 42 and 43 are required to differ in the deck only; their layouts are not compared.
TEST(SeededDeal, ASeedDealsTheSameBoardEveryTimeAndSeedsDiffer) {
  rules::model::Board a, b, c;
  ASSERT_TRUE(flow::DealSeededBoard(42, DrawMode::Single, a));
  ASSERT_TRUE(flow::DealSeededBoard(42, DrawMode::Single, b));
  ASSERT_TRUE(flow::DealSeededBoard(43, DrawMode::Single, c));
  EXPECT_EQ(Deck(a), Deck(b));
  EXPECT_EQ(Layout(a), Layout(b));
  EXPECT_NE(Deck(a), Deck(c));
}

// Each round sends one candidate per draw mode, so four rounds with two modes give the 8 rejected
// seeds. The second loop then fills both stocks.
TEST(WinnableDealSource, KeepsAFewProvedSeedsPerModeAndPassesOverTheRest) {
  FakeSolve fake;
  SolverService service(fake.Function());
  WinnableDealSource source(service, 1);
  // Unknown and Unwinnable candidates are both passed over.
  fake.answer = Answer::Unwinnable;
  for (int i = 0; i < 4; ++i) {
    source.Update(true);
    ASSERT_TRUE(PollUntil(service, [&] { return service.Pending() == 0; }));
  }
  EXPECT_EQ(source.Ready(DrawMode::Single), 0u);
  EXPECT_EQ(source.Rejected(), 8u);
  fake.answer = Answer::Winnable;
  for (int i = 0; i < 10; ++i) {
    source.Update(true);
    ASSERT_TRUE(PollUntil(service, [&] { return service.Pending() == 0; }));
  }
  EXPECT_EQ(source.Ready(DrawMode::Single), WinnableDealSource::kReadyPerMode);
  EXPECT_EQ(source.Ready(DrawMode::Triple), WinnableDealSource::kReadyPerMode);
  // A set drops repeats, so its size would fall short if one seed were handed out twice.
  std::set<std::uint64_t> seeds;
  while (auto s = source.Take(DrawMode::Single)) seeds.insert(*s);
  EXPECT_EQ(seeds.size(), WinnableDealSource::kReadyPerMode) << "a proved seed was handed out twice";
  EXPECT_FALSE(source.Take(DrawMode::Single));
  // Emptying the Single stock must leave the Triple stock as it was.
  EXPECT_EQ(source.Ready(DrawMode::Triple), WinnableDealSource::kReadyPerMode);
}

TEST(WinnableDealSource, OffItSearchesNothingAndWithdrawsWhatIsOut) {
  FakeSolve fake;
  fake.hold = true;
  SolverService service(fake.Function());
  WinnableDealSource source(service, 1);
  source.Update(false);
  EXPECT_EQ(service.Pending(), 0u);
  source.Update(true);
  EXPECT_EQ(service.Pending(), 2u);  // one candidate per draw mode
  ASSERT_TRUE(fake.WaitFor([&] { return fake.started >= 1; }));
  source.Update(false);
  // Both requests count as withdrawn at once, without a Poll(), even though the running search may
  // need a moment longer to stop.
  EXPECT_EQ(service.Pending(), 0u);
  ASSERT_TRUE(fake.WaitFor([&] { return fake.stopped >= 1; }));
}

// ---------------------------------------------------------------- the gameplay state

namespace {

// The gameplay fixture with the solver service and the deal source in its world.
struct SolvingGame : gameplaytest::Game {
  // The order of these members matters: the source uses the service and the service uses the fake,
  // and members are destroyed in reverse order.
  FakeSolve fake;
  SolverService service{fake.Function()};
  WinnableDealSource source{service, 5};

  SolvingGame() {
    // The fixture owns both objects as members, so the shared pointers get deleters that do
    // nothing; a normal one would delete memory that was never allocated by new.
    world.Register(std::shared_ptr<SolverService>(&service, [](SolverService*) {}));
    world.Register(std::shared_ptr<WinnableDealSource>(&source, [](WinnableDealSource*) {}));
  }
  flow::SingleplayerGameplayViewController& Hud() { return gameplay->_viewController->Hud(); }
  // Frames stepped, the service polled, until the dead-position check is back.
  void SettleCheck() {
    // Stepping frames alone would never finish the check, because its answer arrives only through
    // Poll().
    ASSERT_TRUE(testsupport::StepUntil(world, [this] {
      service.Poll();
      return !gameplay->DeadCheckRunning();
    }));
  }
};

}  // namespace

TEST(WinnableDealsOption, OnTheNextDealIsAProvedSeedAndOffItIsNot) {
  SolvingGame g;
  g.fake.answer = Answer::Winnable;
  g.dealSettings->SetWinnableOnly(true);
  for (int i = 0; i < 3; ++i) {
    g.source.Update(true);
    ASSERT_TRUE(PollUntil(g.service, [&] { return g.service.Pending() == 0; }));
  }
  // Counted before the deal starts, since the deal is expected to take exactly one seed from the
  // stock.
  const std::size_t ready = g.source.Ready(DrawMode::Single);
  ASSERT_GT(ready, 0u);
  g.StartDeal();
  ASSERT_TRUE(g.gameplay->DealSeed());
  EXPECT_EQ(g.source.Ready(DrawMode::Single), ready - 1);
  // The table deals exactly the board that was proved.
  rules::model::Board proved;
  // Dealing the same seed again gives the board the solver was asked about, to compare with the
  // one on the table.
  ASSERT_TRUE(flow::DealSeededBoard(*g.gameplay->DealSeed(), DrawMode::Single, proved));
  EXPECT_EQ(Deck(g.Deal().Board()), Deck(proved));
  EXPECT_EQ(Layout(g.Deal().Board()), Layout(proved));
  // Statistics count the game as any other.
  EXPECT_EQ(g.settings->SingleGames(), 1);

  g.dealSettings->SetWinnableOnly(false);
  g.states->SwitchState("MenuState");
  g.StartDeal();
  // The seed of the earlier deal must not linger once the option is off.
  EXPECT_FALSE(g.gameplay->DealSeed());
  EXPECT_EQ(g.settings->SingleGames(), 2);
}

// Held searches never answer, so the stock stays empty. The deal must start without waiting for
// them and report no seed.
TEST(WinnableDealsOption, WithNoProvedSeedReadyTheDealStartsAtOnceUnchecked) {
  SolvingGame g;
  g.fake.hold = true;
  g.dealSettings->SetWinnableOnly(true);
  g.source.Update(true);
  g.StartDeal();
  EXPECT_TRUE(g.gameplay->GetDeal());
  EXPECT_FALSE(g.gameplay->DealSeed());
}

TEST(DeadPositionNotice, ShowsOnlyForAProvedLossAndGoesWhenAnUndoMakesItWinnable) {
  SolvingGame g;
  g.fake.answer = Answer::Unknown;
  g.StartDeal();
  g.SettleCheck();
  EXPECT_FALSE(g.Hud().DeadNoticeShown()) << "an Unknown answer must say nothing";

  // A move, then its undo: each asks again.
  g.fake.answer = Answer::Unwinnable;
  g.Deal().ShowFromStock();
  // These frames let the game notice the new position and start its check. SettleCheck() would
  // return at once if no check were running yet.
  g.Frames(2);
  g.SettleCheck();
  EXPECT_TRUE(g.Hud().DeadNoticeShown());
  const int asked = g.fake.started;

  // Set before the undo, so that the search the undo starts gets the new answer.
  g.fake.answer = Answer::Winnable;
  g.Seconds(1);
  ASSERT_TRUE(g.Deal().Undo());
  g.Frames(2);
  g.SettleCheck();
  // More searches than before show that the notice went because the position was checked again.
  EXPECT_GT(g.fake.started, asked);
  EXPECT_FALSE(g.Hud().DeadNoticeShown());
}

TEST(DeadPositionNotice, AStaleCheckIsCancelledWhenThePositionMovesOn) {
  SolvingGame g;
  g.fake.hold = true;
  g.StartDeal();
  g.Frames(1);
  ASSERT_TRUE(g.gameplay->DeadCheckRunning());
  ASSERT_TRUE(g.fake.WaitFor([&] { return g.fake.started == 1; }));
  g.Deal().ShowFromStock();
  g.Frames(2);
  ASSERT_TRUE(g.fake.WaitFor([&] { return g.fake.stopped == 1; })) << "the stale search kept running";
  // The answer is set before the hold is lifted. In the other order the waiting search could
  // return the old Unknown, and no notice would appear.
  g.fake.answer = Answer::Unwinnable;
  g.fake.hold = false;
  g.SettleCheck();
  EXPECT_TRUE(g.Hud().DeadNoticeShown());
  // A new deal drops the notice.
  g.fake.answer = Answer::Unknown;
  // With the answer back at Unknown, the check of the new deal cannot raise a notice of its own.
  g.states->SwitchState("MenuState");
  g.StartDeal();
  EXPECT_FALSE(g.Hud().DeadNoticeShown());
}
