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

struct StillCase {
  const char* name;
  std::int64_t draws, areaDraws;
  bool inputQueued;
  bool still;
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class StillFrameTest : public testing::TestWithParam<StillCase> {};

TEST_P(StillFrameTest, OnlyAWholeRedrawOrWaitingInputKeepsThePace) {
  const auto& c = GetParam();
  EXPECT_EQ(Application::StillFrame(c.draws, c.areaDraws, c.inputQueued), c.still);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StillFrameTest,
    testing::Values(StillCase{"nothing_drawn", 0, 0, false, true},
                    StillCase{"a_swapped_picture_drawn_in_its_area", 1, 1, false, true},
                    StillCase{"a_whole_redraw", 1, 0, false, false},
                    StillCase{"an_area_and_a_whole_redraw", 2, 1, false, false},
                    StillCase{"input_waiting", 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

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

namespace engine {
namespace {

// Each world step it sees: how many ticks it spanned.
class StepLog : public Component {
 public:
  void Update() override { spans.push_back(static_cast<int>((world().Time().DeltaMicros() + kTick / 2) / kTick)); }
  std::vector<int> spans;
};

// Starts a one-second tween on a tap, and notes the frame the tap arrived in.
class TapStartsTween : public IInputSink {
 public:
  explicit TapStartsTween(World& w) : world(w) {}
  void OnPointer(const PointerEvent& e) override {
    if (e.type != PointerEvent::Type::Down) return;
    seenAtFrame = world.Time().FrameCount();
    world.Tweens().Float(0, 1, 1.0f, [this](float v) {
      value = v;
      world.MarkDirty();
    });
  }
  World& world;
  std::int64_t seenAtFrame = -1;
  float value = -1;
};

struct AfterSleepCase {
  const char* name;
  Micros slept;
  bool tap;
  std::vector<int> spans;  // the steps the frame after the sleep runs
};
void PrintTo(const AfterSleepCase& c, std::ostream* os) { *os << c.name; }

class AfterSleepTest : public testing::TestWithParam<AfterSleepCase> {};

// Waking from a sleep, the slept ticks are one step; a tap that woke the loop is seen after
// them and reacts in the same frame, with what it starts advanced by one tick only.
TEST_P(AfterSleepTest, SleptTicksAreOneStepAndInputStillReactsWithinAFrame) {
  const auto& c = GetParam();
  World world;
  ApplicationOptions o;
  o.headless = true;
  o.audio = false;
  o.width = 64;
  o.height = 36;
  Application app(o);
  ASSERT_TRUE(app.Start(world));
  auto& log = world.CreateObject("log")->AddComponent<StepLog>();
  TapStartsTween tap(world);
  app.Input().Add(&tap);
  app.StepFrames(1);
  log.spans.clear();
  const std::int64_t frame0 = world.Time().FrameCount(), drawn0 = app.RenderedFrames();
  if (c.tap) app.InjectPointer(PointerEvent{PointerEvent::Type::Down, {10, 10}, 0});
  app.AdvanceAfterSleep(c.slept);
  EXPECT_EQ(log.spans, c.spans);
  int ticks = 0;
  for (int s : c.spans) ticks += s;
  EXPECT_EQ(world.Time().FrameCount() - frame0, ticks);
  if (c.tap) {
    EXPECT_EQ(tap.seenAtFrame, frame0 + ticks - 1) << "seen after the slept ticks, before the last";
    // A tween's first update moves it by about a tick or two; the sleep's ticks would be five more.
    EXPECT_GT(tap.value, 0.0f);
    EXPECT_LT(tap.value, 3.0f / 60) << "the tween began at the tap, not at the start of the sleep";
    EXPECT_EQ(app.RenderedFrames(), drawn0 + 1) << "the reaction is drawn in the same frame";
  } else {
    EXPECT_EQ(app.RenderedFrames(), drawn0) << "nothing changed, nothing drawn";
  }
  app.Input().Remove(&tap);
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, AfterSleepTest,
    testing::Values(AfterSleepCase{"a_timer_wake_is_one_step", 100'000, false, {6}},
                    AfterSleepCase{"a_tap_runs_after_the_slept_ticks", 100'000, true, {5, 1}},
                    AfterSleepCase{"a_tap_within_the_first_tick", kTick + 100, true, {1}},
                    AfterSleepCase{"woken_before_a_tick_was_due", 5'000, false, {}},
                    // A real stall: twice the idle poll is run, the rest is dropped.
                    AfterSleepCase{"a_long_stall_is_capped", 10'000'000, false, {30}}),
    [](const auto& info) { return std::string(info.param.name); });

Routine CountFrames(int n, bool& done) {
  co_await WaitFrames(n);
  done = true;
}

TEST(RoutineWake, AStepSpanningTicksCountsThemAllForAFrameWait) {
  RoutineRunner runner;
  FrameTime time;
  bool done = false;
  runner.Start([&] { return CountFrames(6, done); });
  time.Advance(5);
  runner.Tick(time);
  EXPECT_FALSE(done) << "five of six ticks";
  time.Advance();
  runner.Tick(time);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace engine
