/*
 * Checks the easing functions on their own, then runs tweens on a hand-driven clock and compares
 * values and callbacks with results worked out from frame counts. The fixture holds the clock, the
 * manager and one float; each step advances the clock first and then updates the manager, so a
 * tween of 0.5 s takes exactly 30 steps. Parameterized suites keep their numbers in small case
 * structs, which also supply readable test names. Where a warning is expected, the log capture has
 * to exist before the call that logs it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tweeny/tweeny.h>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"

using namespace engine;

namespace engine {
// Sits in namespace engine because gtest finds PrintTo by argument-dependent lookup; in the
// unnamed namespace below, it would not be found for Ease.
void PrintTo(Ease ease, std::ostream* os) { *os << EaseName(ease); }
}  // namespace engine

namespace {

// ---------------------------------------------------------------- easing curves

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << EaseName(c.ease) << " at " << c.t; }

// Builds a unique test name from letters, digits and underscores only, which is why t becomes a
// whole percentage: InOutSine at 0.25 gives "InOutSine_at_25". The percentage is needed because
// some curves are listed twice; two entries for one curve with the same whole percentage would
// clash.
std::string EaseCaseName(const testing::TestParamInfo<EaseCase>& info) {
  return std::string(EaseName(info.param.ease)) + "_at_" + std::to_string(static_cast<int>(info.param.t * 100));
}

class EaseMidpointTest : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseMidpointTest, MatchesTheStandardCurve) {
  EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-4f);
}

// The in-out curves are sampled in each half because they switch formula in the middle: InOutQuad
// gives 2 × 0.25² = 0.125 at 0.25 and 1 - 2 × 0.25² = 0.875 at 0.75. The Back values lie outside
// 0..1 on purpose, and the two mirror each other: 1 - (-0.0876975) = 1.0876975.
INSTANTIATE_TEST_SUITE_P(Known, EaseMidpointTest,
                         testing::Values(EaseCase{Ease::Linear, 0.5f, 0.5f},
                                         EaseCase{Ease::InSine, 0.5f, 0.2928932f},
                                         EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
                                         EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
                                         EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                                         EaseCase{Ease::InQuad, 0.5f, 0.25f},
                                         EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                                         EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                                         EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                                         EaseCase{Ease::InCubic, 0.5f, 0.125f},
                                         EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                                         EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                                         EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                                         EaseCase{Ease::OutExpo, 0.5f, 0.96875f},
                                         EaseCase{Ease::InOutCirc, 0.25f, 0.0669873f}),
                         EaseCaseName);

// Walks the enum by number, so it relies on the enumerators running from 0 without gaps and on
// InOutBounce being the last. A curve added after InOutBounce would be left out of the suite.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

class EaseEveryCurveTest : public testing::TestWithParam<Ease> {};

// Uses exact comparison, not a tolerance: a tween that ends must land on its end value, so a curve
// may not stop at 0.9999999. Input outside 0..1 gives the nearer end, and NaN counts as 0.
TEST_P(EaseEveryCurveTest, EndpointsAreExactAndInputIsClamped) {
  Ease e = GetParam();
  EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
  EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
  EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
  EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
  EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
  // Round trip through the name: two curves sharing a name, or a name missing from the lookup,
  // would fail here.
  EXPECT_EQ(EaseFromName(EaseName(e)), e);
}

INSTANTIATE_TEST_SUITE_P(All, EaseEveryCurveTest, testing::ValuesIn(AllEases()),
                         [](const testing::TestParamInfo<Ease>& p) { return std::string(EaseName(p.param)); });

// tweeny implements the same textbook curves independently; expo and elastic are left out
// because tweeny's versions are not exact at the ends.
TEST(EaseTest, AgreesWithTweenyAcrossTheRange) {
  struct Pair {
    Ease ease;
    // A plain function pointer is enough because the lambdas below capture nothing. Each one asks
    // tweeny for the curve from 0 to 1, which is the range Evaluate uses.
    float (*reference)(float);
  };
  const Pair pairs[] = {
      {Ease::InSine, [](float t) { return tweeny::easing::sinusoidalIn.run(t, 0.0f, 1.0f); }},
      {Ease::OutSine, [](float t) { return tweeny::easing::sinusoidalOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutSine, [](float t) { return tweeny::easing::sinusoidalInOut.run(t, 0.0f, 1.0f); }},
      {Ease::InQuad, [](float t) { return tweeny::easing::quadraticIn.run(t, 0.0f, 1.0f); }},
      {Ease::OutQuad, [](float t) { return tweeny::easing::quadraticOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutQuad, [](float t) { return tweeny::easing::quadraticInOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutCubic, [](float t) { return tweeny::easing::cubicInOut.run(t, 0.0f, 1.0f); }},
      {Ease::OutQuart, [](float t) { return tweeny::easing::quarticOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutQuint, [](float t) { return tweeny::easing::quinticInOut.run(t, 0.0f, 1.0f); }},
      {Ease::OutCirc, [](float t) { return tweeny::easing::circularOut.run(t, 0.0f, 1.0f); }},
      {Ease::InBack, [](float t) { return tweeny::easing::backIn.run(t, 0.0f, 1.0f); }},
      {Ease::OutBack, [](float t) { return tweeny::easing::backOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutBack, [](float t) { return tweeny::easing::backInOut.run(t, 0.0f, 1.0f); }},
      {Ease::OutBounce, [](float t) { return tweeny::easing::bounceOut.run(t, 0.0f, 1.0f); }},
      {Ease::InOutBounce, [](float t) { return tweeny::easing::bounceInOut.run(t, 0.0f, 1.0f); }},
  };
  for (const auto& p : pairs) {
    // Samples t from 0.05 to 0.95 and leaves out both ends, which have their own exact test.
    for (int i = 1; i < 20; ++i) {
      float t = static_cast<float>(i) / 20;
      EXPECT_NEAR(Evaluate(p.ease, t), p.reference(t), 2e-4f) << EaseName(p.ease) << " at " << t;
    }
  }
}

// An unknown name must still give a usable curve, so the lookup reports it and returns the
// default. The second check pins which curve that default is.
TEST(EaseTest, UnknownNameLogsAndFallsBackToTheDefault) {
  LogCapture log;
  EXPECT_EQ(EaseFromName("OutQuadd"), kDefaultEase);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_TRUE(log.Contains("Unknown easing name: \"OutQuadd\""));
}

// ---------------------------------------------------------------- tween timing

class TweenTest : public testing::Test {
 protected:
  // Advances n frames of the fixed 60 Hz clock.
  void Step(int n = 1) {
    // The clock moves before the manager updates, so the first step after creating a tween already
    // carries one frame of elapsed time.
    for (int i = 0; i < n; ++i) {
      time.Advance();
      tweens.Update(time);
    }
  }
  // With a linear curve, and value starting at 0, value equals the fraction of the duration that
  // has passed, so expected numbers follow directly from the frame count. The handle is returned
  // so that tests can chain more settings before the first step.
  TweenHandle Linear01(float duration) {
    return tweens.To(&value, 1.0f, duration).SetEase(Ease::Linear);
  }
  // Frames until h stops being active (at most limit).
  int FramesUntilDone(const TweenHandle& h, int limit = 1000) {
    int frames = 0;
    // The limit turns a tween that never ends into a failed comparison instead of a hanging test.
    while (h.IsActive() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }

  FrameTime time;
  TweenManager tweens;
  float value = 0;
  // Callback names in the order they ran, so one comparison checks both which callbacks fired and
  // their order.
  std::vector<std::string> calls;
};

struct FramesCase {
  const char* name;
  float duration;
  float delay;
  // Delay plus duration in frames, rounded up, and at least 1: 0.025 s is 1.5 frames and ends on
  // the second, while 0.25 s after a 0.5 s delay ends on frame 45. A zero-length tween still needs
  // one update.
  int frames;
};
void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class TweenFramesTest : public TweenTest, public testing::WithParamInterface<FramesCase> {};

TEST_P(TweenFramesTest, EndsOnTheFirstFrameThatReachesItsLength) {
  auto h = Linear01(GetParam().duration).SetDelay(GetParam().delay);
  EXPECT_EQ(FramesUntilDone(h), GetParam().frames);
  EXPECT_EQ(value, 1.0f);
}

// The floatNoise and oneFrame cases have lengths that are not exact in binary. Comparing the
// summed time too strictly could end them one frame late, at 43 or 2.
INSTANTIATE_TEST_SUITE_P(WaitRule, TweenFramesTest,
                         testing::Values(FramesCase{"quarter", 0.25f, 0, 15}, FramesCase{"twoFrames", 0.025f, 0, 2},
                                         FramesCase{"threeFrames", 0.05f, 0, 3}, FramesCase{"second", 1, 0, 60},
                                         FramesCase{"delayed", 0.25f, 0.5f, 45}, FramesCase{"instant", 0, 0, 1},
                                         FramesCase{"floatNoise", 0.7f, 0, 42}, FramesCase{"oneFrame", 1.0f / 60, 0, 1},
                                         FramesCase{"instantAfterDelay", 0, 0.1f, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
  tweens.To(&value, 1.0f, 0.5f);
  Step(15);  // exactly half way
  // OutQuad at one half is 1 - 0.5² = 0.75; a linear default would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEndsAndCallsOnStartThen) {
  value = 5;
  int startFrame = -1;
  int frame = 0;
  Linear01(0.5f).SetDelay(0.25f).OnStart([&] { startFrame = frame; });
  // The callback reads the same frame variable that this loop counts. The loop leaves it at 15, so
  // the single Step further down is recorded as frame 15, the end of the 0.25 s delay.
  for (frame = 1; frame <= 14; ++frame) Step();
  EXPECT_EQ(startFrame, -1);
  value = 3;  // changed during the delay: the tween must start from here
  Step();
  EXPECT_EQ(startFrame, 15);
  EXPECT_EQ(value, 3.0f);
  // Another 15 frames are half of the 0.5 s duration, so the value is half way from 3 to 1. Had
  // the start been read at creation, it would be half way from 5, which is 3.
  Step(15);
  EXPECT_NEAR(value, 2.0f, 1e-5f);
}

TEST_F(TweenTest, FromAndRelativeChooseTheEndpoints) {
  value = 10;
  // Relative adds the given value to the start: 10 + 4 = 14. The 0.1 s tween is finished after 6
  // frames, so it no longer writes to value when the next one begins.
  tweens.To(&value, 4.0f, 0.1f).SetRelative().SetEase(Ease::Linear);
  Step(6);
  EXPECT_EQ(value, 14.0f);

  // From replaces the current value, 14, as the start. After one of six frames the linear tween
  // stands at 100 - 100 / 6, about 83.3.
  tweens.To(&value, 0.0f, 0.1f).From(100.0f).SetEase(Ease::Linear);
  Step();
  EXPECT_NEAR(value, 100.0f - 100.0f / 6, 1e-2f);
  Step(5);
  EXPECT_EQ(value, 0.0f);
}

// The argument's type has to match the tween's type exactly; an int is not converted. The tween
// then starts from the current 0 and stays between 0 and 1 after one frame, whereas a start of 5
// would have given about 3.8.
TEST_F(TweenTest, FromWithAnotherTypeIsIgnoredWithAWarning) {
  LogCapture log;
  tweens.To(&value, 1.0f, 0.1f).From(5);  // int, the tween is float
  EXPECT_TRUE(log.Contains("From ignored"));
  Step();
  EXPECT_LT(value, 1.0f);
  EXPECT_GT(value, 0.0f);
}

TEST_F(TweenTest, CreatedDuringAnUpdateStartsOnTheNextOne) {
  float second = 0;
  TweenHandle late;
  // The callback runs inside the manager's update on frame 3. The new tween must not be advanced
  // by that same update, so second is still 0 afterwards and reaches one third a frame later.
  Linear01(0.05f).OnComplete([&] { late = tweens.To(&second, 1.0f, 0.05f).SetEase(Ease::Linear); });
  Step(3);
  EXPECT_TRUE(late.IsActive());
  EXPECT_EQ(second, 0.0f);
  Step();
  EXPECT_NEAR(second, 1.0f / 3, 1e-3f);
}

TEST_F(TweenTest, ValueTypesInterpolateAndLandExactly) {
  Vec2 pos{1, 2};
  Vec3 scale{1, 1, 1};
  Color color = Color::White();
  std::vector<int> counted;
  // These end values are not exact in binary, so start + (end - start) may miss them by a rounding
  // step. The exact comparisons below demand that the last frame gives the end value itself.
  tweens.To(&pos, Vec2(3.3f, -7.1f), 0.1f);
  tweens.To(&scale, Vec3(0.2f, 0.4f, 1.7f), 0.1f);
  tweens.To(&color, Color(0.1f, 0.2f, 0.3f, 0.4f), 0.1f);
  tweens.Counter(0, 10, 0.1f, [&](int v) { counted.push_back(v); }).SetEase(Ease::Linear);
  Step(6);
  EXPECT_EQ(pos, Vec2(3.3f, -7.1f));
  EXPECT_EQ(scale, Vec3(0.2f, 0.4f, 1.7f));
  EXPECT_EQ(color, Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The raw values are 1.67, 3.33, 5, 6.67, 8.33 and 10; truncation would give 1, 3, 5, 6, 8, 10.
  EXPECT_EQ(counted, (std::vector<int>{2, 3, 5, 7, 8, 10}));  // rounded, not truncated
}

// ---------------------------------------------------------------- loops

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float atFrame45;  // three quarters into a 2 x 0.5 s run
  // Value after 105 frames. Finite runs are over by then, at frame 60 or 90; endless ones are in
  // the middle of a cycle.
  float final;
  // Finished cycles by frame 105, including the last one of a finite run.
  int steps;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoopTest : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, CyclesRunInTheirDirectionAndEndOnTheRightValue) {
  const auto& c = GetParam();
  int steps = 0, completes = 0;
  auto h = Linear01(0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
  Step(45);
  EXPECT_NEAR(value, c.atFrame45, 1e-5f);
  // Together with the first 45 frames this makes 105. A cycle is 30 frames, so an endless run has
  // finished three cycles and is half way through the fourth.
  Step(15 * 4);
  EXPECT_EQ(value, c.final);
  EXPECT_EQ(steps, c.steps);
  // An endless run never completes by itself, although it keeps reporting each finished cycle.
  EXPECT_EQ(completes, c.loops < 0 ? 0 : 1);
  EXPECT_EQ(h.IsActive(), c.loops < 0);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         testing::Values(LoopCase{"restartTwice", 2, LoopType::Restart, 0.5f, 1, 2},
                                         LoopCase{"yoyoTwice", 2, LoopType::Yoyo, 0.5f, 0, 2},
                                         LoopCase{"yoyoThrice", 3, LoopType::Yoyo, 0.5f, 1, 3},
                                         // 105 frames = 3.5 cycles: half way back on the fourth.
                                         LoopCase{"yoyoForever", -1, LoopType::Yoyo, 0.5f, 0.5f, 3},
                                         LoopCase{"restartForever", -1, LoopType::Restart, 0.5f, 0.5f, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, YoyoRunsTheCurveBackwardsInTime) {
  tweens.To(&value, 1.0f, 0.5f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Step(30 + 6);  // 0.1 s into the way back = 0.4 s on the forward curve
  // The curve is read at 0.4 / 0.5 = 0.8, and 0.8² = 0.64. Swapping the endpoints and starting the
  // curve afresh would give 1 - 0.2² = 0.96 instead.
  EXPECT_NEAR(value, 0.64f, 1e-4f);
}

TEST_F(TweenTest, DelayRunsOnceBeforeTheFirstCycle) {
  int steps = 0;
  Linear01(0.25f).SetDelay(0.5f).SetLoops(3).OnStepComplete([&] { ++steps; });
  // The delay takes 30 frames and two cycles take 15 each. If the delay were repeated before every
  // cycle, only one cycle would be finished by frame 60.
  Step(30 + 15 * 2);
  EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, BadTimingFallsBackToSafeValuesWithAWarning) {
  LogCapture log;
  auto negative = Linear01(-1);
  auto nan = tweens.To(&value, 1.0f, std::nanf(""));
  auto zeroLoops = Linear01(0.1f).SetLoops(0);
  auto endlessNothing = Linear01(0).SetLoops(-1);
  EXPECT_TRUE(log.Contains("duration -1"));
  EXPECT_TRUE(log.Contains("loops 0 is invalid"));
  // One update ends the negative, NaN and endless zero-length tweens, so a bad duration acts as
  // zero and an endless loop without length does not spin. The tween with zero loops has a real
  // duration of 6 frames, hence the five further steps.
  Step();
  EXPECT_TRUE(log.Contains("endless loops and no duration"));
  EXPECT_FALSE(negative.IsActive());
  EXPECT_FALSE(nan.IsActive());
  EXPECT_FALSE(endlessNothing.IsActive());
  Step(5);
  EXPECT_FALSE(zeroLoops.IsActive());
}

TEST_F(TweenTest, TimingCannotChangeOnceStarted) {
  auto h = Linear01(0.5f);
  Step();
  LogCapture log;
  // Both setters are refused, each with its own message, and still return a handle, so a chain
  // keeps working.
  h.SetDelay(3).SetLoops(4);
  EXPECT_EQ(log.Count("already started"), 2);
  EXPECT_DOUBLE_EQ(h.Duration(), 0.5);
}

// ---------------------------------------------------------------- kill and complete

TEST_F(TweenTest, KillRunsOnKillOnlyAndLeavesTheValue) {
  auto h = Linear01(0.5f).OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
  Step(15);
  // Only the first call has an effect: the second Kill and the Complete act on a tween that has
  // already ended. The 30 steps that follow would carry value on to 1 if it were still running.
  h.Kill();
  h.Kill();
  h.Complete();
  Step(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndOnce) {
  auto h = Linear01(0.5f)
               .SetDelay(1)
               .SetLoops(3, LoopType::Yoyo)
               .OnStart([&] { calls.push_back("start"); })
               .OnComplete([&] { calls.push_back("complete"); })
               .OnKill([&] { calls.push_back("kill"); });
  Step(2);
  // This comes 2 frames into a 60-frame delay, so the tween has not started; OnStart must still
  // run before OnComplete. Three yoyo cycles end on a forward one, hence 1 as the final value.
  h.Complete();
  EXPECT_EQ(value, 1.0f);
  h.Kill();
  // Longer than the 150 frames the full run would have taken, so a leftover tween would show up as
  // extra callbacks.
  Step(200);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, CompleteOnAnEndlessLoopFinishesTheCurrentCycle) {
  auto h = Linear01(0.5f).SetLoops(-1, LoopType::Yoyo);
  Step(40);  // in the second, backward cycle
  // Kill(true) completes instead of just stopping. An endless run has no last cycle, so it goes to
  // the end of the one in progress; frame 40 is on the way back, which ends at 0.
  h.Kill(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, KillFromItsOwnCallbackStopsAtOnce) {
  int updates = 0;
  TweenHandle h;
  h = Linear01(0.5f)
          .OnUpdate([&] {
            ++updates;
            // Kills the tween while the manager is in the middle of updating it. OnKill runs, the
            // rest of that frame's work is dropped, and later steps no longer reach it, so updates
            // stays at 1.
            tweens.KillTweens(&value);
          })
          .SetTarget(&value, TweenProperty::Custom)
          .OnStepComplete([&] { calls.push_back("step"); })
          .OnKill([&] { calls.push_back("kill"); });
  Step(3);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetAndProperty) {
  // Only the addresses of a and b matter: they serve as target identities, and their values are
  // never read.
  int a = 0, b = 0;
  float ax = 0, as = 0, aa = 0, bx = 0;
  int killed = 0;
  auto count = [&] { ++killed; };
  auto aPos = tweens.To(&ax, 1.0f, 1).SetTarget(&a, TweenProperty::AnchoredPosition).OnKill(count);
  auto aScale = tweens.To(&as, 1.0f, 1).SetTarget(&a, TweenProperty::Scale).OnKill(count);
  auto aAlpha = tweens.To(&aa, 1.0f, 1).SetTarget(&a, TweenProperty::Alpha).OnKill(count);
  auto bPos = tweens.To(&bx, 1.0f, 1).SetTarget(&b, TweenProperty::AnchoredPosition).OnKill(count);
  Step();
  EXPECT_TRUE(tweens.IsTweening(&a, TweenProperty::Scale));
  EXPECT_EQ(tweens.KillTweens(&a, TweenProperty::Scale), 1);
  EXPECT_FALSE(aScale.IsActive());
  EXPECT_FALSE(tweens.IsTweening(&a, TweenProperty::Scale));
  EXPECT_TRUE(aPos.IsActive());

  // Completing writes the end value at once and still counts in the returned number, but does not
  // call OnKill.
  EXPECT_EQ(tweens.KillTweens(&a, TweenProperty::Alpha, /*complete=*/true), 1);
  EXPECT_EQ(aa, 1.0f);
  EXPECT_EQ(tweens.KillTweens(&a), 1);
  EXPECT_FALSE(aPos.IsActive());
  EXPECT_TRUE(bPos.IsActive());
  EXPECT_EQ(killed, 2);  // the completed one is not killed
  EXPECT_EQ(tweens.KillTweens(&a), 0);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, KillCoversTweensNotYetUpdated) {
  int target = 0;
  auto h = Linear01(1).SetTarget(&target, TweenProperty::Position);
  // The tween has not seen an update yet, so the lookup must include newly created ones; otherwise
  // the next step would start moving value.
  EXPECT_EQ(tweens.KillTweens(&target), 1);
  Step();
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, HandleStaysSafeAfterItsManagerIsGone) {
  TweenHandle h;
  {
    TweenManager local;
    h = local.To(&value, 1.0f, 1);
    EXPECT_TRUE(h.IsActive());
  }
  // The handle outlives the manager and must notice that it is gone. From here each call does
  // nothing, setters still chain, and Duration gives 0, as for a tween that does not exist.
  EXPECT_FALSE(h.IsActive());
  h.Kill();
  h.Complete();
  h.SetEase(Ease::Linear).OnComplete([] {});
  EXPECT_EQ(h.Duration(), 0.0);
  EXPECT_FALSE(TweenHandle().IsActive());
}

