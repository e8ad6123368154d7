/*
 * Turns waits in seconds into whole frames and steps a world through them, counting from the
 * world's current frame.
 */
#include "tests/support/TestClock.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace testsupport {

int FramesFor(double seconds, std::int64_t fromFrame) {
  using engine::kMicrosPerSecond;
  using engine::kTicksPerSecond;
  const engine::Micros start = fromFrame * kMicrosPerSecond / kTicksPerSecond;
  const engine::Micros target = start + engine::DurationMicros(seconds);
  // Frame n ends at floor(n * 1e6 / 60) µs: the first n reaching target is ceil(target * 60 / 1e6).
  const std::int64_t last = (target * kTicksPerSecond + kMicrosPerSecond - 1) / kMicrosPerSecond;
  // For 0.025 s from frame 1: start 16666, target 41666, last 3, so 2 frames. The minimum of 1
  // covers zero and negative waits.
  return static_cast<int>(last > fromFrame ? last - fromFrame : 1);
}

void StepFrames(engine::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Step();
}

int StepSeconds(engine::World& world, double seconds) {
  const int frames = FramesFor(seconds, world.Time().FrameCount());
  StepFrames(world, frames);
  return frames;
}

bool StepUntil(engine::World& world, const std::function<bool()>& done, double maxSeconds) {
  for (int i = 0, n = FramesFor(maxSeconds, world.Time().FrameCount()); i < n; ++i) {
    if (done()) return true;
    world.Step();
  }
  // The last Step may have made it true after the loop's final check.
  return done();
}

}  // namespace testsupport
