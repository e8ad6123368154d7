// The win celebration: launch order and sides, deterministic physics for a seed, the
// bounce on the floor, the trailing copies from the pool and their return to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/game/ObjectPooler.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/effects/CardDummy.h"
#include "table/effects/CardsWinAnimation.h"
#include "tests/support/TestClock.h"

using testsupport::StepFrames;

namespace table {
namespace {

using engine::GameObject;
using engine::Vec2;

// Sets up a small board, a pool of trail copies and a seeded win animation, which the tests then
// step frame by frame. Start hands the cards to the animation in creation order; it gives them
// physics one at a time, and each launched card moves into a container together with its borrowed
// copies. The tests read positions and velocities from the cards and the animation's physics, and
// count active pool objects to see what is on loan. The pool and the launch direction outlive a
// single test, so the constructor sets both up before the animation exists.
struct Celebration {
  engine::World world{{1920, 1080}};
  GameObject* board = nullptr;
  CardsWinAnimation* anim = nullptr;
  engine::ObjectPooler* pool = nullptr;
  std::vector<GameObject*> cards;
  engine::SeededRandom random;

  explicit Celebration(int cardCount, int poolSize = 156, bool expand = false, std::uint64_t seed = 7,
                       BounceMaterial material = {}) : random(seed) {
    CardPhysics::ResetDirection();
    pool = &engine::ObjectPooler::Instance();
    CardDummy::AddPool(*pool, poolSize, expand);
    board = world.CreateObject("Board");
    board->rect().Stretch();
    GameObject* host = world.CreateObject("Win");
    anim = &host->AddComponent<CardsWinAnimation>();
    anim->_bounceMaterial = material;
    anim->SetRandom(&random);
    for (int i = 0; i < cardCount; ++i) {
      GameObject* c = board->CreateChild("Card" + std::to_string(i));
      c->rect().anchorMin = c->rect().anchorMax = {0, 0};
      c->rect().sizeDelta = {126, 180};
      // The four foundations along the top of the table.
      c->rect().anchoredPosition = {1100.0f + 150.0f * (i % 4), 900.0f};
      c->AddComponent<engine::Image>();
      cards.push_back(c);
    }
  }
  // No face is passed, so these tests need no card art.
  void Start() {
    std::vector<WinCard> list;
    for (auto* c : cards) list.push_back({c, nullptr});
    anim->StartAnimation(list);
  }
  // A pool object counts as lent while its own active flag is set; pool 0 is the one holding the
  // trail copies.
  int InUse() const {
    int n = 0;
    for (GameObject* o : *pool->GetAllPooledObjects(0)) n += o->ActiveSelf() ? 1 : 0;
    return n;
  }
};

TEST(Celebration, CardsLeaveOneAfterAnotherAlternatingSidesFirstRight) {
  Celebration c(6);
  c.Start();
  // 0.075 s between launches: each wait is 4.5 frames, so a card every 5th frame.
  std::vector<int> launchFrame(6, -1);
  // The look comes before the step, so the recorded number is how many steps had run when the card
  // got its physics. Card 0 reads 0 because StartAnimation launches it at once. The half frame
  // left over from each wait is not carried on; if it were, the third card would leave at frame 9,
  // not 10.
  for (int f = 0; f <= 30; ++f) {
    for (int i = 0; i < 6; ++i)
      if (launchFrame[i] < 0 && c.cards[i]->GetComponent<CardPhysics>()) launchFrame[i] = f;
    c.world.Step();
  }
  EXPECT_EQ(launchFrame, (std::vector<int>{0, 5, 10, 15, 20, 25}));
  for (int i = 0; i < 6; ++i) {
    Vec2 v = c.anim->Physics().Velocity(c.cards[i]->GetComponent<CardPhysics>()->Body());
    EXPECT_EQ(v.x > 0, i % 2 == 0) << "card " << i << " vx " << v.x;
    // Card 0 has been flying for 31 steps by now, so this also demands that the sideways speed
    // stays within one unit of the launch range during flight.
    EXPECT_GE(std::abs(v.x), CardPhysics::kForceMin - 1);
    EXPECT_LE(std::abs(v.x), CardPhysics::kForceMax + 1);
  }
}

TEST(Celebration, ContainerTakesTheCardsPlaceAndName) {
  Celebration c(2);
  GameObject* other = c.board->CreateChild("Other");
  Vec2 before = c.cards[1]->WorldPosition();
  // Called directly, without StartAnimation, so the container is examined before any step has
  // moved the card.
  c.anim->MakeItDynamic(*c.cards[1], nullptr);
  GameObject* container = c.cards[1]->Parent();
  ASSERT_NE(container, c.board);
  EXPECT_EQ(container->Name(), "Card1_container");
  EXPECT_EQ(container->Parent(), c.board);
  // The container takes over index 1, between Card0 and Other, so the drawing order among the
  // board's children stays the same.
  EXPECT_EQ(container->SiblingIndex(), 1);
  EXPECT_LT(container->SiblingIndex(), other->SiblingIndex());
  EXPECT_NEAR(c.cards[1]->WorldPosition().x, before.x, 1e-3);
  EXPECT_NEAR(c.cards[1]->WorldPosition().y, before.y, 1e-3);
  // Three copies behind the card, with its size.
  ASSERT_EQ(container->ChildCount(), 4);
  // The card is the last child and is therefore drawn over its copies at 0 to 2.
  EXPECT_EQ(container->Child(3), c.cards[1]);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(container->Child(i)->GetComponent<CardDummy>(), nullptr);
    EXPECT_EQ(container->Child(i)->rect().sizeDelta, c.cards[1]->rect().sizeDelta);
    EXPECT_STREQ(container->Child(i)->GetComponent<CardDummy>()->Layer(), "Card");
  }
}

// Samples eight cards after frames 30, 60, 90, 120 and 150, which makes 40 positions. They are
// returned by value because the world they come from ends with this function.
std::vector<Vec2> RunAndSample(std::uint64_t seed) {
  Celebration c(8, 156, false, seed);
  c.Start();
  std::vector<Vec2> out;
  for (int f = 0; f < 150; ++f) {
    c.world.Step();
    if (f % 30 == 29)
      for (auto* card : c.cards) out.push_back(card->WorldPosition());
  }
  return out;
}

TEST(Celebration, SameSeedSamePaths) {
  auto a = RunAndSample(42);
  auto b = RunAndSample(42);
  auto other = RunAndSample(43);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, not within a tolerance: one seed must give identical paths, even though
    // each run builds its own world. The run with seed 43 shows that the seed has an effect at
    // all.
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
  }
  EXPECT_NE(a, other);
}

