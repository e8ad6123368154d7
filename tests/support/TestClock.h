#pragma once
#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace testsupport {

// The world's fixed 60 Hz clock, stepped the way the engine counts waits: a wait of t
// seconds begun after frame f goes on at the first frame whose end is at least t later
// (WaitSeconds, tween durations). Counted in whole microseconds, so a wait of k / 60 s is
// k frames from any frame, and 0.025 s is two frames from frame 0 or 1.

// Frames such a wait takes when it begins after frame `fromFrame`; t <= 0 takes one, as
// the engine's waits do.
int FramesFor(double seconds, std::int64_t fromFrame = 0);

void StepFrames(engine::World& world, int frames = 1);
// Steps the frames a wait of `seconds` begun now takes; returns how many.
int StepSeconds(engine::World& world, double seconds);
// Checks done() before every frame and steps until it holds, for at most the frames of
// a `maxSeconds` wait; true if it held.
bool StepUntil(engine::World& world, const std::function<bool()>& done, double maxSeconds = 10);

}  // namespace testsupport
