// The real loop sleeps through still frames on what the clocks report; a wrong report
// either wakes it for nothing or, worse, lets it sleep through a wait that was due.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/core/Routine.h"
#include "engine/core/WakeUp.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr Micros kTick = kMicrosPerSecond / kTicksPerSecond;  // 16 666

struct RoutineWakeCase {
  const char* name;
  std::function<Routine()> body;
  int ticks;                     // ticked after the start
  std::optional<Micros> expect;  // reported by the last tick
};
void PrintTo(const RoutineWakeCase& c, std::ostream* os) { *os << c.name; }

Routine Seconds(double s) { co_await WaitSeconds(s); }
Routine Frames(int n) { co_await WaitFrames(n); }
Routine Until() { co_await WaitUntil([] { return false; }); }
Routine Nested() { co_await Seconds(1.0); }

class RoutineWakeTest : public testing::TestWithParam<RoutineWakeCase> {};

TEST_P(RoutineWakeTest, ReportsWhenItsWaitEnds) {
  const auto& c = GetParam();
  RoutineRunner runner;
  FrameTime time;
  WakeUp::Clear();
  runner.Start(c.body);
  for (int i = 0; i < c.ticks; ++i) {
    WakeUp::Clear();
    time.Advance();
    runner.Tick(time);
  }
  EXPECT_EQ(WakeUp::Earliest(), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWakeTest,
    testing::Values(
        RoutineWakeCase{"seconds_at_start", [] { return Seconds(0.5); }, 0, 500'000},
        RoutineWakeCase{"seconds_after_two_ticks", [] { return Seconds(0.5); }, 2, 500'000 - 33'333},
        RoutineWakeCase{"frames_counts_the_ticks_left", [] { return Frames(3); }, 1, kTick},
        RoutineWakeCase{"next_frame_is_the_next_tick", [] { return Frames(1); }, 0, 0},
        RoutineWakeCase{"a_condition_is_only_polled", [] { return Until(); }, 3, std::nullopt},
        RoutineWakeCase{"the_innermost_wait_counts", [] { return Nested(); }, 1, 1'000'000 - kTick},
        RoutineWakeCase{"a_finished_routine_asks_nothing", [] { return Seconds(0.02); }, 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoutineWake, TheSoonestOfSeveralWins) {
  RoutineRunner runner;
  FrameTime time;
  runner.Start([] { return Seconds(2.0); });
  runner.Start([] { return Seconds(0.25); });
  runner.Start([] { return Until(); });
  WakeUp::Clear();
  time.Advance();
  runner.Tick(time);
  EXPECT_EQ(WakeUp::Earliest(), 250'000 - kTick);
}

TEST(TweenWake, LiveTweensKeepTheLoopTickingUntilTheyEnd) {
  TweenManager tweens;
  float v = 0;
  WakeUp::Clear();
  // A delayed one too: it starts moving before any wake-up it could name.
  tweens.To(&v, 1.0f, 0.05f).SetDelay(0.5f);
  EXPECT_EQ(WakeUp::Earliest(), Micros{0}) << "made between two updates";
  int ticks = 0;
  for (; ticks < 100; ++ticks) {
    WakeUp::Clear();
    tweens.Update(kTick);
    if (!WakeUp::Earliest()) break;
    EXPECT_EQ(WakeUp::Earliest(), Micros{0});
  }
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(ticks, 33) << "0.55 s of tweening, then nothing asked";
}

struct SleepCase {
  const char* name;
  bool still;
  Micros untilNextTick;
  std::optional<Micros> wake;
  Micros pending;
  Micros expect;
};
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.name; }

class SleepAfterFrameTest : public testing::TestWithParam<SleepCase> {};

TEST_P(SleepAfterFrameTest, SleepsOnlyAsLongAsNothingIsDue) {
  const auto& c = GetParam();
  EXPECT_EQ(Application::SleepAfterFrame(c.still, c.untilNextTick, c.wake, c.pending), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Pace, SleepAfterFrameTest,
    testing::Values(
        SleepCase{"a_frame_that_drew_keeps_the_pace", false, 15'000, 500'000, 1'000, 15'000},
        SleepCase{"the_next_tick_wanted", true, 15'000, 0, 1'000, 15'000},
        SleepCase{"nothing_reported_polls_at_the_idle_rate", true, 15'000, std::nullopt, 1'000,
                  Application::kIdlePoll - 1'000},
        SleepCase{"a_far_wake_up_is_capped", true, 15'000, 3'000'000, 0, Application::kIdlePoll},
        SleepCase{"a_near_wake_up_rounds_up_to_its_tick", true, 15'000, 20'000, 2'000, 2 * kTick - 2'000},
        SleepCase{"never_shorter_than_the_next_tick", true, 15'000, 1, 10'000, 15'000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Four sampled frames at 10 fps; the first three show one picture.
std::shared_ptr<VectorAnimation> RepeatingLoop() {
  VectorAnimation::Decoded d;
  d.name = "loop";
  d.width = d.height = 2;
  d.sampleFps = 10;
  d.unique = {PixelImage{2, 2, std::vector<std::uint8_t>(16, 0)}, PixelImage{2, 2, std::vector<std::uint8_t>(16, 255)}};
  d.frameToUnique = {0, 0, 0, 1};
  return VectorAnimation::Upload(d, nullptr);
}

TEST(VectorAnimationWake, RedrawsOnlyWhenThePictureChangesAndSaysWhenTheNextFrameIsDue) {
  World world;
  auto& player = world.CreateObject("anim")->AddComponent<VectorAnimationPlayer>();
  player.SetAnimation(RepeatingLoop());
  ASSERT_TRUE(player.Play("loop", true));
  world.Step();
  world.ConsumeDirty();
  std::vector<std::int64_t> redrawn;
  std::optional<Micros> afterFirst;
  for (int tick = 2; tick <= 48; ++tick) {
    WakeUp::Clear();
    world.Step();
    if (tick == 2) afterFirst = WakeUp::Earliest();
    if (world.ConsumeDirty()) redrawn.push_back(tick);
  }
  // At 0.3 s the picture changes and at 0.4 s the loop is back on the first one; the
  // repeats in between draw nothing.
  EXPECT_EQ(redrawn, (std::vector<std::int64_t>{18, 24, 42, 48}));
  EXPECT_EQ(afterFirst, Micros{100'000 - 33'333}) << "the second sampled frame, 100 ms in";
}

}  // namespace
}  // namespace engine
