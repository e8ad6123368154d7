// The special-card reveal, frame by frame, and the row of found special cards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/effects/SpecialCards.h"
#include "tests/support/TestClock.h"

using testsupport::StepFrames;

namespace table {
namespace {

using engine::GameObject;
using engine::Vec2;

// Drives the reveal of special cards on a small board and checks it against a frame count. A
// reveal closes the board's input at once, waits until the card no longer moves, grows it at the
// centre for 60 frames, holds it for 30 and flies it for 30 to a slot of the row, which then lists
// its data. Input opens again when no reveal is left. The last tests use the row alone, for its
// slots and for how it is emptied.
struct RevealBoard {
  engine::World world{{1920, 1080}};
  GameObject* board = nullptr;
  SpecialCardsContainer* row = nullptr;
  bool boardInput = true;
  int inputOpens = 0;
  std::unique_ptr<SpecialCardReveal> reveal;

  RevealBoard() {
    board = world.CreateObject("Board");
    board->rect().Stretch();
    GameObject* r = board->CreateChild("SpecialCards");
    r->rect().anchoredPosition = {800, 300};
    row = &r->AddComponent<SpecialCardsContainer>();
    reveal = std::make_unique<SpecialCardReveal>(world, row, [this](bool open) {
      // Counts real changes from closed to open, so repeated calls that leave the input open do
      // not add up.
      if (open && !boardInput) ++inputOpens;
      boardInput = open;
    });
  }

