// The board's scene objects over the board model, through the real event system.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "rules/model/Invariants.h"
#include "rules/model/RandomPlay.h"
#include "tests/table/BoardSceneFixture.h"

namespace rules {
// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in
// rules beside DrawMode. Failures in the parameterised tests then show the mode by name.
void PrintTo(DrawMode mode, std::ostream* os) { *os << ToString(mode); }
}  // namespace rules

using namespace boardtest;
using rules::DrawMode;
using rules::model::Area;
using rules::model::BoardBuilder;

namespace {

// Every card at rest where its place says, face and interactivity as the model has them.
void ExpectSceneMatchesModel(const BoardScene& s) {
  // Compares scene and model in full. It is meant for a settled board: a card still flying differs
  // from its target, and the comparisons are exact. The model is checked for its own consistency
  // first, since agreeing with a broken model would prove nothing.
  const auto& b = s.deal->Board();
  EXPECT_EQ(rules::model::CheckInvariants(b), "");
  for (CardDisplay* c : s.deal->Cards()) {
    SCOPED_TRACE(c->ToString());
    EXPECT_EQ(c->Hidden(), b.IsHidden(c->Id()));
    EXPECT_EQ(c->Interactive(), b.IsInteractive(c->Id()));
    EXPECT_EQ(c->Position(), c->Target());
  }
  for (int p = 0; p < 7; ++p) {
    const table::Pot* pot = s.view.pots[static_cast<std::size_t>(p)];
    // The counts must agree before the positions are looked at. A mismatch leaves this function,
    // so the foundations and the stock are then not compared.
    ASSERT_EQ(pot->Count(), static_cast<int>(b.PotCards(p).size()));
    for (int i = 0; i < pot->Count(); ++i) EXPECT_EQ(pot->Cards()[static_cast<std::size_t>(i)]->Position(), pot->GetCardPosition(i));
  }
  for (const table::AcePot* a : s.view.acePots) {
    for (CardDisplay* c : a->Cards()) EXPECT_EQ(c->Position(), a->Position());
  }
  // There may be no turned card, for instance before the first tap on the stock or after a
  // recycle.
  if (CardDisplay* cur = s.view.extra->CurrentCard()) {
    EXPECT_EQ(cur->Position(), s.view.extra->FirstPosition());
  }
  for (CardDisplay* c : s.view.extra->Cards()) EXPECT_EQ(c->Position(), s.view.extra->StockPosition());
}

// ---------------------------------------------------------------- dealing

TEST(SceneDeal, DealsRowByRowWithInputClosedAndEndStartOnce) {
  BoardScene s;
  int endStart = 0;
  std::int64_t endFrame = -1;
  s.deal->OnEndStart.Add([&] {
    ++endStart;
    endFrame = s.world.Time().FrameCount();
  });
  ASSERT_TRUE(s.Init());
  // 1 s wait, then 28 cards 0.025 s (two frames) apart.
  const std::int64_t expected = 60 + 28 * 2;
  // Steps up to frame 115 and checks both input gates on the way. The single step after the loop
  // is then the exact frame on which the deal must end.
  while (s.world.Time().FrameCount() < expected - 1) {
    s.Step();
    ASSERT_FALSE(s.deal->AllowInput) << "frame " << s.world.Time().FrameCount();
    ASSERT_FALSE(engine::InputSystem::AllowInput());
  }
  EXPECT_EQ(endStart, 0);
  s.Step();
  EXPECT_EQ(endStart, 1);
  EXPECT_EQ(endFrame, expected);
  EXPECT_TRUE(s.deal->AllowInput);
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  s.Settle();
  // Two further seconds would reveal a second OnEndStart.
  s.Step(120);
  EXPECT_EQ(endStart, 1);
  for (int p = 0; p < 7; ++p) {
    const table::Pot* pot = s.view.pots[static_cast<std::size_t>(p)];
    // The piles hold 1 to 7 cards, 28 in all, which leaves the 24 that the stock is checked for.
    ASSERT_EQ(pot->Count(), p + 1);
    EXPECT_FALSE(pot->Last()->Hidden());
  }
  EXPECT_EQ(s.view.extra->Cards().size(), 24u);
  ExpectSceneMatchesModel(s);
}

// The refusal has to come before the deal registers itself: with 51 objects one card of the deck
// would have nothing to show it, and LiveIn must still find no deal in this world.
TEST(SceneDeal, ShortCardListIsRefusedWithALogLine) {
  BoardScene s(DrawMode::Single, true, 7, 51);
  engine::LogCapture log;
  EXPECT_FALSE(s.Init());
  EXPECT_TRUE(log.Contains("51 card objects for a deck of 52"));
  EXPECT_EQ(table::Deal::LiveIn(s.world), nullptr);
}

TEST(SceneDeal, TeardownIsIdempotentAndClearsTheHistory) {
  BoardScene s;
  s.DealAndWait();
  // Turning one stock card gives the history something to undo, without which its clearing could
  // not be seen.
  s.Tap(s.ScreenOfStock());
  s.Settle();
  // The player comes from a shared instance and not from the deal, so this reference is used
  // across the teardown and the next deal. Moves of a finished deal left in it would act on a
  // board that is gone.
  auto& player = table::MovesStack::Instance().GetPlayer(0);
  ASSERT_TRUE(player.CanUndo());
  s.deal->Teardown();
  // The second call finds everything released already and must change nothing.
  s.deal->Teardown();
  EXPECT_FALSE(player.CanUndo());
  EXPECT_FALSE(player.Undo());
  EXPECT_EQ(table::Deal::LiveIn(s.world), nullptr);
  // A new deal on the same objects starts clean.
  s.DealAndWait();
  EXPECT_FALSE(player.CanUndo());
  ExpectSceneMatchesModel(s);
}

// A world has one live deal. Starting another with the same cards has to retire the first, or both
// would drive the same objects.
TEST(SceneDeal, SecondDealDestroysThePreviousDealObject) {
  BoardScene s;
  s.DealAndWait();
  table::Deal* other = &s.world.CreateObject("Deal2")->AddComponent<table::Deal>();
  ASSERT_TRUE(other->Init(s.setup));
  EXPECT_EQ(table::Deal::LiveIn(s.world), other);
  // Either state is accepted. The old object is read here before the next step, while the pointer
  // to it can still be used.
  EXPECT_TRUE(s.deal->gameObject().IsDestroyed() || !s.deal->gameObject().ActiveSelf());
  s.Step();
}

// ---------------------------------------------------------------- drops

enum class Target { Pot, AcePot, Nowhere };
struct DropCase {
  const char* name;
  std::function<void(BoardBuilder&)> layout;
  const char* card;
  Target target;
  // The pile or foundation to drop on; not used for Nowhere.
  int index;
  bool accepted;
  // Separate from accepted, because a refused card may also fly home without shaking, as when it
  // is let go outside every area.
  bool shake;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class SceneDrop : public ::testing::TestWithParam<DropCase> {};

// Runs one drag from press to release, then checks the answer in three places: the shake, the
// model's place for the card, and the scene. A refused drop must also leave the card where it was
// and add nothing to the history.
TEST_P(SceneDrop, DropThroughThePointer) {
  const DropCase& c = GetParam();
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  c.layout(layout);
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  CardDisplay* card = s.Card(c.card);
  ASSERT_NE(card, nullptr);
  const Vec2 before = card->Position();
  const auto placeBefore = s.deal->Board().PlaceOf(card->Id());
  // The point for Nowhere is near the bottom edge in the middle of the 1920 by 1080 canvas, away
  // from the piles and foundations.
  Vec2 to = c.target == Target::Pot      ? s.ScreenOfPot(c.index)
            : c.target == Target::AcePot ? s.ScreenOfAcePot(c.index)
                                         : Vec2{960, 40};
  bool shook = false;
  s.Drag(card, to);
  for (int i = 0; i < 60; ++i) {
    // A shake is over before the board settles, so it is sampled on each frame and remembered.
    shook |= card->Shaking();
    s.Step();
  }
  s.Settle();
  EXPECT_EQ(shook, c.shake);
  EXPECT_FALSE(s.deal->DragCard);
  EXPECT_TRUE(s.deal->AllowInput);
  EXPECT_TRUE(engine::InputSystem::AllowInput());
  if (c.accepted) {
    EXPECT_NE(s.deal->Board().PlaceOf(card->Id()), placeBefore);
  } else {
    EXPECT_EQ(s.deal->Board().PlaceOf(card->Id()), placeBefore);
    EXPECT_EQ(card->Position(), before);
    EXPECT_FALSE(s.deal->Board().History().CanUndo());
  }
  ExpectSceneMatchesModel(s);
}

// Refusals come in two kinds here. A Six on a Seven of its own colour and a Queen on an empty pile
// shake, while a run of two cards over a foundation and a release in the open go back quietly. The
// accepted cases include a foundation's top card returning to a pile.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDrop,
    ::testing::Values(
        DropCase{"RedSixOnSevenOfHearts", [](BoardBuilder& b) { b.Pot(0, {"#9C", "6D"}).Pot(1, {"7H"}); }, "6D",
                 Target::Pot, 1, false, true},
        DropCase{"RedSixOnSevenOfClubs", [](BoardBuilder& b) { b.Pot(0, {"#9C", "6D"}).Pot(1, {"7C"}); }, "6D",
                 Target::Pot, 1, true, false},
        DropCase{"RunOnFoundation", [](BoardBuilder& b) { b.Pot(0, {"#9C", "3S", "2H"}); }, "3S",
                 Target::AcePot, 0, false, false},
        DropCase{"AceOnEmptyFoundation", [](BoardBuilder& b) { b.Pot(0, {"#9C", "AS"}); }, "AS", Target::AcePot, 2,
                 true, false},
        DropCase{"OutsideEveryArea", [](BoardBuilder& b) { b.Pot(0, {"#9C", "6D"}).Pot(1, {"7C"}); }, "6D",
                 Target::Nowhere, 0, false, false},
        DropCase{"KingOnEmptyPile", [](BoardBuilder& b) { b.Pot(0, {"#9C", "KD"}); }, "KD", Target::Pot, 3, true,
                 false},
        DropCase{"QueenOnEmptyPile", [](BoardBuilder& b) { b.Pot(0, {"#9C", "QD"}); }, "QD", Target::Pot, 3, false,
                 true},
        DropCase{"FoundationTopBackToPile",
                 [](BoardBuilder& b) { b.AcePot(0, rules::CardColor::Hearts, 2).Pot(1, {"3C"}); }, "2H",
                 Target::Pot, 1, true, false},
        DropCase{"WasteCardOnPile", [](BoardBuilder& b) { b.Pot(1, {"7C"}).Waste({"2S"}).Current("6H"); }, "6H",
                 Target::Pot, 1, true, false}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

// The cards are sent home after the shake, so killing the tween midway must still lead to that
// step. Otherwise the drag would stay open, and with it undo and input would stay blocked.
TEST(SceneDropGuard, ShakeCutShortStillSendsTheCardsBack) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"#9C", "6D"}).Pot(1, {"7H"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  CardDisplay* six = s.Card("6D");
  const Vec2 home = six->Position();
  s.Drag(six, s.ScreenOfPot(1));
  // Three frames are enough for the shake to have begun and too few for it to end.
  s.Step(3);
  ASSERT_TRUE(six->Shaking());
  engine::LogCapture log;
  s.deal->Tweens().KillTweens(six);
  EXPECT_TRUE(log.Contains("killed shaking for"));
  s.Settle();
  EXPECT_FALSE(s.deal->DragCard);
  EXPECT_EQ(six->Position(), home);
  EXPECT_TRUE(six->Interactive());
}

TEST(SceneDropGuard, FoundationTopStaysPlayableAndOnlyTheTop) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"#9C", "2H"}).Pot(1, {"#8C", "AH"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  // The Ace has to go first, since the Two needs it on the foundation. Each tap also turns the
  // face-down card of its pile, which is checked below.
  s.Tap(s.Card("AH"));
  s.Settle();
  s.Tap(s.Card("2H"));
  s.Settle();
  EXPECT_EQ(s.deal->Board().PlaceOf(s.Card("2H")->Id()).Kind, Area::AcePot);
  EXPECT_TRUE(s.Card("2H")->Interactive());
  // Covered by the Two, the Ace can no longer be picked up; taking it would break the foundation's
  // sequence.
  EXPECT_FALSE(s.Card("AH")->Interactive());
  // Both piles uncovered their face-down card.
  EXPECT_TRUE(s.Card("9C")->Interactive());
  EXPECT_TRUE(s.Card("8C")->Interactive());
  ExpectSceneMatchesModel(s);
}

// ---------------------------------------------------------------- taps

TEST(SceneTap, TapSendsTheCardToTheRightmostAcceptingPile) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  // The black Five fits both red Sixes, in piles 1 and 4. Pile 4 is the one further right, so it
  // must be chosen.
  layout.Pot(1, {"6H"}).Pot(4, {"6D"}).Pot(6, {"#9H", "5S"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  int moves = 0;
  s.deal->OnMoveCards.Add([&] { ++moves; });
  s.Tap(s.Card("5S"));
  s.Settle();
  EXPECT_EQ(s.deal->Board().PlaceOf(s.Card("5S")->Id()), (rules::model::Place{Area::Pot, 4}));
  EXPECT_EQ(moves, 1);
  ExpectSceneMatchesModel(s);
}

TEST(SceneTap, TapsThatDoNothing) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"#9C", "5H"}).Pot(1, {"6C"}).AcePot(0, rules::CardColor::Spades, 1);
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  // Face down, on a foundation: nothing, no shake.
  for (const char* name : {"9C", "AS"}) {
    // The tap goes to the upper edge of the card, so the covered Nine is really hit and not the
    // Five that lies on it.
    s.Tap(s.Card(name));
    s.Step();
    EXPECT_FALSE(s.Card(name)->Shaking()) << name;
  }
  // Still flying: nothing.
  CardDisplay* five = s.Card("5H");
  // A flight of one unit makes the card count as moving while it stays under the finger. The Five
  // would fit on the black Six, so an accepted tap would leave a move in the history.
  five->MoveTo(five->Position() + Vec2{0, 1}, nullptr, false);
  s.Tap(s.ScreenOf(five) + Vec2{0, 80});
  s.Settle();
  EXPECT_FALSE(s.deal->Board().History().CanUndo());
  // With no target the card shakes and stays.
  BoardBuilder stuck;
  // Now the Six is red as well, so the Five has nowhere to go and the tap has to be answered with
  // a shake.
  stuck.Pot(0, {"#9C", "5H"}).Pot(1, {"6H"});
  ASSERT_TRUE(s.deal->LoadBoard(stuck));
  s.Tap(s.Card("5H"));
  s.Step(2);
  EXPECT_TRUE(s.Card("5H")->Shaking());
  s.Settle();
  EXPECT_FALSE(s.deal->Board().History().CanUndo());
}