// ---------------------------------------------------------------- punch

struct PunchCase {
  const char* name;
  int vibrato;
  // At 0 the motion stays on the punch side of the start; at 1 it also swings past the start to
  // the other side.
  float elasticity;
  Ease ease;
};
void PrintTo(const PunchCase& c, std::ostream* os) { *os << c.name; }

class TweenPunchTest : public TweenTest, public testing::WithParamInterface<PunchCase> {};

TEST_P(TweenPunchTest, OscillatesAndReturnsExactlyToTheStart) {
  const auto& c = GetParam();
  Vec3 scale{0.7f, 1.3f, 1};
  // A copy is needed because the setter overwrites scale on every frame.
  const Vec3 start = scale;
  auto h = tweens.Punch<Vec3>([&] { return scale; }, [&](Vec3 v) { scale = v; }, Vec3(0.1f, 0.1f, 0), 0.5f,
                              c.vibrato, c.elasticity)
               .SetEase(c.ease);
  float most = 0, least = 0;
  while (h.IsActive()) {
    Step();
    most = std::max(most, scale.x - start.x);
    least = std::min(least, scale.x - start.x);
    EXPECT_EQ(scale.z, start.z);
  }
  // The comparison is exact because punches are often repeated on the same object, and any
  // leftover would add up.
  EXPECT_EQ(scale, start);
  EXPECT_GT(most, 0.05f);
  // The peak may not exceed the punch strength of 0.1 even with OutBack, whose own values go above
  // 1; the small extra only covers rounding.
  EXPECT_LE(most, 0.1f + 1e-6f);
  if (c.elasticity == 0) {
    EXPECT_GE(least, 0.0f);
  } else {
    EXPECT_LT(least, -0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TweenPunchTest,
                         testing::Values(PunchCase{"bump", 2, 1, kDefaultEase}, PunchCase{"idle", 10, 1, Ease::InOutQuad},
                                         PunchCase{"noBounceBack", 10, 0, Ease::Linear},
                                         PunchCase{"overshootingEase", 6, 1, Ease::OutBack}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, PunchWithNegativeVibratoWarnsAndActsAsPositive) {
  float pos = 0, neg = 0;
  tweens.Punch<float>([&] { return pos; }, [&](float v) { pos = v; }, 1, 0.3f, 2, 1).SetEase(Ease::Linear);
  LogCapture log;
  tweens.Punch<float>([&] { return neg; }, [&](float v) { neg = v; }, 1, 0.3f, -2, 1).SetEase(Ease::Linear);
  EXPECT_TRUE(log.Contains("vibrato -2 is negative"));
  // Runs all 18 frames of the 0.3 s and demands equal values on each one, so the sign of vibrato
  // may not change the path, not just the end.
  for (int i = 0; i < 18; ++i) {
    Step();
    EXPECT_EQ(pos, neg);
  }
  EXPECT_EQ(neg, 0.0f);
}

TEST_F(TweenTest, PunchRestartingForeverComesBackEachCycle) {
  float s = 1;
  tweens.Punch<float>([&] { return s; }, [&](float v) { s = v; }, 0.25f, 0.3f).SetLoops(-1);
  Step(18);
  EXPECT_EQ(s, 1.0f);
  // Frame 27 is the middle of the second cycle, so the value must be away from 1 there. This
  // proves that the loop is running and that the match at frame 36 is a real return.
  Step(9);
  EXPECT_NE(s, 1.0f);
  Step(9);
  EXPECT_EQ(s, 1.0f);
}

}  // namespace
