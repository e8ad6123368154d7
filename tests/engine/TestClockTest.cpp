/*
 * Checks that the test clock's helpers step a World by the same number of frames as the engine's
 * own waits take. A routine and StepSeconds wait for the same time from the same frame and must
 * end together; the other tests pin down the frame counts and the order in which a condition is
 * checked.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "tests/support/TestClock.h"

namespace {

// The shared test clock must wait exactly as long as the engine does, or every test that
// steps "0.3 s" would drift a frame from the animation it checks.
struct ClockCase {
  const char* name;
  double seconds;
  // The wait begins at this frame, since rounding can give another count from another start.
  int startFrame;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class TestClockWait : public testing::TestWithParam<ClockCase> {};

TEST_P(TestClockWait, StepSecondsEndsOnTheFrameAWorldRoutineResumes) {
  const ClockCase& c = GetParam();
  engine::World world;
  testsupport::StepFrames(world, c.startFrame);
  // Stays -1 if the routine never resumes, which no frame number can equal.
  std::int64_t resumedAt = -1;
  world.Routines().Start([&]() -> engine::Routine {
    co_await engine::WaitSeconds(c.seconds);
    resumedAt = world.Time().FrameCount();
  });
  const int frames = testsupport::StepSeconds(world, c.seconds);
  // The count predicted by FramesFor has to agree with the steps really taken.
  EXPECT_EQ(frames, testsupport::FramesFor(c.seconds, c.startFrame));
  EXPECT_EQ(world.Time().FrameCount(), c.startFrame + frames);
  EXPECT_EQ(resumedAt, world.Time().FrameCount());
}

// 0.025 s is 1.5 frames at 60 per second, so it tests the rounding from an even and an odd start.
INSTANTIATE_TEST_SUITE_P(Waits, TestClockWait,
                         testing::Values(ClockCase{"zero", 0, 0}, ClockCase{"oneFrame", 1.0 / 60, 0},
                                         ClockCase{"oneFrameLater", 1.0 / 60, 1}, ClockCase{"dealStep", 0.025, 0},
                                         ClockCase{"dealStepLater", 0.025, 1}, ClockCase{"twentiethLater", 0.05, 2},
                                         ClockCase{"floatSeconds", 0.7f, 3}, ClockCase{"oneSecondLater", 1, 7},
                                         ClockCase{"winPresentation", 4.85, 11}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TestClock, WholeFramesOfSecondsTakeTheSameCountFromAnyFrame) {
  for (int from = 0; from < 60; ++from) {
    // 0.3 s is 18 frames and 10 s is 600 at 60 per second, whatever the starting frame.
    EXPECT_EQ(testsupport::FramesFor(0.3, from), 18) << from;
    EXPECT_EQ(testsupport::FramesFor(10, from), 600) << from;
  }
}

TEST(TestClock, StepUntilChecksBeforeEachFrameAndStopsAtTheLimit) {
  engine::World world;
  EXPECT_TRUE(testsupport::StepUntil(world, [] { return true; }));
  EXPECT_EQ(world.Time().FrameCount(), 0);
  EXPECT_TRUE(testsupport::StepUntil(world, [&] { return world.Time().FrameCount() == 5; }));
  EXPECT_EQ(world.Time().FrameCount(), 5);
  // The limit of 0.5 s is 30 frames, which takes the count from 5 to 35.
  EXPECT_FALSE(testsupport::StepUntil(world, [] { return false; }, 0.5));
  EXPECT_EQ(world.Time().FrameCount(), 35);
}

}  // namespace
