/*
 * Plays tween sequences on a hand-driven clock and checks the animated values and the order of the
 * callbacks. Tweens made by ScaleTo and MoveTo write into the fixture's scale and x, Note appends
 * a word to calls when its callback runs, and Step moves time on by 1/60 s before it updates the
 * manager. Adding a tween to a sequence hands control of it to the sequence, and steps can be
 * added just until the sequence has started.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class SequenceTest : public testing::Test {
 protected:
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The clock goes first, so the update sees the new frame's time.
      time.Advance();
      tweens.Update(time);
    }
  }
  TweenHandle ScaleTo(float end, float duration) {
    return tweens.To(&scale, end, duration).SetEase(Ease::Linear).SetTarget(&card, TweenProperty::Scale);
  }
  TweenHandle MoveTo(float end, float duration) {
    return tweens.To(&x, end, duration).SetEase(Ease::Linear).SetTarget(&card, TweenProperty::Position);
  }
  std::function<void()> Note(std::string what) {
    // The text is copied into the callback, which runs long after Note has returned.
    return [this, what] { calls.push_back(what); };
  }

  FrameTime time;
  TweenManager tweens;
  // Just its address is used, as the target that the tweens belong to.
  int card = 0;
  float scale = 1, x = 0;
  std::vector<std::string> calls;
};

TEST_F(SequenceTest, AppendedStepsRunInOrderAndReadTheirStartWhenReached) {
  // The shop's mask: shrink to 0, then grow to 50 with the tab switch as that step starts.
  auto seq = tweens.Sequence();
  seq.Append(ScaleTo(0, 0.5f).OnComplete(Note("shrunk")));
  seq.Append(ScaleTo(50, 0.5f).OnStart(Note("switch tab")));
  seq.OnComplete(Note("done"));
  // 15 frames are 0.25 s, half of the first step, so scale has gone from 1 to 0.5.
  Step(15);
  EXPECT_NEAR(scale, 0.5f, 1e-5f);
  Step(15);
  // At 30 frames the first step ends and the second starts in the same update. The second reads
  // its start value now, 0, so it is halfway at 25 after 15 more frames.
  EXPECT_EQ(calls, (std::vector<std::string>{"shrunk", "switch tab"}));
  EXPECT_EQ(scale, 0.0f);
  Step(15);
  EXPECT_NEAR(scale, 25.0f, 1e-3f);
  Step(15);
  EXPECT_EQ(scale, 50.0f);
  EXPECT_EQ(calls.back(), "done");
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinRunsWithTheLastAppendedStepAndDelaysShiftSteps) {
  // The card reveal: move and scale together, then both back after a delay.
  auto seq = tweens.Sequence();
  seq.Append(MoveTo(100, 1)).Join(ScaleTo(2.5f, 1));
  seq.Append(MoveTo(0, 0.5f).SetDelay(0.5f)).Join(ScaleTo(1, 0.5f).SetDelay(0.5f));
  // The second pair begins at 1 s and lasts 0.5 s of delay plus 0.5 s of movement.
  EXPECT_DOUBLE_EQ(seq.Duration(), 2.0);
  Step(30);
  EXPECT_NEAR(x, 50, 1e-3f);
  EXPECT_NEAR(scale, 1.75f, 1e-4f);
  // Ends at 1.5 s, where the delay is over and the way back is just about to begin.
  Step(30 + 30);  // through the pause
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(scale, 2.5f);
  Step(30);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, InsertIntervalAndCallbacksKeepTimelineOrder) {
  auto seq = tweens.Sequence();
  seq.AppendCallback(Note("at 0"));
  seq.AppendInterval(0.25f);
  seq.AppendCallback(Note("at 0.25"));
  // Placed at a fixed time from 0.1 to 0.15 s. It does not push back the callback already standing
  // at 0.25 s.
  seq.Insert(0.1f, MoveTo(10, 0.05f).OnComplete(Note("move done at 0.15")));
  seq.InsertCallback(0.2f, Note("at 0.2"));
  seq.OnStart(Note("seq start"));
  Step(8);
  EXPECT_EQ(calls, (std::vector<std::string>{"seq start", "at 0"}));
  EXPECT_NEAR(x, 20.0f / 3, 1e-3f);  // 0.1333 s: two thirds into the move
  // 15 frames in total are exactly 0.25 s, so the last callback is due as well.
  Step(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"seq start", "at 0", "move done at 0.15", "at 0.2", "at 0.25"}));
}

TEST_F(SequenceTest, OneLargeStepStillRunsEveryStepInOrder) {
  auto seq = tweens.Sequence();
  seq.Append(ScaleTo(0, 0.1f).OnStart(Note("a start")).OnComplete(Note("a end")));
  seq.Append(ScaleTo(3, 0.1f).OnStart(Note("b start")).OnComplete(Note("b end")));
  seq.OnComplete(Note("done"));
  // One update of 5 s passes the whole 0.2 s timeline. The second step must still start after the
  // first has ended.
  tweens.Update(SecondsToMicros(5));
  EXPECT_EQ(calls, (std::vector<std::string>{"a start", "a end", "b start", "b end", "done"}));
  EXPECT_EQ(scale, 3.0f);
}

TEST_F(SequenceTest, KillingATargetKillsTheWholeSequence) {
  int other = 0;
  float alpha = 0;
  auto seq = tweens.Sequence();
  seq.Append(tweens.To(&alpha, 1.0f, 0.5f).SetTarget(&other, TweenProperty::Alpha));
  seq.Append(MoveTo(10, 0.5f).OnComplete(Note("step complete")));
  seq.OnComplete(Note("complete")).OnKill(Note("kill"));
  Step(10);
  // After 10 frames the fade is still running, but the card's later step already counts as
  // tweening.
  EXPECT_TRUE(tweens.IsTweening(&card, TweenProperty::Position));
  EXPECT_EQ(tweens.KillTweens(&card, TweenProperty::Scale), 0);
  // The sequence counts as one, though it holds two tweens, and the fade on the other target stops
  // with it.
  EXPECT_EQ(tweens.KillTweens(&card), 1);
  float alphaAtKill = alpha;
  Step(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(alpha, alphaAtKill);
  EXPECT_EQ(x, 0.0f);
}

TEST_F(SequenceTest, StepsCannotBeControlledOneByOne) {
  auto seq = tweens.Sequence();
  auto step = MoveTo(10, 0.5f);
  seq.Append(step);
  LogCapture log;
  // The handle still names the tween, but since Append just the sequence may control it. Both
  // calls are logged and change nothing.
  step.Kill();
  step.Complete();
  EXPECT_EQ(log.Count("inside a sequence is ignored"), 2);
  Step(30);
  EXPECT_EQ(x, 10.0f);
}

TEST_F(SequenceTest, CompleteRunsTheRestInOrder) {
  auto seq = tweens.Sequence();
  seq.Append(MoveTo(10, 0.5f).OnComplete(Note("move")));
  seq.AppendCallback(Note("callback"));
  seq.Append(ScaleTo(4, 0.5f).OnComplete(Note("scale")));
  seq.OnComplete(Note("complete")).OnKill(Note("kill"));
  Step(3);
  seq.Complete();
  // "kill" is absent: completing a sequence does not run its kill callback.
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "callback", "scale", "complete"}));
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(scale, 4.0f);
}

struct SeqLoopCase {
  const char* name;
  LoopType type;
  // 7 frames (0.1167 s) into the second cycle of a 2 x 0.5 s timeline: 0.25 s move, then 0.25 s scale.
  float xAt37, scaleAt37;
  float finalX, finalScale;
};
void PrintTo(const SeqLoopCase& c, std::ostream* os) { *os << c.name; }

class SequenceLoopTest : public SequenceTest, public testing::WithParamInterface<SeqLoopCase> {};

TEST_P(SequenceLoopTest, SecondCyclePlaysFromTheStartOrBackwards) {
  const auto& c = GetParam();
  int steps = 0;
  auto seq = tweens.Sequence();
  seq.Append(MoveTo(10, 0.25f).OnStart(Note("move start")));
  seq.Append(ScaleTo(3, 0.25f));
  seq.SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
  // Restart puts scale back to 1 and has x at 0.1167 / 0.25 of 10, or 4.6667. Yoyo has come back
  // to 0.3833 s, where x is still 10 and scale is 1 + 2 x 0.5333 = 2.0667.
  Step(37);
  EXPECT_NEAR(x, c.xAt37, 1e-3f);
  EXPECT_NEAR(scale, c.scaleAt37, 1e-3f);
  // 60 frames in total, the end of the second cycle: Restart stops at the end values, Yoyo at the
  // start values.
  Step(23);
  EXPECT_EQ(x, c.finalX);
  EXPECT_EQ(scale, c.finalScale);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(seq.IsActive());
  // Restart replays the steps' callbacks on every forward pass; Yoyo's way back has none.
  EXPECT_EQ(calls.size(), c.type == LoopType::Restart ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Loops, SequenceLoopTest,
                         testing::Values(SeqLoopCase{"restart", LoopType::Restart, 4.6667f, 1, 10, 3},
                                         SeqLoopCase{"yoyo", LoopType::Yoyo, 10, 2.0667f, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SequenceTest, OnlyFreshTweensJoinAndOnlyBeforeItStarts) {
  LogCapture log;
  auto running = MoveTo(5, 1);
  // Starts the tween, after which it can no longer join a sequence.
  Step();
  auto seq = tweens.Sequence();
  seq.Append(ScaleTo(2, 1));
  seq.Append(running);
  EXPECT_TRUE(log.Contains("Sequence Append ignored"));
  auto first = tweens.Sequence();
  auto shared = ScaleTo(2, 0.1f);
  first.Append(shared);
  seq.Append(shared);
  seq.Append(seq);
  // Three refusals: a running tween, a tween that already belongs to another sequence, and the
  // sequence itself.
  EXPECT_EQ(log.Count("Sequence Append ignored"), 3);
  // Starts the sequence, so the interval added next comes too late.
  Step();
  seq.AppendInterval(1);
  EXPECT_TRUE(log.Contains("Sequence AppendInterval ignored"));
  EXPECT_TRUE(running.IsActive());
}

TEST_F(SequenceTest, EndlessStepIsPlayedOnce) {
  LogCapture log;
  auto seq = tweens.Sequence();
  seq.Append(MoveTo(10, 0.1f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("endless loops cannot be a sequence step"));
  // 6 frames are 0.1 s, the length of one pass.
  Step(6);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(x, 10.0f);
}

}  // namespace
