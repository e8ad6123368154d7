/*
 * Checks the object pool and the global input gate, both reached through Instance(). The pool
 * tests take objects by the index AddObject returned and mark them as used by activating them,
 * since an inactive object counts as free. The input test presses one key, then closes and reopens
 * the input and watches both the button answers and the event system.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/game/ObjectPooler.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {
struct PoolFixture : ::testing::Test {
  World world;
  GameObject* tpl = nullptr;
  ObjectPooler* pooler = nullptr;
  void SetUp() override {
    tpl = world.CreateObject("dummy");
    // Kept inactive, as the pool is expected to hand out inactive objects.
    tpl->SetActive(false);
    pooler = &ObjectPooler::Instance();
  }
};
}  // namespace

TEST_F(PoolFixture, HandsOutEveryFreeObjectIncludingTheLastOneHandedOut) {
  int item = pooler->AddObject(tpl, 3, false);
  GameObject* a = pooler->GetPooledObject(item);
  ASSERT_NE(a, nullptr);
  // GetPooledObject does not activate what it returns, so without this the same object would still
  // be free.
  a->SetActive(true);
  GameObject* b = pooler->GetPooledObject(item);
  b->SetActive(true);
  GameObject* c = pooler->GetPooledObject(item);
  c->SetActive(true);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  EXPECT_EQ(pooler->GetPooledObject(item), nullptr);
  c->SetActive(false);  // the one handed out last comes back: it must be found
  // The search has to come round to the position it last handed out, because c is the only free
  // one of the three.
  EXPECT_EQ(pooler->GetPooledObject(item), c);
}

TEST_F(PoolFixture, FullPoolExpandsOnlyWhenAllowed) {
  int fixed = pooler->AddObject(tpl, 1, false);  // raised to 2
  int growing = pooler->AddObject(tpl, 2, true);
  EXPECT_EQ(pooler->GetAllPooledObjects(fixed)->size(), 2u);
  for (int i = 0; i < 2; ++i) {
    pooler->GetPooledObject(fixed)->SetActive(true);
    pooler->GetPooledObject(growing)->SetActive(true);
  }
  EXPECT_EQ(pooler->GetPooledObject(fixed), nullptr);
  GameObject* extra = pooler->GetPooledObject(growing);
  ASSERT_NE(extra, nullptr);
  // The added object arrives inactive like the rest, so the caller activates it in the same way.
  EXPECT_FALSE(extra->ActiveSelf());
  EXPECT_EQ(pooler->GetAllPooledObjects(growing)->size(), 3u);
}

// This test adds no pool itself. Each of the three bad calls returns null and writes its own line.
TEST_F(PoolFixture, IndexOutOfRangeIsNullWithALogLine) {
  LogCapture cap;
  EXPECT_EQ(pooler->GetPooledObject(5), nullptr);
  EXPECT_EQ(pooler->GetPooledObject(-1), nullptr);
  EXPECT_EQ(pooler->GetAllPooledObjects(9), nullptr);
  EXPECT_EQ(cap.Count("ObjectPooler: no pool at index"), 3);
}

TEST(InputSystemTest, ClosedInputAnswersFalseForEveryNameAndDisablesEventSystems) {
  World world;
  InputActions actions;
  auto& input = InputSystem::Instance();
  input.SetActions(&actions);
  auto& events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  input.SetEventSystem(0, &events);
  // There is no EndFrame in this test, so the press stays visible and the same query can be
  // repeated after reopening.
  actions.OnKey(KeyEvent{Key::H, true});
  EXPECT_TRUE(InputSystem::GetUIButtonDown("Hint"));
  EXPECT_FALSE(InputSystem::GetUIButtonDown("Jump"));
  InputSystem::SetAllowInput(false);
  EXPECT_FALSE(InputSystem::AllowInput());
  EXPECT_FALSE(events.Enabled());
  for (const char* name : {"Hint", "Left", "Right", "Undo", "UISubmit", "UICancel", "Pause", "NextCard", "AutoMove"})
    EXPECT_FALSE(InputSystem::GetUIButtonDown(name)) << name;
  // Reopening restores the event system and shows the press of H again, so closing hides the input
  // without erasing it.
  InputSystem::SetAllowInput(true);
  EXPECT_TRUE(events.Enabled());
  EXPECT_TRUE(InputSystem::GetUIButtonDown("Hint"));
}
