// The deal's effects on a real board: hint ghosts, auto-solve to the win, the celebration,
// the special-card reveal and the score popups, stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/game/ObjectPooler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "table/effects/CardsWinAnimation.h"
#include "table/effects/Hint.h"
#include "table/effects/Score.h"
#include "table/effects/SpecialCards.h"
#include "tests/table/BoardSceneFixture.h"

using namespace boardtest;
using rules::CardColor;
using rules::DrawMode;
using rules::model::BoardBuilder;

namespace {

using Layout = std::function<void(BoardBuilder&)>;

// Distinct (empty) pictures per card, so a ghost shows which card it copies.
table::CardArt DistinctArt() {
  // Tests compare these shared pointers by identity, so blank sprites are enough: two cards'
  // fronts differ because each was allocated separately, not because of what they show.
  table::CardArt art;
  for (auto& suit : art.fronts)
    for (auto& face : suit) face = std::make_shared<engine::Sprite>();
  for (auto& f : art.specialFronts) f = std::make_shared<engine::Sprite>();
  art.back.still = std::make_shared<engine::Sprite>();
  return art;
}

// The tolerance is half a canvas unit per axis, which absorbs float error from tweens and parent
// offsets but still fails on a card in the wrong place. The label is printed with a failure, since
// several calls share a test.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

// A board dealt, then laid out by a fixture; the art, popups and card count chosen first.
struct EffectsScene {
  // Seed 7 and the right-hand layout are fixed, so a run repeats. A count above 52 adds special
  // cards to the deck: the cases below use 53 for one and 54 for two.
  explicit EffectsScene(DrawMode mode, int cards = 52) : s(mode, true, 7, cards) {}
  // The art and the popup callback go into the setup before DealAndWait, because that call passes
  // the setup to Init. The layout then replaces the dealt board. A failed ASSERT here leaves Load
  // but not the calling test, which goes on with whatever board there is.
  void Load(const Layout& layout, DrawMode mode) {
    s.setup.art = &art;
    s.setup.scorePopup = [this](int score, CardColor suit, Vec2, engine::GameObject*) { popups.push_back({score, suit}); };
    s.DealAndWait();
    BoardBuilder b(mode);
    layout(b);
    ASSERT_TRUE(s.deal->LoadBoard(b));
    // Whatever was recorded while dealing and loading is dropped, so a test counts popups from its
    // own moves alone.
    popups.clear();
  }
  // The setup keeps a raw pointer to this member. It is declared before the scene, so it is
  // destroyed after it and outlives the deal that draws from it.
  table::CardArt art = DistinctArt();
  BoardScene s;
  std::vector<std::pair<int, CardColor>> popups;
};

// Every foundation up to its Nine; the Tens to Kings in four alternating runs.
void TensToKingsInPiles(BoardBuilder& b) {
  // Four foundations of nine hold 36 cards and the piles hold the other 16. The pile ends show one
  // Ten of each suit, and beneath them one Jack of each suit, and so on up to the Kings, so the
  // piles can be cleared rank by rank with no card blocking another.
  b.AcePot(0, CardColor::Hearts, 9).AcePot(1, CardColor::Diamonds, 9).AcePot(2, CardColor::Spades, 9).AcePot(3, CardColor::Clubs, 9);
  b.Pot(0, {"KH", "QS", "JH", "TS"}).Pot(1, {"KS", "QH", "JS", "TH"}).Pot(2, {"KD", "QC", "JD", "TC"}).Pot(3, {"KC", "QD", "JC", "TD"});
}

// ---------------------------------------------------------------- hints

struct HintCase {
  const char* name;
  DrawMode mode;
  Layout layout;
  std::vector<const char*> ghosts;  // the cards the ghosts copy; empty: the stock's back
  // A function rather than a value, because positions exist only once the scene is built and the
  // layout loaded. It is evaluated after the glide, which is sound because a hint leaves the board
  // as it was.
  std::function<Vec2(const BoardScene&)> dest;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class DealHint : public ::testing::TestWithParam<HintCase> {};

// The handler object travels and the ghosts are its children, so the test checks two things: the
// handler's own position at start and end, and each ghost's offset from it. Together they prove
// that a run glides as one block.
TEST_P(DealHint, GhostsGlideFromTheCardsToTheTargetAndClear) {
  const HintCase& c = GetParam();
  EffectsScene e(c.mode);
  e.Load(c.layout, c.mode);
  BoardScene& s = e.s;
  table::HintHandler* h = s.deal->GetHintHandler();
  ASSERT_NE(h, nullptr);

  ASSERT_TRUE(s.deal->ShowHint());
  EXPECT_TRUE(h->Working);
  // With no ghosts listed, the hint is for the stock and starts there. Otherwise it starts at the
  // first listed card, which is the top of the run, so that ghost's offset from the handler is
  // zero.
  const Vec2 start = c.ghosts.empty() ? s.view.extra->StockPosition() : s.Card(c.ghosts[0])->Position();
  ExpectNear(h->gameObject().rect().anchoredPosition, start, "handler starts at the hinted card");
  // The stock hint still shows one ghost, the card back, although its case lists no cards.
  ASSERT_EQ(h->ShownCount(), c.ghosts.empty() ? 1 : static_cast<int>(c.ghosts.size()));
  for (std::size_t i = 0; i < c.ghosts.size(); ++i) {
    const CardDisplay* card = s.Card(c.ghosts[i]);
    EXPECT_EQ(h->Cards()[i]->_display->sprite, e.art.Front(card->Data())) << c.ghosts[i];
    // Laid out as the run lies, relative to the handler.
    ExpectNear(h->Cards()[i]->gameObject().rect().anchoredPosition, card->Position() - start, c.ghosts[i]);
  }
  if (c.ghosts.empty()) {
    EXPECT_EQ(h->Cards()[0]->_display->sprite, e.art.back.still);
  }

  // At 60 frames a second the glide takes 60 frames, so frame 67 falls within the fade that
  // follows, while the handler still stands at the target. The 15 further frames bring the total
  // to 82, past the 72 that glide and fade need together.
  s.Step(67);  // the 1 s glide has ended
  ExpectNear(h->gameObject().rect().anchoredPosition, c.dest(s), "handler ends at the target");
  s.Step(15);  // and the 0.2 s fade
  EXPECT_FALSE(h->Working);
  EXPECT_EQ(h->ShownCount(), 0);
  // A hint moves nothing.
  EXPECT_TRUE(s.deal->Board().History().Moves().empty());
}

// In the first case the Seven of Hearts could go on the Eight of Spades, yet the Ace is to be
// hinted first. In the second the Seven of Spades takes the Six with it and frees a face-down
// King, so two ghosts are expected. In the third the lone Nine has no move, so the stock is
// offered.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DealHint,
    ::testing::Values(
        HintCase{"AceBeforeAPileMove", DrawMode::Single,
                 [](BoardBuilder& b) { b.Pot(0, {"#2C", "AH"}).Pot(1, {"8S"}).Pot(2, {"7H"}); },
                 {"AH"},
                 [](const BoardScene& s) { return s.view.acePots[0]->Position(); }},
        HintCase{"RunThatUncoversACard", DrawMode::Single,
                 [](BoardBuilder& b) { b.Pot(0, {"#KD", "7S", "6H"}).Pot(1, {"8H"}); },
                 {"7S", "6H"},
                 [](const BoardScene& s) { return s.view.pots[1]->GetLastPosition(); }},
        HintCase{"StockWhenTheBoardHasNone", DrawMode::Single, [](BoardBuilder& b) { b.Pot(0, {"#2D", "9C"}); },
                 {},
                 [](const BoardScene& s) { return s.view.extra->FirstPosition(); }}),
    [](const auto& i) { return std::string(i.param.name); });

struct NoHintCase {
  const char* name;
  DrawMode mode;
  Layout layout;
  // How many times one request for a hint raises OnNoMoves; the test multiplies it by the number
  // of requests so far.
  int noMoves;  // per request
  // The same count for OnCanAutosolve, the offer to finish the deal automatically.
  int offers;
};
void PrintTo(const NoHintCase& c, std::ostream* os) { *os << c.name; }

class DealNoHint : public ::testing::TestWithParam<NoHintCase> {};

// ShowHint returns false in both cases, so the events are what tells a lost board from one that
// auto-solve can finish. Each case expects one kind and none of the other.
TEST_P(DealNoHint, DeadEndOnlyWhenAutoSolveCannotFinish) {
  const NoHintCase& c = GetParam();
  EffectsScene e(c.mode);
  e.Load(c.layout, c.mode);
  int noMoves = 0, offers = 0;
  e.s.deal->OnNoMoves.Add([&] { ++noMoves; });
  e.s.deal->OnCanAutosolve.Add([&] { ++offers; });
  // Asking twice shows that the answer is given anew for each request. For the dead end the totals
  // run 1 then 2 for no moves, and stay 0 for offers.
  for (int request = 1; request <= 2; ++request) {
    EXPECT_FALSE(e.s.deal->ShowHint());
    EXPECT_EQ(noMoves, c.noMoves * request);
    EXPECT_EQ(offers, c.offers * request);
  }
  EXPECT_FALSE(e.s.deal->GetHintHandler()->Working);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DealNoHint,
    ::testing::Values(
        // Everything else face down under a Five with nowhere to go.
        NoHintCase{"DeadEndEveryRequest", DrawMode::Single, [](BoardBuilder& b) { b.Pot(0, {"5H"}).LeftoversUnder(0); }, 1, 0},
        // Draw three looks at stock positions 2, 5, ...: the Ten on top is missed, yet
        // auto-solve would finish the deal from the stock.
        NoHintCase{"AutoSolvePossible", DrawMode::Triple,
                   [](BoardBuilder& b) {
                     // The foundations hold 9 + 13 + 13 + 13 = 48 cards and the stock the last
                     // four Hearts, so the piles are empty and no pile card is face down.
                     b.AcePot(0, CardColor::Hearts, 9).AcePot(1, CardColor::Diamonds, 13).AcePot(2, CardColor::Spades, 13)
                         .AcePot(3, CardColor::Clubs, 13).Stock({"TH", "JH", "QH", "KH"});
                   },
                   0, 1}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- auto-solve

struct SolveCase {
  const char* name;
  DrawMode mode;
  int cards;
  Layout layout;
  // Expected number of cards sent to the foundations. The test holds the move events, the frames
  // recorded and the popups to this same number.
  int moves;
};
void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class DealAutoSolve : public ::testing::TestWithParam<SolveCase> {};

// Subscribes to the win and move events, starts auto-solve and steps until the win. The recorded
// frame numbers then prove the pace, and the counters prove that nothing was played twice or left
// out.
TEST_P(DealAutoSolve, EndsInOneWinWithInputClosedUntilIt) {
  const SolveCase& c = GetParam();
  EffectsScene e(c.mode, c.cards);
  e.Load(c.layout, c.mode);
  BoardScene& s = e.s;
  int wins = 0, moveEvents = 0;
  std::vector<std::int64_t> moveFrames;
  std::int64_t winFrame = -1;
  // The input check sits inside the callback because it concerns the very moment of the
  // announcement: a listener that opens a dialog must find input working already. Checking after
  // the loop could not show that order.
  s.deal->OnWin.Add([&] {
    ++wins;
    winFrame = s.world.Time().FrameCount();
    EXPECT_TRUE(engine::InputSystem::AllowInput()) << "input is open when the win is announced";
  });
  s.deal->OnMoveCards.Add([&] { moveFrames.push_back(s.world.Time().FrameCount()); });
  // The two foundation events share one counter, for cards from the piles and from the stock. Its
  // total must equal the number of OnMoveCards calls, so no move went anywhere but to a
  // foundation.
  s.deal->OnCardMovePotToAcePot.Add([&] { ++moveEvents; });
  s.deal->OnCardMoveExtraToAcePot.Add([&] { ++moveEvents; });

  ASSERT_TRUE(s.deal->AutoSolve());
  // The bound of 600 frames only stops a run that hangs. The longest case has 24 moves: 23 gaps of
  // 6 frames and then 66 to the win, about 204 frames after its first move.
  for (int frame = 0; frame < 600 && wins == 0; ++frame) {
    // Two gates are checked, the global input system and the deal's own flag. Both have to stay
    // closed on each frame up to the win, or a player could move a card while the solver works.
    ASSERT_FALSE(engine::InputSystem::AllowInput()) << "frame " << frame;
    ASSERT_FALSE(s.deal->AllowInput) << "frame " << frame;
    s.Step();
  }
  ASSERT_EQ(wins, 1);
  EXPECT_TRUE(s.deal->Board().IsWon());
  ASSERT_EQ(static_cast<int>(moveFrames.size()), c.moves);
  EXPECT_EQ(moveEvents, c.moves);
  for (std::size_t i = 1; i < moveFrames.size(); ++i) EXPECT_EQ(moveFrames[i] - moveFrames[i - 1], 6) << "0.1 s apart";
  // 6 frames for the last step's interval plus 60 for the pause make 66.
  EXPECT_EQ(winFrame - moveFrames.back(), 66) << "the last step's 0.1 s, then 1 s";
  EXPECT_TRUE(s.deal->Board().History().Moves().empty()) << "auto-solve records nothing for undo";
  // One popup per move. No pile card is face down in these layouts, so there is no uncovering to
  // add another.
  EXPECT_EQ(static_cast<int>(e.popups.size()), c.moves);
  // Two more seconds show that the win is not announced again and that the solver has really
  // ended.
  s.Step(120);
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  EXPECT_FALSE(s.deal->IsAutoSolving());
  for (const table::AcePot* a : s.view.acePots)
    for (CardDisplay* card : a->Cards()) {
      EXPECT_FALSE(card->Hidden());
      // Compared exactly: a landed card must take the foundation's own position, not one close to
      // it.
      EXPECT_EQ(card->Position(), a->Position());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DealAutoSolve,
    ::testing::Values(SolveCase{"PilesOnly", DrawMode::Single, 52, TensToKingsInPiles, 16},
                      SolveCase{"StockCardsTurnedAsTheyFly", DrawMode::Triple, 52,
                                [](BoardBuilder& b) {
                                  // Seven on each foundation makes 28 cards, with 16 in the piles
                                  // and 8 in the stock for the full 52. All 24 cards off the
                                  // foundations have to move.
                                  b.AcePot(0, CardColor::Hearts, 7).AcePot(1, CardColor::Diamonds, 7)
                                      .AcePot(2, CardColor::Spades, 7).AcePot(3, CardColor::Clubs, 7);
                                  b.Pot(0, {"KH", "QS", "JH", "TS"}).Pot(1, {"KS", "QH", "JS", "TH"})
                                      .Pot(2, {"KD", "QC", "JD", "TC"}).Pot(3, {"KC", "QD", "JC", "TD"});
                                  // The order is mixed on purpose: a Nine lies at both ends while
                                  // the foundations need Eights first. Auto-solve therefore has to
                                  // take cards from inside the stock, not just from an end of it.
                                  b.Stock({"9S", "8H", "9H", "8D", "9D", "8S", "8C", "9C"});
                                },
                                24},
                      SolveCase{"SpecialCardLeftInTheStock", DrawMode::Single, 53,
                                [](BoardBuilder& b) {
                                  TensToKingsInPiles(b);
                                  // The special card belongs on no foundation. The expected 16
                                  // moves are the same as without it, so leaving it in the stock
                                  // must not hold up the win.
                                  b.Stock({"*G20"});
                                },
                                16}),
    [](const auto& i) { return std::string(i.param.name); });

// First a refusal that must leave the deal playable, then the offer appearing when the last
// face-down pile card turns, then its withdrawal when the move is undone.
TEST(DealAutoSolveGuard, RefusedWhileACardIsFaceDownAndTheOfferFollowsUndo) {
  EffectsScene e(DrawMode::Single);
  e.Load([](BoardBuilder& b) { b.Pot(0, {"#5D", "6C"}).Pot(1, {"7H"}); }, DrawMode::Single);
  BoardScene& s = e.s;
  std::vector<bool> changes;
  s.deal->OnCanAutoSolveChanged.Add([&](bool can) { changes.push_back(can); });
  engine::LogCapture log;
  EXPECT_FALSE(s.deal->AutoSolve());
  EXPECT_TRUE(log.Contains("auto-solve refused"));
  EXPECT_FALSE(s.deal->IsAutoSolving());
  EXPECT_TRUE(s.deal->AllowInput);
  EXPECT_TRUE(engine::InputSystem::AllowInput());

  // The red Seven takes the black Six, which turns the Five, the one face-down card in the piles.
  s.Drag(s.Card("6C"), s.ScreenOfPot(1));
  s.Settle();
  ASSERT_TRUE(s.deal->CanAutoSolve());
  // An undo hides the Five again: the offer goes and auto-solve is refused.
  ASSERT_TRUE(s.deal->Undo());
  s.Settle();
  // The whole list is compared, so a repeated notification fails the test as surely as a missing
  // one: one true for the uncovering, one false for the undo.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(s.deal->AutoSolve());
  // Half a second of frames would let a loop started in spite of the refusal move a card, which
  // Calm would then report.
  s.Step(30);
  EXPECT_TRUE(s.Calm());
}

TEST(DealAutoSolveGuard, ALoopThatFindsNoCardStopsAndReopensInput) {
  // No card is face down, but each Two lies under the other suit's Three.
  EffectsScene e(DrawMode::Single);
  e.Load(
      [](BoardBuilder& b) {
        // The two piles block each other. The Three of Spades waits for the Two of Spades, which
        // lies under the Three of Hearts, which in turn waits for the Two under the Three of
        // Spades. CanAutoSolve is still true, since it does not foresee this, so the loop has to
        // notice it and stop.
        b.AcePot(0, CardColor::Hearts, 1).AcePot(1, CardColor::Spades, 1).AcePot(2, CardColor::Diamonds, 13)
            .AcePot(3, CardColor::Clubs, 13);
        b.Pot(0, {"2H", "3S"}).Pot(1, {"2S", "3H"});
      },
      DrawMode::Single);
  BoardScene& s = e.s;
  ASSERT_TRUE(s.deal->CanAutoSolve());
  int stopped = 0, wins = 0;
  s.deal->OnAutoSolveStopped.Add([&] { ++stopped; });
  s.deal->OnWin.Add([&] { ++wins; });
  engine::LogCapture log;
  ASSERT_TRUE(s.deal->AutoSolve());
  s.Step(3);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(wins, 0);
  EXPECT_FALSE(s.deal->IsAutoSolving());
  EXPECT_TRUE(s.deal->AllowInput);
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  EXPECT_TRUE(log.Contains("auto-solve stopped"));
  // The board plays on.
  s.Tap(s.ScreenOfStock());
  s.Settle();
  // A current card proves that the tap on the stock got through, so input works in practice and
  // not just by its flags.
  EXPECT_NE(s.deal->Board().CurrentCard(), rules::model::NoCard);
}

// ---------------------------------------------------------------- celebration

int BusyTrails(engine::ObjectPooler& pool, int index) {
  const auto* all = pool.GetAllPooledObjects(index);
  // Returns -1 when the pool does not exist, so a missing pool cannot pass for one with no busy
  // trails.
  return all ? static_cast<int>(std::count_if(all->begin(), all->end(), [](engine::GameObject* o) { return o->ActiveSelf(); })) : -1;
}

TEST(DealCelebration, StartsAfterTheWinKingsFirstWithoutGrowingTheTrailPool) {
  EffectsScene e(DrawMode::Single);
  e.Load(TensToKingsInPiles, DrawMode::Single);
  BoardScene& s = e.s;
  // The direction is static state, shared by boards and tests in one process, so it is reset to
  // keep this run independent of earlier ones.
  table::CardPhysics::ResetDirection();
  bool won = false;
  s.deal->OnWin.Add([&] { won = true; });
  ASSERT_TRUE(s.deal->AutoSolve());
  for (int i = 0; i < 600 && !won; ++i) s.Step();
  ASSERT_TRUE(won);

  // The second round celebrates with new cards over the pool the first one used. It would fail if
  // trails were not handed back, because the pool must keep its size both times.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(s.deal->StartCardsWinAnimation());
    table::CardsWinAnimation* anim = s.deal->GetCardsWinAnimation();
    ASSERT_NE(anim, nullptr);
    engine::ObjectPooler& pool = engine::ObjectPooler::Instance();
    ASSERT_NE(pool.GetAllPooledObjects(anim->_poolIndex), nullptr);
    const std::size_t poolSize = pool.GetAllPooledObjects(anim->_poolIndex)->size();
    EXPECT_EQ(poolSize, static_cast<std::size_t>(table::Deal::kTrailPoolSize));
    // The first card away is a King.
    int launched = 0;
    // Looked at before any frame is stepped, so just the first launch has happened. A launched
    // card is known by its CardPhysics component, and rank index 12 is the King, counting from 0
    // for the Ace.
    for (CardDisplay* c : s.deal->Cards())
      if (c->gameObject().GetComponent<table::CardPhysics>()) {
        ++launched;
        EXPECT_EQ(c->Data().Index(), 12);
      }
    EXPECT_EQ(launched, 1);
    // 260 frames allow five for each of the 52 cards. By then all have been launched, and at three
    // trails a card 156 pool objects are active.
    s.Step(52 * 5);
    EXPECT_EQ(anim->LaunchedCount(), 52);
    EXPECT_EQ(BusyTrails(pool, anim->_poolIndex), 52 * 3);
    EXPECT_EQ(pool.GetAllPooledObjects(anim->_poolIndex)->size(), poolSize);
    for (CardDisplay* c : s.deal->Cards()) EXPECT_FALSE(c->Interactive());

    // The next deal has fresh cards; the old ones give their trails back.
    s.view.CreateCards(52);
    // The setup is rebuilt after CreateCards so that it refers to the new cards. MakeSetup fills
    // in neither the event system nor the random source, so both are set again, as the fixture
    // does.
    s.setup = s.view.MakeSetup(DrawMode::Single, &e.art);
    s.setup.eventSystem = s.es;
    s.setup.random = &s.random;
    // One frame is needed for the old cards to go and release their trails before they are
    // counted.
    s.Step();
    EXPECT_EQ(BusyTrails(pool, anim->_poolIndex), 0);
    if (round == 0) {
      s.DealAndWait();
      BoardBuilder b;
      TensToKingsInPiles(b);
      ASSERT_TRUE(s.deal->LoadBoard(b));
      // The win listener from before the first round is still subscribed, so clearing the flag is
      // enough to wait for the second win.
      won = false;
      ASSERT_TRUE(s.deal->AutoSolve());
      for (int i = 0; i < 600 && !won; ++i) s.Step();
      ASSERT_TRUE(won);
    }
  }
}

// With the Five and everything else in one pile the foundations are empty. The start must report
// false and leave the animation object idle, not running with no cards.
TEST(DealCelebration, NothingToLaunchWithEmptyFoundations) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder b;
  b.Pot(0, {"5H"}).LeftoversUnder(0);
  ASSERT_TRUE(s.deal->LoadBoard(b));
  EXPECT_FALSE(s.deal->StartCardsWinAnimation());
  EXPECT_FALSE(s.deal->GetCardsWinAnimation()->IsRunning());
}

// ---------------------------------------------------------------- special cards

TEST(DealSpecialCards, AnUncoveredSpecialIsRevealedParkedAndTheRowClearsForTheNextDeal) {
  EffectsScene e(DrawMode::Single, 53);
  // In these layouts # marks a face-down card and * a special one. The Six can go on the black
  // Seven, which leaves the special uncovered with the Nine below it.
  e.Load([](BoardBuilder& b) { b.Pot(0, {"#9C", "#*G20", "6D"}).Pot(1, {"7C"}); }, DrawMode::Single);
  BoardScene& s = e.s;
  CardDisplay* special = nullptr;
  for (CardDisplay* c : s.deal->Cards())
    if (c->Data().IsSpecial()) special = c;
  ASSERT_NE(special, nullptr);
  table::SpecialCardsContainer* row = s.deal->GetSpecialCardsContainer();
  ASSERT_NE(row, nullptr);

  // Drag steps no frame after the release, so the checks that follow show what the drop does at
  // once: the special is marked as found and the Nine turned before any animation has run.
  s.Drag(s.Card("6D"), s.ScreenOfPot(1));
  EXPECT_TRUE(special->Data().SpecialCardData()->Found);
  EXPECT_FALSE(s.Card("9C")->Hidden()) << "the card under it turns at once";
  EXPECT_FALSE(special->Interactive());
  // Large in the middle after 1 s, then to its slot; input closed throughout.
  for (int f = 0; f < 62; ++f) {
    s.Step();
    ASSERT_FALSE(s.deal->AllowInput) << "frame " << f;
  }
  ExpectNear(special->Position(), {0, 0}, "shown large in the middle");
  EXPECT_NEAR(special->rect().localScale.x, 2.5f, 0.05f);
  // Here the check comes before the step, unlike in the loop above. The last look is thus at frame
  // 119, leaving input free to reopen once the full 120 frames have passed.
  for (int f = 0; f < 58; ++f) {
    ASSERT_FALSE(s.deal->AllowInput) << "frame " << f;
    s.Step();
  }
  s.Settle();
  ASSERT_EQ(row->Cards().size(), 1u);
  ExpectNear(special->Position(), row->Positions()[0].XY(), "parked in slot 0");
  EXPECT_NEAR(special->rect().localScale.x, 1.0f, 0.01f);
  EXPECT_FALSE(special->Interactive());
  EXPECT_TRUE(s.deal->AllowInput);

  engine::LogCapture log;
  // Init alone is called, without waiting for the deal, which shows that the row is emptied at the
  // start of a new deal and not when it ends.
  ASSERT_TRUE(s.Init());
  EXPECT_TRUE(row->Cards().empty());
  EXPECT_TRUE(log.Contains("cleared special cards container"));
}

TEST(DealSpecialCards, TwoFoundTogetherShowSideBySideAndEndInBothSlots) {
  EffectsScene e(DrawMode::Single, 54);
  // Both specials lie one on the other, so a single drop has to find the two of them and go on to
  // turn the Nine.
  e.Load([](BoardBuilder& b) { b.Pot(0, {"#9C", "#*G20", "#*U1", "6D"}).Pot(1, {"7C"}); }, DrawMode::Single);
  BoardScene& s = e.s;
  std::vector<CardDisplay*> specials;
  for (CardDisplay* c : s.deal->Cards())
    if (c->Data().IsSpecial()) specials.push_back(c);
  ASSERT_EQ(specials.size(), 2u);
  table::SpecialCardsContainer* row = s.deal->GetSpecialCardsContainer();

  s.Drag(s.Card("6D"), s.ScreenOfPot(1));
  EXPECT_FALSE(s.Card("9C")->Hidden());
  s.Step(62);
  std::vector<float> xs;
  for (CardDisplay* c : specials) {
    EXPECT_NEAR(c->Position().y, 0, 0.5f);
    xs.push_back(c->Position().x);
  }
  // Sorted because the test does not fix which card goes to which side, only that the places are x
  // = -400 and x = 0.
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], -400, 0.5f);
  EXPECT_NEAR(xs[1], 0, 0.5f);
  // Frame 92 in all, with the reveals still under way. Input must not open when one of them is
  // done but the other is not.
  s.Step(30);
  EXPECT_FALSE(s.deal->AllowInput) << "both reveals hold the input";
  s.Settle();
  ASSERT_EQ(row->Cards().size(), 2u);
  std::vector<float> ys;
  for (CardDisplay* c : specials) {
    EXPECT_NEAR(c->Position().x, row->Positions()[0].x, 0.5f);
    ys.push_back(c->Position().y);
  }
  // The slots share one x and differ in height. Sorted upwards, the smaller y belongs to slot 1
  // and the larger to slot 0, whichever card took which.
  std::sort(ys.begin(), ys.end());
  EXPECT_NEAR(ys[0], row->Positions()[1].y, 0.5f);
  EXPECT_NEAR(ys[1], row->Positions()[0].y, 0.5f);
}