// ---------------------------------------------------------------- stock

class SceneStock : public ::testing::TestWithParam<DrawMode> {};

// Empties the stock tap by tap, turns the waste back, and then undoes both the recycle and the
// last turn, comparing scene and model after each stage.
TEST_P(SceneStock, TurnsEveryCardThenRecyclesInDealtOrder) {
  BoardScene s(GetParam());
  s.DealAndWait();
  // A copy, since the board's own list shrinks with each tap. It is compared with the stock after
  // the recycle.
  const auto dealt = s.deal->Board().Cards();
  int changes = 0;
  s.view.extra->OnChangeCard.Add([&] { ++changes; });
  // The stock has 24 cards after the deal: 24 turns of one, or 24 / 3 = 8 turns of three.
  const int taps = GetParam() == DrawMode::Single ? 24 : 8;
  for (int i = 0; i < taps; ++i) {
    s.Tap(s.ScreenOfStock());
    // The turned card flies with input closed: a second tap is ignored.
    s.Step();
    EXPECT_FALSE(s.deal->AllowInput);
    const auto stockNow = s.deal->Board().Cards().size();
    // Without this guard a quick double tap would turn cards while the earlier ones were still in
    // the air.
    s.Tap(s.ScreenOfStock());
    EXPECT_EQ(s.deal->Board().Cards().size(), stockNow);
    s.Settle();
    ExpectSceneMatchesModel(s);
  }
  // The event counts turns, not cards: a draw of three raises it once. The ignored second taps
  // must not raise it at all.
  EXPECT_EQ(changes, taps);
  EXPECT_TRUE(s.deal->Board().Cards().empty());
  if (GetParam() == DrawMode::Triple) {
    const auto& waste = s.view.extra->TempCards();
    // In draw three the end of the waste list lies in the second place of the fan, while its
    // oldest card rests in the third.
    EXPECT_EQ(waste.back()->Position(), s.view.extra->TriplePositions()[1]);
    EXPECT_EQ(waste.front()->Position(), s.view.extra->TriplePositions()[2]);
  }
  s.Tap(s.ScreenOfStock());  // the stock is empty: the tap lands on its click area
  s.Settle();
  EXPECT_EQ(s.deal->Board().Cards(), dealt);
  EXPECT_EQ(s.view.extra->CurrentCard(), nullptr);
  ExpectSceneMatchesModel(s);
  // Undo of the recycle, then of the last turn.
  auto& player = table::MovesStack::Instance().GetPlayer(0);
  ASSERT_TRUE(player.Undo());
  s.Settle();
  EXPECT_TRUE(s.deal->Board().Cards().empty());
  ExpectSceneMatchesModel(s);
  // The first undo empties the stock again, since the recycle is taken back. This one returns the
  // last turned cards to it.
  ASSERT_TRUE(player.Undo());
  s.Settle();
  EXPECT_FALSE(s.deal->Board().Cards().empty());
  ExpectSceneMatchesModel(s);
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneStock, ::testing::Values(DrawMode::Single, DrawMode::Triple),
                         [](const auto& i) { return i.param == DrawMode::Single ? "DrawOne" : "DrawThree"; });

