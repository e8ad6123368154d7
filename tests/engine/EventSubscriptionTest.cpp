/*
 * Checks that a Subscription ends its listener when it is destroyed, reset or assigned over, and
 * stays harmless when its event is destroyed, moved, copied or replaced. Listeners made with Add
 * have no such handle. The last test turns to the World and checks that one step advances tweens
 * and routines, and that teardown stops routines before it releases services.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/World.h"

namespace {

TEST(EventSubscription, EndsItsListenerWhenItEnds) {
  engine::Event<int> e;
  int sum = 0;
  {
    engine::Subscription s = e.Subscribe([&](int v) { sum += v; });
    e.Invoke(2);
    EXPECT_TRUE(s.Active());
  }
  e.Invoke(5);
  EXPECT_EQ(sum, 2);
  EXPECT_TRUE(e.Empty());
}

TEST(EventSubscription, ResetAndMoveOverEndTheOldListener) {
  engine::Event<> e;
  int a = 0, b = 0;
  engine::Subscription s = e.Subscribe([&] { ++a; });
  // The right side subscribes before the assignment drops the old listener, so both exist for a
  // moment, but nothing is invoked in between.
  s = e.Subscribe([&] { ++b; });  // the first listener goes
  e.Invoke();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  s.Reset();
  EXPECT_FALSE(s.Active());
  e.Invoke();
  EXPECT_EQ(b, 1);
}

TEST(EventSubscription, OutlivingItsEventIsSafe) {
  engine::Subscription s;
  {
    engine::Event<> e;
    s = e.Subscribe([] {});
  }
  s.Reset();  // the event is gone: nothing to remove, nothing touched
  SUCCEED();
}

TEST(EventSubscription, FollowsItsListenersWhenTheEventMoves) {
  // The optional lets the test destroy the moved-from event early, so a subscription still tied to
  // the old object would be caught.
  std::optional<engine::Event<>> from(std::in_place);
  int calls = 0;
  engine::Subscription s = from->Subscribe([&] { ++calls; });
  engine::Event<> to(std::move(*from));
  from.reset();
  to.Invoke();
  EXPECT_EQ(calls, 1);
  s.Reset();
  to.Invoke();
  EXPECT_EQ(calls, 1) << "the subscription removed its listener from the event it moved to";
}

TEST(EventSubscription, ACopySharesTheListenersSoAnEndedOneIsSilentInBoth) {
  engine::Event<> e;
  int calls = 0;
  engine::Subscription s = e.Subscribe([&] { ++calls; });
  engine::Event<> copy(e);
  copy.Invoke();
  EXPECT_EQ(calls, 1);
  s.Reset();
  e.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(EventSubscription, AnEventAssignedOverLeavesItsOldSubscriptionsNothingToEnd) {
  engine::Event<> target, source;
  int oldCalls = 0, newCalls = 0;
  engine::Subscription old = target.Subscribe([&] { ++oldCalls; });
  source.Add([&] { ++newCalls; });  // the same id as the old listener's
  target = source;
  // Both listeners have the same id in their own events, so a Reset going by id alone would remove
  // the one copied from source.
  old.Reset();
  target.Invoke();
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(newCalls, 1) << "ending the old subscription removed a listener it never had";
  engine::Event<> moved;
  engine::Subscription gone = moved.Subscribe([&] { ++oldCalls; });
  // The same check for move assignment; source still has its listener because it was only copied
  // before.
  moved = std::move(source);
  gone.Reset();
  moved.Invoke();
  EXPECT_EQ(newCalls, 2);
}

// The world's clocks run in the frame; routines stop before the world's services go.
TEST(WorldClocks, TweensThenRoutinesOnceAFrameAndRoutinesEndBeforeServices) {
  struct Service {
    bool* alive = nullptr;
    ~Service() {
      if (alive) *alive = false;
    }
  };
  // These flags live outside the world's block, since destructors write to them during teardown.
  bool serviceAlive = true;
  bool serviceSeenAtStop = false;
  int steps = 0;
  {
    engine::World world;
    auto service = std::make_shared<Service>();
    service->alive = &serviceAlive;
    // Moving the pointer leaves the test without a share, so the service dies when the world lets
    // go of it.
    world.Register<Service>(std::move(service));
    float value = 0;
    world.Tweens().To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0 / 60.0);
    struct Guard {
      bool* alive;
      bool* seen;
      ~Guard() { *seen = *alive; }
    };
    world.Routines().Start([&]() -> engine::Routine {
      // The loop never ends, so this guard is destroyed only when the routine is stopped, and it
      // records whether the service was still alive then.
      Guard g{&serviceAlive, &serviceSeenAtStop};
      for (;;) {
        ++steps;
        co_await engine::NextFrame();
      }
    });
    world.Step();
    EXPECT_FLOAT_EQ(value, 1.0f) << "a tween of one frame ends in that frame";
    // Only a lower bound, so it does not matter whether Start already runs the body up to its
    // first wait.
    EXPECT_GE(steps, 1);
  }
  EXPECT_TRUE(serviceSeenAtStop) << "a routine stopped at teardown still found the world's services";
  EXPECT_FALSE(serviceAlive);
}

}  // namespace