  // The reveal asks about moving through a reference to this object, so it must stay at one
  // address while a reveal waits; MakeCard hands it out on the heap for that.
  struct Card {
    GameObject* obj;
    engine::Image* frame;
    std::shared_ptr<rules::SpecialCardData> data;
    bool moving = false;
  };
  std::unique_ptr<Card> MakeCard(Vec2 at) {
    auto c = std::make_unique<Card>();
    c->obj = board->CreateChild("Special");
    c->obj->rect().sizeDelta = {126, 180};
    c->obj->rect().anchoredPosition = at;
    GameObject* f = c->obj->CreateChild("HighLight");
    c->frame = &f->AddComponent<engine::Image>();
    f->SetActive(false);
    c->data = std::make_shared<rules::SpecialCardData>();
    c->data->Found = true;
    return c;
  }
  // The last argument is a question, not a value: the reveal calls it later, and a test ends the
  // wait just by clearing moving.
  void Reveal(Card& c) {
    reveal->Start({c.obj, c.frame, c.data, [&c] { return c.moving; }});
  }
};

void ExpectAt(const GameObject* o, Vec2 p, float tol = 0.01f) {
  EXPECT_NEAR(o->rect().anchoredPosition.x, p.x, tol);
  EXPECT_NEAR(o->rect().anchoredPosition.y, p.y, tol);
}

TEST(SpecialCardReveal, WaitsForTheFlightThenShowsLargeThenParks) {
  RevealBoard b;
  auto card = b.MakeCard({-300, -200});
  card->moving = true;
  b.Reveal(*card);
  EXPECT_FALSE(b.boardInput);
  StepFrames(b.world, 15);  // the flight that uncovered it
  ExpectAt(card->obj, {-300, -200});
  // A waiting card does not count as running, although the input is already closed.
  EXPECT_EQ(b.reveal->Running(), 0);
  card->moving = false;
  StepFrames(b.world, 1);  // the wait ends; the sequence gets its first time on the next frame
  ASSERT_EQ(b.reveal->Running(), 1);
  // The card becomes the last child of the board, so it is drawn over the others while it is
  // large.
  EXPECT_EQ(card->obj->SiblingIndex(), b.board->ChildCount() - 1);
  StepFrames(b.world, 60);  // phase 1: 1 s
  ExpectAt(card->obj, {0, 0});
  EXPECT_FLOAT_EQ(card->obj->rect().localScale.x, 2.5f);
  EXPECT_TRUE(card->frame->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(card->frame->color.a, 1.0f);
  StepFrames(b.world, 30);  // the hold
  ExpectAt(card->obj, {0, 0});
  EXPECT_FLOAT_EQ(card->obj->rect().localScale.x, 2.5f);
  // One frame before the end the input must still be closed; it opens in the same frame in which
  // the card reaches its slot.
  StepFrames(b.world, 29);
  EXPECT_FALSE(b.boardInput);
  EXPECT_EQ(b.reveal->Running(), 1);
  StepFrames(b.world, 1);  // 0.5 s to the slot
  ExpectAt(card->obj, {800, 300});
  EXPECT_FLOAT_EQ(card->obj->rect().localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(card->frame->color.a, 0.0f);
  EXPECT_TRUE(b.boardInput);
  EXPECT_EQ(b.reveal->Running(), 0);
  ASSERT_EQ(b.row->Cards().size(), 1u);
  EXPECT_EQ(b.row->Cards()[0], card->data);
}

TEST(SpecialCardReveal, FlightStartedLaterInTheSameFrameIsWaitedFor) {
  RevealBoard b;
  auto card = b.MakeCard({100, 100});
  b.Reveal(*card);      // turned face up...
  card->moving = true;  // ...then sent flying in the same call chain
  // The flag was still false when Start was called, so a check made only there would miss the
  // flight. The reveal has to look in a later frame.
  StepFrames(b.world, 10);
  EXPECT_EQ(b.reveal->Running(), 0);
  card->moving = false;
  StepFrames(b.world, 2);
  EXPECT_EQ(b.reveal->Running(), 1);
}

TEST(SpecialCardReveal, TwoAtOnceShowSideBySideAndFillBothSlots) {
  RevealBoard b;
  auto first = b.MakeCard({-500, -300});
  auto second = b.MakeCard({300, -300});
  b.Reveal(*first);
  StepFrames(b.world, 40);
  b.Reveal(*second);  // while the first is still growing
  // Frame 62 of the second reveal: one for the wait, 60 to grow, and it is already holding. It
  // stands at x -400 because the first card has the centre.
  StepFrames(b.world, 62);
  ExpectAt(second->obj, {-400, 0});
  EXPECT_FLOAT_EQ(second->obj->rect().localScale.x, 2.5f);
  // Frame 122 overall. The first reveal takes about 121 frames and is over; the second began at 40
  // and lasts until about 161.
  StepFrames(b.world, 20);
  // The first has parked; the second, still showing, keeps the input closed.
  ExpectAt(first->obj, {800, 300});
  EXPECT_FALSE(b.boardInput);
  EXPECT_EQ(b.inputOpens, 0);
  StepFrames(b.world, 40);
  ExpectAt(second->obj, {800, 250});
  EXPECT_TRUE(b.boardInput);
  // A single opening for two overlapping reveals: the end of the first must not let the player in
  // while the second is showing.
  EXPECT_EQ(b.inputOpens, 1);
}

TEST(SpecialCardReveal, StoppedWhileWaitingNeverMovesTheCard) {
  RevealBoard b;
  auto card = b.MakeCard({10, 20});
  card->moving = true;
  b.Reveal(*card);
  StepFrames(b.world, 5);
  b.reveal->StopWaiting();
  card->moving = false;
  // 200 frames are more than a full reveal takes, so one that had only been postponed would have
  // moved the card by now.
  StepFrames(b.world, 200);
  ExpectAt(card->obj, {10, 20});
  EXPECT_TRUE(b.row->Cards().empty());
}

TEST(SpecialCardReveal, CardDestroyedMidRevealIsLeftAloneAndInputOpens) {
  RevealBoard b;
  auto card = b.MakeCard({0, 0});
  b.Reveal(*card);
  StepFrames(b.world, 30);
  // Halfway through the growth. The sequence must let go of the dead card and still do its closing
  // work, or the board would stay locked.
  b.world.Destroy(card->obj);
  StepFrames(b.world, 150);
  EXPECT_EQ(b.reveal->Running(), 0);
  EXPECT_TRUE(b.boardInput);
}

TEST(SpecialCardsContainer, SlotsFollowTheRowAndEachCardParksOnce) {
  engine::World world;
  // Set up before the component is added, because the row clears itself on creation and that
  // message is expected.
  engine::LogCapture log;
  GameObject* obj = world.CreateObject("Row");
  obj->rect().anchoredPosition = {600, 400};
  obj->rect().localZ = 2;
  auto& row = obj->AddComponent<SpecialCardsContainer>();
  EXPECT_TRUE(log.Contains("cleared special cards container"));
  auto a = std::make_shared<rules::SpecialCardData>();
  auto c = std::make_shared<rules::SpecialCardData>();
  // A slot lies 50 units below the one before it and one step further in z: 400 and 2, then 350
  // and 3. A card already in the row gets a zero vector and takes no slot, so the next new card
  // still gets the second.
  EXPECT_EQ(row.AddCard(a), engine::Vec3(600, 400, 2));
  EXPECT_EQ(row.AddCard(a), engine::Vec3());
  EXPECT_EQ(row.AddCard(c), engine::Vec3(600, 350, 3));
  EXPECT_EQ(row.Cards().size(), 2u);
}

TEST(SpecialCardsContainer, ThirdCardWithoutANewShowGetsTheLastSlotNotAnOverrun) {
  engine::World world;
  GameObject* obj = world.CreateObject("Row");
  auto& row = obj->AddComponent<SpecialCardsContainer>();
  row.AddCard(std::make_shared<rules::SpecialCardData>());
  row.AddCard(std::make_shared<rules::SpecialCardData>());
  engine::LogCapture log;
  // There are two slots, so the third card is given the second one's place again, (0, -50, 1),
  // along with a log entry. A null card gets the zero vector.
  EXPECT_EQ(row.AddCard(std::make_shared<rules::SpecialCardData>()), engine::Vec3(0, -50, 1));
  EXPECT_TRUE(log.Contains("every slot is taken"));
  EXPECT_EQ(row.AddCard(nullptr), engine::Vec3());
}

TEST(SpecialCardsContainer, EachDealStartsWithAnEmptyRowAtItsNewPlace) {
  engine::World world;
  GameObject* obj = world.CreateObject("Row");
  auto& row = obj->AddComponent<SpecialCardsContainer>();
  row.AddCard(std::make_shared<rules::SpecialCardData>());
  row.AddCard(std::make_shared<rules::SpecialCardData>());
  // The row is moved before it is cleared, and the next card must land at the new place in the
  // first slot, not in a third one.
  obj->rect().anchoredPosition = {100, 0};
  row.Clear();  // the next deal, the screen never hidden
  EXPECT_TRUE(row.Cards().empty());
  EXPECT_EQ(row.AddCard(std::make_shared<rules::SpecialCardData>()), engine::Vec3(100, 0, 0));
  // Hiding and showing the row empties it too, without a call to Clear.
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_TRUE(row.Cards().empty());
}

}  // namespace
}  // namespace table
