// The gold wallet and the labels that follow it: stored balance, saturating sums, the
// counting animation, and overlapping changes that must end on the real balance.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "economy/gold/Gold.h"
#include "economy/gold/GoldDisplay.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"

using testsupport::StepFrames;

using economy::Gold;
using economy::GoldDisplay;

namespace {

// Gold is one instance for the whole process, so the balance under test lives in the fixture's own
// store, and the displays live in the fixture's world. A change goes from Gold to the store and on
// to the labels.
class GoldFixture : public ::testing::Test {
 protected:
  void SetUp() override { Gold::Instance().SetStore(&store); }

  // Text is added before GoldDisplay so that the label is already on the object when the display
  // arrives. Shown() also dereferences it without a null check.
  GoldDisplay& MakeDisplay(const std::string& name) {
    auto* obj = world.CreateObject(name);
    obj->AddComponent<engine::Text>();
    return obj->AddComponent<GoldDisplay>();
  }
  // Reads the drawn text, which differs from Value() during a count: the text may still say 190
  // while Value() is already 240.
  static std::string Shown(const GoldDisplay& d) { return d.gameObject().GetComponent<engine::Text>()->GetText(); }
  Gold& gold() { return Gold::Instance(); }

  engine::World world;
  engine::MemorySettingsStore store;
};

// ---- balance -----------------------------------------------------------------------------

TEST_F(GoldFixture, NewPlayerStartsWith190AndEveryReadGoesToTheStore) {
  EXPECT_EQ(gold().Amount(), 190);
  EXPECT_FALSE(store.HasKey("GOLD_KEY")) << "reading writes nothing";
  // Writes behind Gold's back, so a balance cached by the first Amount() would still give 190
  // below.
  store.SetInt("GOLD_KEY", 5);
  EXPECT_EQ(gold().Amount(), 5);
}

// One addition: `stored` left empty means the key is absent and the sum starts from 190, while
// `saturates` says whether the clamping log line must appear.
struct AddCase {
  std::string name;
  std::optional<int> stored;
  int value;
  int balance;
  bool saturates;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// AddCase. Failures then print the case name.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class GoldAddTest : public GoldFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(GoldAddTest, WritesTheSumThroughAndSaturates) {
  const auto& c = GetParam();
  if (c.stored) store.SetInt("GOLD_KEY", *c.stored);
  engine::LogCapture log;
  gold().Add(c.value, false, 0);
  // The fallback of -1 equals no expected balance in the table, so a sum that was never written
  // cannot pass.
  EXPECT_EQ(store.GetInt("GOLD_KEY", -1), c.balance);
  EXPECT_EQ(gold().Amount(), c.balance);
  // LastAdded() keeps the requested value, not the effective change: INT_MAX - 10 plus 100 raises
  // the balance by only 10, yet 100 is expected here.
  EXPECT_EQ(gold().LastAdded(), c.value);
  EXPECT_EQ(log.Contains("Gold: balance held at"), c.saturates) << log.Dump();
}

// The last case marks the boundary: 0 + INT_MIN fits an int exactly, so it must not log, while
// INT_MIN + 5 - 10 falls 5 below the range and is held. A negative balance such as 100 - 150 = -50
// is accepted by Add().
INSTANTIATE_TEST_SUITE_P(
    Sums, GoldAddTest,
    ::testing::Values(AddCase{"EarnFromStart", std::nullopt, 50, 240, false},
                      AddCase{"SpendExactBalance", 300, -300, 0, false},
                      AddCase{"SpendIsNotCheckedHere", 100, -150, -50, false},
                      AddCase{"Zero", 7, 0, 7, false},
                      AddCase{"HeldAtMaximum", INT_MAX - 10, 100, INT_MAX, true},
                      AddCase{"MaximumPlusMaximum", INT_MAX, INT_MAX, INT_MAX, true},
                      AddCase{"HeldAtMinimum", INT_MIN + 5, -10, INT_MIN, true},
                      AddCase{"MinimumValueFromZero", 0, INT_MIN, INT_MIN, false}),
    [](const auto& p) { return p.param.name; });

TEST(GoldStore, UsesTheWorldsGameSettingsStoreWhenNoneIsGiven) {
  engine::World world;
  engine::MemorySettingsStore store;
  store.SetInt("GOLD_KEY", 1234);
  // No SetStore() call here: Gold has to reach the store through the GameSettings registered in
  // the world.
  world.Register(std::make_shared<settings::GameSettings>(store));
  EXPECT_EQ(Gold::Instance().Amount(), 1234);
  Gold::Instance().Add(6);
  EXPECT_EQ(store.GetInt("GOLD_KEY", 0), 1240);
}

TEST(GoldStore, WithoutAnyStoreItWarnsAndKeepsTheBalanceForTheRun) {
  engine::World world;
  engine::LogCapture log;
  Gold::Instance().Add(10);
  EXPECT_EQ(Gold::Instance().Amount(), 200);
  // Add() and Amount() both need a store, but the warning may appear only once.
  EXPECT_EQ(log.Count("Gold: no settings store"), 1) << log.Dump();
}

// ---- displays ----------------------------------------------------------------------------

TEST_F(GoldFixture, WithoutAnimationEveryDisplayShowsTheNewBalanceAtOnce) {
  GoldDisplay& a = MakeDisplay("A");
  GoldDisplay& hidden = MakeDisplay("Hidden");
  // An inactive display must be updated as well, or it would come back with an old number.
  hidden.gameObject().SetActive(false);
  gold().Add(60, false, 0);
  EXPECT_EQ(Shown(a), "250");
  EXPECT_EQ(Shown(hidden), "250");
  EXPECT_EQ(a.Value(), 250);
}

TEST_F(GoldFixture, WithAnimationDisplaysCountFromTheOldBalanceAfterTheDelay) {
  GoldDisplay& a = MakeDisplay("A");
  GoldDisplay& b = MakeDisplay("B");
  StepFrames(world, 1);
  gold().Add(50, true, 0.3f);
  EXPECT_EQ(store.GetInt("GOLD_KEY", 0), 240) << "the store changes at once";
  for (GoldDisplay* d : {&a, &b}) {
    EXPECT_EQ(Shown(*d), "190");
    EXPECT_EQ(d->Value(), 240);
  }
  // Frames run at 60 per second, so 18 frames are the 0.3 s delay and the next 15 are 0.25 s of
  // the 0.5 s count.
  StepFrames(world, 18);  // the delay
  EXPECT_EQ(Shown(a), "190");
  StepFrames(world, 15);  // half-way through the count
  int mid = std::stoi(Shown(a));
  EXPECT_GT(mid, 190);
  // Strict bounds show that the count is under way without fixing its curve.
  EXPECT_LT(mid, 240);
  EXPECT_TRUE(a.IsCounting());
  StepFrames(world, 15);  // 0.3 s + 0.5 s
  EXPECT_EQ(Shown(a), "240");
  EXPECT_EQ(Shown(b), "240");
  EXPECT_FALSE(a.IsCounting());
}

TEST_F(GoldFixture, NumbersArePlainDigits) {
  GoldDisplay& a = MakeDisplay("A");
  store.SetInt("GOLD_KEY", 1'234'000);
  gold().Add(-1, false, 0);
  EXPECT_EQ(Shown(a), "1233999");
}

// A second change while the first still counts: the label must end on the balance.
struct OverlapCase {
  std::string name;
  std::function<void(Gold&)> first;
  int framesBetween;
  std::function<void(Gold&)> second;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class GoldOverlapTest : public GoldFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(GoldOverlapTest, TheLabelEndsOnTheStoredBalance) {
  const auto& c = GetParam();
  GoldDisplay& a = MakeDisplay("A");
  StepFrames(world, 1);
  c.first(gold());
  StepFrames(world, c.framesBetween);
  c.second(gold());
  // 120 frames are 2 s, longer than the longest delay of 0.5 s plus a 0.5 s count, so whatever was
  // left running has ended.
  StepFrames(world, 120);
  EXPECT_EQ(Shown(a), std::to_string(gold().Amount()));
  EXPECT_EQ(a.Value(), gold().Amount());
  EXPECT_FALSE(a.IsCounting());
}

// In the first case the purchase counts from 0.2 s to 0.7 s, while the gift's own count would run
// from 0.5 s to 1.0 s and leave 240 instead of 190. In the last, a delayed count that survived the
// immediate update would end on 270 instead of 190 + 80 + 1 = 271.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GoldOverlapTest,
    ::testing::Values(
        // A free gift (+50 after 0.5 s) and then a purchase at 0.2 s that ends first.
        OverlapCase{"PurchaseDuringGiftDelay", [](Gold& g) { g.Add(50, true, 0.5f); }, 12,
                    [](Gold& g) { g.Add(-50, true, 0); }},
        OverlapCase{"SecondCountWhileFirstRuns", [](Gold& g) { g.Add(100, true, 0); }, 10,
                    [](Gold& g) { g.Add(-30, true, 0.1f); }},
        OverlapCase{"ImmediateUpdateDuringCount", [](Gold& g) { g.Add(500, true, 0.3f); }, 20,
                    [](Gold& g) { g.Add(-200, false, 0); }},
        OverlapCase{"ImmediateUpdateDuringDelay", [](Gold& g) { g.Add(80, true, 0.5f); }, 5,
                    [](Gold& g) { g.Add(1, false, 0); }}),
    [](const auto& p) { return p.param.name; });

TEST_F(GoldFixture, BecomingVisibleShowsTheStoredBalance) {
  GoldDisplay& a = MakeDisplay("A");
  StepFrames(world, 1);
  a.gameObject().SetActive(false);
  // Bypasses Gold, so no display is told of the change and only the activation can refresh the
  // label.
  store.SetInt("GOLD_KEY", 777);
  a.gameObject().SetActive(true);
  EXPECT_EQ(Shown(a), "777");
}

TEST_F(GoldFixture, BecomingVisibleKeepsACountThatEndsOnTheBalance) {
  GoldDisplay& a = MakeDisplay("A");
  a.gameObject().SetActive(false);
  gold().Add(50, true, 0);
  a.gameObject().SetActive(true);
  // Refreshing on activation must not cut short a count already heading for the stored balance.
  EXPECT_TRUE(a.IsCounting());
  StepFrames(world, 31);
  EXPECT_EQ(Shown(a), "240");
}

TEST_F(GoldFixture, DestroyedDisplaysLeaveTheListAndTheirCountStops) {
  GoldDisplay& a = MakeDisplay("A");
  GoldDisplay& b = MakeDisplay("B");
  // The list is shared by all displays, so the test compares sizes before and after instead of
  // expecting a fixed number.
  auto before = GoldDisplay::Instances().size();
  gold().Add(50, true, 0);
  world.DestroyImmediate(&b.gameObject());
  EXPECT_EQ(GoldDisplay::Instances().size(), before - 1);
  StepFrames(world, 40);  // the count of the destroyed display must not run
  EXPECT_EQ(Shown(a), "240");
  // A second change goes through the list again after the removal; 190 + 50 + 1 gives 241.
  gold().Add(1, false, 0);
  EXPECT_EQ(Shown(a), "241");
}

TEST_F(GoldFixture, ClonedDisplaysFollowTheBalanceToo) {
  GoldDisplay& a = MakeDisplay("A");
  engine::GameObject* copy = a.gameObject().Clone(nullptr);
  auto* clone = copy->GetComponent<GoldDisplay>();
  ASSERT_NE(clone, nullptr);
  // The clone was not made by MakeDisplay(), so it must have joined the list by itself to show 190
  // + 10.
  gold().Add(10, false, 0);
  EXPECT_EQ(copy->GetComponent<engine::Text>()->GetText(), "200");
}

}  // namespace