// One floor material and what it must lead to: at least two upward turns for each card, or none.
struct BounceCase {
  const char* name;
  float bounciness;
  bool bounces;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }

class CelebrationBounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(CelebrationBounce, CardsLandOnTheFloorAndRunOffScreen) {
  Celebration c(4, 156, false, 3, BounceMaterial{0.0f, GetParam().bounciness});
  c.Start();
  std::vector<int> upTurns(4, 0);
  std::vector<float> lowest(4, 1e9f);
  std::vector<float> lastVy(4, 0);
  int frames = 0;
  // The limit of 1200 frames, 20 seconds, turns a celebration that never ends into a failure
  // instead of a hang.
  while (c.anim->IsRunning() && frames < 60 * 20) {
    c.world.Step();
    ++frames;
    for (int i = 0; i < 4; ++i) {
      auto* p = c.cards[i]->GetComponent<CardPhysics>();
      // A card still waiting for its launch has no physics to read.
      if (!p) continue;
      float vy = c.anim->Physics().Velocity(p->Body()).y;
      // A turn counts when the speed goes from below -50 to above 50 between two frames. Falling
      // at 300 and rebounding at 0.78 gives 234 and counts; the tiny hops of a card almost at rest
      // do not.
      if (lastVy[i] < -50 && vy > 50) ++upTurns[i];
      lastVy[i] = vy;
      lowest[i] = std::min(lowest[i], c.cards[i]->WorldPosition().y);
    }
  }
  EXPECT_FALSE(c.anim->IsRunning()) << "the celebration never ended";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(c.anim->IsOffScreen(*c.cards[i])) << i;
    // Resting on the floor is a centre half a card above it; never below.
    EXPECT_GE(lowest[i], 90.0f - 2.0f) << i;
    // Positions are read once a frame, so the lowest sample can lie somewhat above the real point
    // of contact.
    EXPECT_LE(lowest[i], 90.0f + 40.0f) << i;
    if (GetParam().bounces)
      EXPECT_GE(upTurns[i], 2) << i;
    else
      EXPECT_EQ(upTurns[i], 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Materials, CelebrationBounce,
                         ::testing::Values(BounceCase{"Bouncy", 0.78f, true}, BounceCase{"Dead", 0.0f, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Celebration, TrailsFollowTheCardsPathThreeFramesApart) {
  Celebration c(1);
  c.Start();
  GameObject* container = c.cards[0]->Parent();
  std::vector<CardDummy*> dummies;
  // Walked backwards because child 2, right behind the card, is the first copy to follow and child
  // 0 the last.
  for (int i = 2; i >= 0; --i) dummies.push_back(container->Child(i)->GetComponent<CardDummy>());
  std::vector<Vec2> path;
  for (int f = 0; f < 40; ++f) {
    c.world.Step();
    path.push_back(c.cards[0]->WorldPosition());
  }
  // The k-th copy (1-based) got the push 0.05 s (3 frames) after the one before it.
  for (int k = 1; k <= 3; ++k) {
    Vec2 d = dummies[k - 1]->gameObject().WorldPosition();
    // The newest of the 40 samples has index 39, so the three copies are expected at samples 36,
    // 33 and 30.
    Vec2 expected = path[path.size() - 1 - 3 * k];
    EXPECT_NEAR(d.x, expected.x, 0.5f) << "copy " << k;
    EXPECT_NEAR(d.y, expected.y, 0.5f) << "copy " << k;
  }
}

// Two cards want six copies and there are four: the first card gets three, the second one. The
// shortage is logged and the card flies with a shorter trail.
TEST(Celebration, PoolThatCannotGrowLendsWhatItHasAndStaysItsSize) {
  engine::LogCapture log;
  Celebration c(2, 4, false);
  c.Start();
  StepFrames(c.world, 10);
  EXPECT_EQ(c.pool->GetAllPooledObjects(0)->size(), 4u);
  EXPECT_EQ(c.InUse(), 4);
  EXPECT_TRUE(log.Contains("no free trail copy for Card1"));
}

// The same shortage with growth allowed: the pool grows by just the two missing copies.
TEST(Celebration, PoolThatMayGrowGivesEveryCardItsThreeTrails) {
  Celebration c(2, 4, true);
  c.Start();
  StepFrames(c.world, 10);
  EXPECT_EQ(c.pool->GetAllPooledObjects(0)->size(), 6u);
  EXPECT_EQ(c.InUse(), 6);
}

TEST(Celebration, DestroyedCardGivesItsTrailsBackAndItsContainerGoes) {
  Celebration c(2);
  c.Start();
  StepFrames(c.world, 8);
  GameObject* container = c.cards[0]->Parent();
  // The container is freed during the step, so a weak reference is used to ask about it; the raw
  // pointer must not be touched after that.
  auto weakContainer = container->WeakRef();
  ASSERT_EQ(c.InUse(), 6);
  c.world.Destroy(c.cards[0]);
  c.world.Step();
  EXPECT_EQ(c.InUse(), 3);
  EXPECT_TRUE(weakContainer.expired());
  for (GameObject* o : *c.pool->GetAllPooledObjects(0)) {
    if (o->ActiveSelf()) continue;
    // Copies that are not in use hang under the pool's own object again, out of reach of whatever
    // happens to the board.
    EXPECT_EQ(o->Parent(), &c.pool->gameObject());
  }
}

// By frame 20 all three cards have left, at 0, 5 and 10, so nine copies sit in containers below
// the board. They must be moved out before the board goes, or they would be destroyed with it and
// the pool would shrink.
TEST(Celebration, DestroyedBoardKeepsThePoolWholeForTheNextDeal) {
  Celebration c(3);
  c.Start();
  StepFrames(c.world, 20);
  ASSERT_EQ(c.InUse(), 9);
  c.world.Destroy(c.board);
  c.world.Step();
  ASSERT_EQ(c.pool->GetAllPooledObjects(0)->size(), 156u);
  EXPECT_EQ(c.InUse(), 0);
  for (GameObject* o : *c.pool->GetAllPooledObjects(0)) {
    EXPECT_FALSE(o->IsDestroyed());
    EXPECT_EQ(o->Parent(), &c.pool->gameObject());
  }
  EXPECT_EQ(c.anim->Physics().BodyCount(), 0);
}

TEST(Celebration, StartingAgainStopsTheRunningOne) {
  Celebration c(4);
  c.Start();
  StepFrames(c.world, 2);
  // After two steps only the first card is out. The empty list cancels the launches due at frames
  // 5, 10 and 15, and the 30 further frames would reveal any that survived; the first card keeps
  // its physics.
  c.anim->StartAnimation({});
  StepFrames(c.world, 30);
  int launched = 0;
  for (auto* card : c.cards) launched += card->GetComponent<CardPhysics>() ? 1 : 0;
  EXPECT_EQ(launched, 1);
}

}  // namespace
}  // namespace table