// ---------------------------------------------------------------- score popups

struct PopupCase {
  const char* name;
  Layout layout;
  const char* tap;
  std::vector<int> scores;  // sorted
};
void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }

class DealScorePopups : public ::testing::TestWithParam<PopupCase> {};

TEST_P(DealScorePopups, OnlyTheScoringMovesShowOne) {
  const PopupCase& c = GetParam();
  EffectsScene e(DrawMode::Single);
  e.Load(c.layout, DrawMode::Single);
  CardDisplay* card = e.s.Card(c.tap);
  // Read before the tap, to compare with the suit that the popup reports afterwards.
  const auto suit = card->Data().Color();
  e.s.Tap(card);
  e.s.Settle();
  std::vector<int> scores;
  for (auto& [score, popupSuit] : e.popups) scores.push_back(score);
  std::sort(scores.begin(), scores.end());
  EXPECT_EQ(scores, c.scores);
  if (!e.popups.empty()) {
    // The last popup is taken as the arrival's, so when a move also uncovers a card, that popup
    // has to come earlier.
    EXPECT_EQ(e.popups.back().second, suit) << "the arrival's popup shows the moved card's suit";
  }
}

// A waste card scores 5 on a pile and 10 on a foundation. Playing the Ace off the face-down Five
// gives 10 for the foundation and 5 for the uncovering. In the last case the King below the Seven
// is face up already, so nothing is uncovered and nothing shown.
INSTANTIATE_TEST_SUITE_P(
    Moves, DealScorePopups,
    ::testing::Values(
        PopupCase{"WasteToPile", [](BoardBuilder& b) { b.Pot(0, {"8S"}).Current("7H"); }, "7H", {5}},
        PopupCase{"WasteToFoundation", [](BoardBuilder& b) { b.Pot(0, {"8S"}).Current("AS"); }, "AS", {10}},
        PopupCase{"PileToFoundationUncovering", [](BoardBuilder& b) { b.Pot(0, {"#5C", "AH"}); }, "AH", {5, 10}},
        PopupCase{"PileToPileUncoveringNothing", [](BoardBuilder& b) { b.Pot(0, {"8S"}).Pot(1, {"KD", "7H"}); }, "7H", {}}),
    [](const auto& i) { return std::string(i.param.name); });

// No popup callback is set here, so the deal has to make its own popups as children of the info
// layer.
TEST(DealScorePopupDefault, SpawnsAPopupOnTheInfoLayer) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder b;
  b.Pot(0, {"#5C", "AH"});
  ASSERT_TRUE(s.deal->LoadBoard(b));
  s.Tap(s.Card("AH"));
  s.Step(16);  // landed, popups still playing
  std::vector<std::string> texts;
  for (const auto& child : s.view.infoParent->Children())
    if (auto* n = child->GetComponent<table::ScoreNotification>(); n && n->_text) texts.push_back(n->_text->text);
  std::sort(texts.begin(), texts.end());
  // Text order, not number order: "+10" sorts before "+5" because the character 1 comes before 5.
  EXPECT_EQ(texts, (std::vector<std::string>{"+10", "+5"}));
  s.Step(120);
  int left = 0;
  for (const auto& child : s.view.infoParent->Children())
    if (!child->IsDestroyed() && child->GetComponent<table::ScoreNotification>()) ++left;
  EXPECT_EQ(left, 0) << "popups go once played";
}

}  // namespace