// The stock's marker shows the recycle arrow only while there is a waste to turn back.
struct MarkerCase {
  const char* name;
  std::function<void(BoardBuilder&)> layout;
  // True when the marker should show the arrow, false when it should show the empty picture.
  bool recycle;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class SceneStockMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(SceneStockMarker, RecycleArrowOnlyWithAWasteToTurnBack) {
  BoardScene s;
  auto recycle = std::make_shared<engine::Sprite>(), empty = std::make_shared<engine::Sprite>();
  // The two sprites are blank but separate objects, so comparing pointers tells which of them the
  // marker shows.
  s.view.extra->SetTheme(recycle);
  s.view.extra->SetEmptyTheme(empty);
  s.DealAndWait();
  BoardBuilder layout;
  // Cards that the case does not name go under pile 0. They would otherwise have to lie somewhere
  // else and could decide the marker in place of the case's own cards.
  layout.LeftoversUnder(0);
  GetParam().layout(layout);
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  EXPECT_EQ(s.view.extra->ShowsRecycle(), GetParam().recycle);
  EXPECT_EQ(s.view.extra->Marker()->sprite, GetParam().recycle ? recycle : empty);
}

// A single turned card is already enough to turn back, even with no waste under it. With a card
// left in the stock the marker stays without the arrow.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SceneStockMarker,
    ::testing::Values(MarkerCase{"StockAndWasteEmpty", [](BoardBuilder& b) { b.Pot(0, {"KS"}); }, false},
                      MarkerCase{"OnlyACurrentCard", [](BoardBuilder& b) { b.Pot(0, {"KS"}).Current("QH"); }, true},
                      MarkerCase{"WasteUnderTheCurrentCard",
                                 [](BoardBuilder& b) { b.Pot(0, {"KS"}).Waste({"2C", "3C"}).Current("QH"); }, true},
                      MarkerCase{"StockLeft", [](BoardBuilder& b) { b.Pot(0, {"KS"}).Stock({"QH"}); }, false}),
    [](const auto& i) { return std::string(i.param.name); });

