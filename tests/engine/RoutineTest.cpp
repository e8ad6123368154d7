/*
 * Drives coroutine routines through a RoutineRunner frame by frame and checks when they resume, in
 * what order, and what is destroyed when they end or are stopped. A test starts a routine, which
 * runs at once up to its first real wait, then steps frames and compares the log, flags or frame
 * counts. Guards inside the coroutine bodies raise and lower a shared counter, so a count of zero
 * proves that the suspended frames and their locals are gone. The later tests stop routines, or
 * destroy the runner, at awkward moments such as from inside a running body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

// Counts live instances, so a test can see that a destroyed frame destroyed its locals.
struct Guard {
  explicit Guard(int& live) : live_(live) { ++live_; }
  ~Guard() { --live_; }
  // A reference to the test's counter, which has to outlive the coroutine frame holding the guard.
  int& live_;
};

class RoutineTest : public testing::Test {
 protected:
  // One frame: the clock moves, then tweens, then routines. Tweens go before the runner so that a
  // routine awaiting a tween can resume in the same frame in which the tween ends.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      time.Advance();
      tweens.Update(time);
      runner.Tick(time);
    }
  }
  // Frames stepped until flag turns true (at most limit).
  int FramesUntil(const bool& flag, int limit = 1000) {
    // Gives 0 if the flag is already set, and the limit if it never turns true, so a stuck routine
    // fails the comparison instead of hanging the test.
    int frames = 0;
    while (!flag && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }

  FrameTime time;
  TweenManager tweens;
  RoutineRunner runner;
  std::vector<std::string> log;
  int live = 0;
};

// The seconds are copied into the coroutine frame, but done is a reference, so the caller's
// variable must live until the routine ends.
Routine WaitThenSet(double seconds, bool& done) {
  co_await WaitSeconds(seconds);
  done = true;
}

struct WaitCase {
  const char* name;
  double seconds;
  int startFrame;  // frames stepped before the wait begins: frame deltas alternate 16666/16667 us
  int frames;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaitTest : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesOnTheFirstFrameWhoseElapsedTimeReachesTheWait) {
  Step(GetParam().startFrame);
  bool done = false;
  runner.Start(WaitThenSet(GetParam().seconds, done));
  // Holds for the zero and negative cases too: a wait in seconds takes at least one frame, unlike
  // WaitFrames(0).
  EXPECT_FALSE(done);
  EXPECT_EQ(FramesUntil(done), GetParam().frames);
}

// A wait of 0.025 s is 25000 us. One frame of about 16667 us falls short and two give about 33333,
// so it takes 2 frames. The cases with a later start show that the count does not depend on where
// in the frame sequence the wait begins.
INSTANTIATE_TEST_SUITE_P(WaitRule, RoutineWaitTest,
                         testing::Values(WaitCase{"dealStep", 0.025, 0, 2}, WaitCase{"dealStepLater", 0.025, 1, 2},
                                         WaitCase{"threeFrames", 0.05, 0, 3}, WaitCase{"threeFramesLater", 0.05, 2, 3},
                                         WaitCase{"oneSecond", 1, 0, 60}, WaitCase{"oneSecondLater", 1, 7, 60},
                                         WaitCase{"oneFrameExactly", 1.0 / 60, 0, 1},
                                         WaitCase{"twoFramesExactlyLater", 2.0 / 60, 1, 2}, WaitCase{"zero", 0, 0, 1},
                                         WaitCase{"negative", -3, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoutineTest, StartRunsTheBodyUpToTheFirstRealWait) {
  auto body = [this]() -> Routine {
    log.push_back("a");
    co_await WaitFrames(0);  // no wait at all
    // The condition is tested before suspending, so one that already holds costs no frame and "b"
    // is logged within Start.
    co_await WaitUntil([] { return true; });
    log.push_back("b");
    co_await NextFrame();
    log.push_back("c");
    co_await WaitFrames(3);
    log.push_back("d");
  };
  auto h = runner.Start(body);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  Step();
  EXPECT_EQ(log.back(), "c");
  // WaitFrames(3) began during frame 1, so frames 2 and 3 must not resume it and frame 4 must.
  Step(2);
  EXPECT_EQ(log.back(), "c");
  Step();
  EXPECT_EQ(log.back(), "d");
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
  bool ready = false, done = false;
  runner.Start([&]() -> Routine {
    co_await WaitUntil([&] { return ready; });
    done = true;
  });
  Step(5);
  EXPECT_FALSE(done);
  // Setting the flag resumes nothing by itself; the condition is looked at again in the next tick.
  ready = true;
  Step();
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderAndLateStartsWaitForTheNextTick) {
  auto named = [this](std::string name) {
    // The inner lambda is the coroutine, and it reads its captures from the lambda object, not
    // from its own frame. That object must stay alive across the wait, which the runner sees to by
    // keeping the callable.
    return [this, name]() -> Routine {
      co_await NextFrame();
      log.push_back(name);
    };
  };
  runner.Start(named("first"));
  runner.Start([&]() -> Routine {
    co_await NextFrame();
    log.push_back("second");
    // This body runs to its NextFrame at once, inside the tick. It must not be resumed by that
    // same tick, so its line appears only after the next Step.
    runner.Start(named("started during tick"));
  });
  runner.Start(named("third"));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
  Step();
  EXPECT_EQ(log.back(), "started during tick");
}

Routine Child(std::vector<std::string>& log, int& live) {
  Guard g(live);
  log.push_back("child start");
  co_await WaitSeconds(0.05);
  log.push_back("child end");
}

TEST_F(RoutineTest, AwaitingARoutineResumesInTheFrameItEnds) {
  int frame = 0;
  runner.Start([&]() -> Routine {
    log.push_back("parent start");
    co_await Child(log, live);
    log.push_back("parent after child at frame " + std::to_string(frame));
    co_await Child(log, live);
    log.push_back("parent end");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  // The child's 0.05 s wait starts before frame 1 and ends in frame 3. The parent goes on in that
  // same frame and starts the second child, with no frame lost between them.
  for (frame = 1; frame <= 3; ++frame) Step();
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child at frame 3",
                                           "child start"}));
  // Only the second child's guard is left; the first child's frame was destroyed when it ended.
  EXPECT_EQ(live, 1);
  Step(3);
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_EQ(live, 0);
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineThatNeverWaitsGoesOnAtOnce) {
  auto quick = []() -> Routine { co_return; };
  bool done = false;
  runner.Start([&]() -> Routine {
    co_await quick();
    // Awaiting an empty routine passes straight through, where starting one is refused.
    co_await Routine();
    done = true;
  });
  EXPECT_TRUE(done);
}

struct TweenEndCase {
  const char* name;
  bool kill;
};
void PrintTo(const TweenEndCase& c, std::ostream* os) { *os << c.name; }

class RoutineTweenTest : public RoutineTest, public testing::WithParamInterface<TweenEndCase> {};

TEST_P(RoutineTweenTest, AwaitingATweenResumesWhenItCompletesOrIsKilled) {
  float v = 0;
  int target = 0;
  bool done = false;
  runner.Start([&]() -> Routine {
    // The target is the key by which KillTweens finds this tween; the value being animated is v.
    co_await tweens.To(&v, 1.0f, 0.25f).SetTarget(&target);
    done = true;
  });
  Step(10);
  EXPECT_FALSE(done);
  if (GetParam().kill) tweens.KillTweens(&target);
  int frames = FramesUntil(done);
  // 0.25 s is 15 frames at 60 a second. Ten have passed, so completion takes 5 more, while a
  // killed tween releases the routine on the next tick.
  EXPECT_EQ(frames, GetParam().kill ? 1 : 5);
  // A kill leaves v where it was, short of the end value.
  EXPECT_EQ(v == 1.0f, !GetParam().kill);
}

INSTANTIATE_TEST_SUITE_P(Ends, RoutineTweenTest, testing::Values(TweenEndCase{"complete", false}, TweenEndCase{"kill", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- stopping

TEST_F(RoutineTest, StoppingDuringAWaitDestroysTheFrame) {
  bool after = false;
  auto h = runner.Start([&]() -> Routine {
    Guard g(live);
    co_await WaitSeconds(1);
    after = true;
  });
  Step(10);
  EXPECT_TRUE(h.IsRunning());
  h.Stop();
  EXPECT_FALSE(h.IsRunning());
  // Checked without a Step in between: Stop destroys the suspended frame at once, not at the next
  // tick.
  EXPECT_EQ(live, 0);
  Step(100);
  EXPECT_FALSE(after);
  h.Stop();  // twice is harmless
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheWholeChain) {
  bool parentResumed = false;
  auto h = runner.Start([&]() -> Routine {
    Guard g(live);
    co_await Child(log, live);
    parentResumed = true;
  });
  // One guard in the outer routine and one in the child it awaits.
  EXPECT_EQ(live, 2);
  Step();
  runner.Stop(h);
  EXPECT_EQ(live, 0);
  Step(10);
  EXPECT_FALSE(parentResumed);
  EXPECT_EQ(log, (std::vector<std::string>{"child start"}));
}

TEST_F(RoutineTest, StopAllStopsEveryRoutine) {
  for (int i = 0; i < 3; ++i) {
    runner.Start([&]() -> Routine {
      Guard g(live);
      co_await WaitFrames(5);
      log.push_back("ran");
    });
  }
  EXPECT_EQ(runner.Count(), 3u);
  runner.StopAll();
  EXPECT_EQ(runner.Count(), 0u);
  EXPECT_EQ(live, 0);
  Step(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, DestroyingTheRunnerMidWaitDestroysAllFrames) {
  // Declared outside the block so that the handle outlives its runner and can be used afterwards.
  RoutineHandle h;
  {
    RoutineRunner owner;
    h = owner.Start([&]() -> Routine {
      Guard g(live);
      co_await Child(log, live);
    });
    owner.Start([&]() -> Routine {
      Guard g(live);
      co_await WaitUntil([] { return false; });
    });
    // Two guards in the first chain, outer and child, plus one in the second routine.
    EXPECT_EQ(live, 3);
  }
  EXPECT_EQ(live, 0);
  EXPECT_FALSE(h.IsRunning());
  h.Stop();
}

// A local's destructor that starts a routine while the runner is being torn down.
struct StartsOnDestroy {
  RoutineRunner& runner;
  int& live;
  ~StartsOnDestroy() {
    // The capture refers to the counter itself and not to this object, which is already being
    // destroyed.
    runner.Start([&l = live]() -> Routine {
      Guard g(l);
      co_await NextFrame();
    });
  }
};

TEST_F(RoutineTest, StartingDuringRunnerTeardownIsRefusedAndLeaksNothing) {
  LogCapture capture;
  {
    RoutineRunner owner;
    owner.Start([&]() -> Routine {
      StartsOnDestroy s{owner, live};
      co_await NextFrame();
    });
  }
  EXPECT_TRUE(capture.Contains("while the runner is being destroyed"));
  // The refused routine must not leave a frame behind with its guard still counted.
  EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndRunsOnToItsNextWait) {
  RoutineHandle self;
  // The body runs up to NextFrame before Start returns and self is assigned, so the call to
  // self.Stop() has to come after that wait.
  self = runner.Start([&]() -> Routine {
    Guard g(live);
    co_await NextFrame();
    self.Stop();
    log.push_back("after stop");
    co_await Child(log, live);  // never starts: the routine is stopped
    log.push_back("never");
  });
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"after stop"}));
  // The frame cannot be destroyed while its code is running, so that happens at the next wait,
  // still within this Step.
  EXPECT_EQ(live, 0);
  Step(5);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineTest, ARoutineCanStopAllFromInsideAChild) {
  runner.Start([&]() -> Routine {
    Guard g(live);
    co_await WaitFrames(3);
    log.push_back("other ran");
  });
  runner.Start([&]() -> Routine {
    Guard g(live);
    // The lambda is a temporary that lives until the whole co_await expression ends, so its
    // captures stay valid while the child is suspended.
    co_await [&]() -> Routine {
      Guard inner(live);
      co_await NextFrame();
      // Called two levels deep: the other routine is stopped, and this chain ends at the child's
      // next wait without returning to the parent.
      runner.StopAll();
      co_await NextFrame();
    }();
    log.push_back("never");
  });
  EXPECT_EQ(live, 3);
  Step();
  EXPECT_EQ(live, 0);
  Step(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, ARoutineCanDestroyItsOwnRunner) {
  auto owner = std::make_unique<RoutineRunner>();
  bool ranAfterOwner = false;
  owner->Start([&]() -> Routine {
    Guard g(live);
    co_await NextFrame();
    // Destroys the runner in the middle of its own Tick. The running body must survive to its next
    // wait, and Tick must not go on to the second routine, whose frame is destroyed unresumed.
    owner.reset();
    ranAfterOwner = true;
    co_await NextFrame();
  });
  owner->Start([&]() -> Routine {
    Guard g(live);
    co_await NextFrame();
    log.push_back("second never resumes");
  });
  owner->Tick(16667);
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(ranAfterOwner);
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineWithALogLine) {
  LogCapture capture;
  bool parentGoesOn = false;
  runner.Start([&]() -> Routine {
    // The exception ends the child alone. It is logged and not passed on, so the parent resumes as
    // if the child had finished normally.
    co_await []() -> Routine {
      co_await NextFrame();
      throw std::runtime_error("bad data");
    }();
    parentGoesOn = true;
  });
  Step();
  EXPECT_TRUE(capture.Contains("Routine ended by an exception: bad data"));
  EXPECT_TRUE(parentGoesOn);
}

TEST_F(RoutineTest, StartKeepsTheCallableAndItsCapturesAlive) {
  auto owned = std::make_shared<std::string>("captured");
  std::weak_ptr<std::string> watch = owned;
  std::string seen;
  // After the move the callable holds the only strong reference, so the weak pointer shows how
  // long the runner keeps it: through the wait, and no longer than the routine's end.
  runner.Start([owned = std::move(owned), &seen]() -> Routine {
    co_await WaitFrames(2);
    seen = *owned;
  });
  EXPECT_FALSE(watch.expired());
  Step(2);
  EXPECT_EQ(seen, "captured");
  EXPECT_TRUE(watch.expired());
}

TEST_F(RoutineTest, EmptyRoutineAndBadWaitsAreRefusedWithALogLine) {
  LogCapture capture;
  EXPECT_FALSE(runner.Start(Routine()).IsRunning());
  EXPECT_TRUE(capture.Contains("Start with an empty routine"));
  bool done = false;
  runner.Start([&]() -> Routine {
    co_await WaitSeconds(std::nan(""));
    co_await WaitUntil(nullptr);
    done = true;
  });
  EXPECT_TRUE(capture.Contains("WaitSeconds(NaN)"));
  // One frame is enough to get past both bad waits, so neither can leave the routine hanging.
  Step();
  EXPECT_TRUE(capture.Contains("WaitUntil with no condition"));
  EXPECT_TRUE(done);
}

}  // namespace