// The marker has to follow play and undo, not just loading. Moving the Queen to the King leaves
// nothing to turn back, and the undo makes her the current card again.
TEST(SceneStockMarker, PlayingTheLastWasteCardTakesTheArrowAway) {
  BoardScene s;
  auto recycle = std::make_shared<engine::Sprite>(), empty = std::make_shared<engine::Sprite>();
  s.view.extra->SetTheme(recycle);
  s.view.extra->SetEmptyTheme(empty);
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"KS"}).Current("QH").LeftoversUnder(6);
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  ASSERT_EQ(s.view.extra->Marker()->sprite, recycle);
  s.Drag(s.Card("QH"), s.ScreenOfPot(0));
  s.Settle();
  EXPECT_EQ(s.view.extra->Marker()->sprite, empty);
  ASSERT_TRUE(table::MovesStack::Instance().GetPlayer(0).Undo());
  s.Settle();
  EXPECT_EQ(s.view.extra->Marker()->sprite, recycle);
}

// ---------------------------------------------------------------- special cards

TEST(SceneSpecial, TheLastFaceDownCardBeingSpecialStillRaisesTheUncover) {
  BoardScene s(DrawMode::Single, true, 7, 53);
  s.DealAndWait();
  BoardBuilder layout;
  // The special is the one face-down card of its pile, with no ordinary card below it to turn.
  // Once found it leaves the pile empty, yet the uncover event must still be raised.
  layout.Pot(0, {"#*G20", "6D"}).Pot(1, {"7C"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  int expose = 0, unexpose = 0;
  s.deal->OnExposeCard.Add([&] { ++expose; });
  s.deal->OnUnExposeCard.Add([&] { ++unexpose; });
  s.Drag(s.Card("6D"), s.ScreenOfPot(1));
  s.Settle();
  EXPECT_EQ(expose, 1);
  EXPECT_TRUE(s.view.pots[0]->Cards().empty());
  ASSERT_TRUE(table::MovesStack::Instance().GetPlayer(0).Undo());
  s.Settle();
  EXPECT_EQ(unexpose, 1);
  // Just the Six comes back. The found special stays out of the pile, although the event for
  // covering a card is raised once to balance the first.
  ASSERT_EQ(s.view.pots[0]->Count(), 1);
  EXPECT_EQ(s.view.pots[0]->Last(), s.Card("6D"));
  ExpectSceneMatchesModel(s);
}

TEST(SceneSpecial, TheValueReadsAboveTheSymbolClearOfTheWord) {
  BoardScene s(DrawMode::Single, true, 7, 53);
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"#9C", "#*G20", "6D"}).Pot(1, {"7C"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  CardDisplay* special = nullptr;
  for (CardDisplay* c : s.deal->Cards())
    if (c->Data().IsSpecial()) special = c;
  ASSERT_NE(special, nullptr);
  // A face-down special must not give its value away, so the text object is off until the card is
  // found.
  EXPECT_FALSE(special->Text()->gameObject().ActiveSelf());
  s.Drag(s.Card("6D"), s.ScreenOfPot(1));
  s.Settle();
  ASSERT_TRUE(special->Text()->gameObject().ActiveSelf());
  EXPECT_EQ(special->Text()->GetText(), "20");
  // The front writes its word across its lower part and its symbol round the middle:
  // the value's box stays inside the card's top quarter.
  const auto& r = special->Text()->gameObject().rect();
  // Heights are measured from the middle of the card, so its top edge is at half the height and
  // the top quarter begins at 0.25 of it. The box must fit between the two.
  EXPECT_GE(r.anchoredPosition.y - r.sizeDelta.y / 2, CardDisplay::kHeight * 0.25f);
  EXPECT_LE(r.anchoredPosition.y + r.sizeDelta.y / 2, CardDisplay::kHeight / 2);
}

// ---------------------------------------------------------------- undo

TEST(SceneUndo, UndoRestoresPositionsFacesAndInteractivity) {
  BoardScene s;
  s.DealAndWait();
  BoardBuilder layout;
  // The Six moves onto the black Seven and turns the Four; the Nine below stays face down
  // throughout.
  layout.Pot(0, {"#9C", "#4D", "6D"}).Pot(1, {"7C"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  CardDisplay* six = s.Card("6D");
  const Vec2 home = six->Position();
  int unexpose = 0;
  s.deal->OnUnExposeCard.Add([&] { ++unexpose; });
  s.Drag(six, s.ScreenOfPot(1));
  s.Settle();
  ASSERT_TRUE(s.Card("4D")->Interactive());
  // Undo refused while a drag is on.
  s.deal->RegisterCurrentDragged({s.Card("4D")}, false);
  EXPECT_FALSE(table::MovesStack::Instance().GetPlayer(0).Undo());
  s.deal->BackDraggedSet(false);
  s.Settle();
  ASSERT_TRUE(table::MovesStack::Instance().GetPlayer(0).Undo());
  s.Settle();
  EXPECT_EQ(six->Position(), home);
  EXPECT_TRUE(s.Card("4D")->Hidden());
  EXPECT_FALSE(s.Card("4D")->Interactive());
  EXPECT_EQ(unexpose, 1);
  ExpectSceneMatchesModel(s);
}

// Finding a special card is final. The undo returns the Six and hides the Nine again, but the
// special stays found, face up and in its slot, and cannot be picked up.
TEST(SceneUndo, UndoOfAMoveThatFoundASpecialCard) {
  BoardScene s(DrawMode::Single, true, 7, 53);
  s.DealAndWait();
  BoardBuilder layout;
  layout.Pot(0, {"#9C", "#*G20", "6D"}).Pot(1, {"7C"});
  ASSERT_TRUE(s.deal->LoadBoard(layout));
  CardDisplay* special = nullptr;
  for (CardDisplay* c : s.deal->Cards())
    if (c->Data().IsSpecial()) special = c;
  ASSERT_NE(special, nullptr);
  s.Drag(s.Card("6D"), s.ScreenOfPot(1));
  s.Settle();
  EXPECT_TRUE(special->Data().SpecialCardData()->Found);
  EXPECT_FALSE(s.Card("9C")->Hidden());
  // Taken after the reveal has ended, so it is the card's slot in the row.
  const Vec2 parked = special->Position();
  ASSERT_TRUE(table::MovesStack::Instance().GetPlayer(0).Undo());
  s.Settle();
  EXPECT_TRUE(s.Card("9C")->Hidden());
  EXPECT_TRUE(special->Data().SpecialCardData()->Found);
  EXPECT_FALSE(special->Hidden());
  EXPECT_FALSE(special->Interactive());
  EXPECT_EQ(special->Position(), parked);
  ExpectSceneMatchesModel(s);
}

// ---------------------------------------------------------------- play-through

// Plays seeded legal actions as gestures on the scene and the same actions on a bare
// model; both end in the same board, and undoing everything gives back the dealt one.
class ScenePlayThrough : public ::testing::TestWithParam<DrawMode> {};

// The actions are chosen from the scene's own board, carried out as taps and drags, and applied to
// the second model directly. Any gesture that is ignored or lands elsewhere makes the two differ
// at that step.
TEST_P(ScenePlayThrough, GesturesEndWhereTheModelEnds) {
  BoardScene s(GetParam(), true, 11);
  s.DealAndWait();
  // A reference to the live board, so later reads follow the play. The dealt stock is copied below
  // because it has to outlast it.
  const auto& b = s.deal->Board();
  // The second model gets the deck in the scene's order of card ids. The same id then means the
  // same card on both sides, and an action can be applied to either.
  std::vector<rules::CardData> deck;
  for (int i = 0; i < b.CardCount(); ++i) deck.push_back(b.Data(i));
  rules::model::Board shadow;
  ASSERT_TRUE(shadow.Init(deck, GetParam()));
  shadow.DealAll();
  const auto dealtStock = b.Cards();
  // Its own seed, apart from the 11 that shuffles the deal, so both the board and the choices
  // repeat from run to run.
  engine::SeededRandom pick(5);
  std::vector<rules::model::Action> actions;
  int played = 0;
  for (int step = 0; step < 60; ++step) {
    rules::model::ListActions(b, actions);
    if (actions.empty()) break;
    // The result is used as an index, so this relies on Range leaving out its upper bound.
    const auto a = actions[static_cast<std::size_t>(pick.Range(0, static_cast<int>(actions.size())))];
    SCOPED_TRACE("step " + std::to_string(step));
    switch (a.Kind) {
      case rules::model::Action::Type::Stock: s.Tap(s.ScreenOfStock()); break;
      case rules::model::Action::Type::DropOnPot: s.Drag(s.deal->Card(a.Card), s.ScreenOfPot(a.Target)); break;
      case rules::model::Action::Type::DropOnAcePot: s.Drag(s.deal->Card(a.Card), s.ScreenOfAcePot(a.Target)); break;
      case rules::model::Action::Type::Tap: s.Tap(s.deal->Card(a.Card)); break;
    }
    rules::model::Apply(shadow, a);
    s.Settle();
    ++played;
    // Compared after each action, which makes the trace name the first step that went wrong and
    // not just report a different end.
    ASSERT_EQ(b.History().Count(), shadow.History().Count());
    for (int p = 0; p < 7; ++p) ASSERT_EQ(b.PotCards(p), shadow.PotCards(p));
    ASSERT_EQ(b.Cards(), shadow.Cards());
    ASSERT_EQ(b.CurrentCard(), shadow.CurrentCard());
    ExpectSceneMatchesModel(s);
  }
  // The loop ends early when no action is left. This keeps a run that hardly played from passing
  // as a success.
  EXPECT_GT(played, 20);
  auto& player = table::MovesStack::Instance().GetPlayer(0);
  // Each undo settles before the next, because moves in flight keep the board from accepting
  // another one.
  while (player.CanUndo()) {
    ASSERT_TRUE(player.Undo());
    s.Settle();
  }
  EXPECT_EQ(b.Cards(), dealtStock);
  // Pile p was dealt p + 1 cards, so these sizes and the dealt stock show that the undos went all
  // the way back.
  for (int p = 0; p < 7; ++p) EXPECT_EQ(b.PotCards(p).size(), static_cast<std::size_t>(p + 1));
  ExpectSceneMatchesModel(s);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScenePlayThrough, ::testing::Values(DrawMode::Single, DrawMode::Triple),
                         [](const auto& i) { return i.param == DrawMode::Single ? "DrawOne" : "DrawThree"; });

}  // namespace
