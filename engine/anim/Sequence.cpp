/*
 * Plays tweens as steps on one shared timeline. SequenceHandle's methods edit the sequence only
 * while it is fresh, and SequenceCore::Insert keeps the steps sorted by start time. During
 * playback Render turns a cycle number and a position into a timeline position, and MoveTimeline
 * brings the steps there, forwards or backwards. Callbacks are steps too, and fire only while the
 * timeline moves forward.
 */
#include "engine/anim/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace detail {

// A step with a delay of 0.5 s added at 2 s is placed at 2.5 s, but lastAddedAt stays 2 s, so a
// joined step does not inherit the delay. The cycle only ever grows here: a short step beside a
// long one leaves it unchanged.
bool SequenceCore::Insert(Micros at, std::shared_ptr<TweenCore> tween) {
  if (tween->loops < 0) {
    Log::Warn("A tween with endless loops cannot be a sequence step; it plays once");
    tween->loops = 1;
  }
  // The step's own delay becomes part of its place on the timeline.
  Micros place = at + tween->delay;
  tween->delay = 0;
  tween->parent = this;
  Micros end = tween->FullDuration();
  // Compares before adding, so a very long step caps at kInfinite instead of overflowing.
  end = end > kInfinite - place ? kInfinite : place + end;
  // upper_bound puts a step after those with the same start, so equal times play in the order they
  // were added.
  auto it = std::upper_bound(entries.begin(), entries.end(), place,
                             [](Micros p, const Entry& e) { return p < e.at; });
  entries.insert(it, Entry{place, std::move(tween)});
  cycle = std::max(cycle, end);
  lastAddedAt = at;
  return true;
}

// A match on any step counts as a match on the whole sequence. The sequence's own target is
// consulted only when it has one.
bool SequenceCore::Matches(const void* t, TweenProperty p) const {
  if (target != nullptr && TweenCore::Matches(t, p)) return true;
  for (const auto& e : entries) {
    if (e.tween->Matches(t, p)) return true;
  }
  return false;
}

void SequenceCore::Rearm() {
  TweenCore::Rearm();
  for (auto& e : entries) e.tween->Rearm();
}

// In a yoyo, odd cycles run backwards: with a cycle of 1000, c = 1 and pos = 300 give timeline
// position 700.
void SequenceCore::Render(int c, Micros pos, bool fire) {
  const bool yoyo = loopType == LoopType::Yoyo;
  const bool backward = yoyo && (c % 2) == 1;
  if (c != lastCycle_) {
    // Finish the cycle we were in, then set up the new one.
    const bool prevBackward = yoyo && (lastCycle_ % 2) == 1;
    // Steps near the end of the old cycle may not have been reached by the last frame, so the
    // timeline is first taken to that cycle's end.
    MoveTimeline(prevBackward ? 0 : cycle, fire && !prevBackward);
    if (Ended()) return;
    if (!backward) {
      // Going back to 0 restores the start values before the steps are rearmed. A yoyo needs no
      // such jump, as its backward cycle has just ended at 0.
      if (!yoyo) MoveTimeline(0, false);
      for (auto& e : entries) e.tween->Rearm();
    }
    lastCycle_ = c;
  }
  MoveTimeline(backward ? cycle - pos : pos, fire && !backward);
}

void SequenceCore::MoveTimeline(Micros to, bool fire) {
  if (to >= lastTime_) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Copy: a step's callback may not edit the list, but keep the step alive regardless.
      Entry e = entries[i];
      // The list is sorted, so no later step is due either. A step starting exactly at the target
      // position does run.
      if (e.at > to) break;
      TweenCore& step = *e.tween;
      Micros full = step.FullDuration();
      // Elapsed time alone cannot tell that a step of zero length is done, since 0 >= 0 holds from
      // the start; completeFired settles it.
      if (step.completeFired && step.elapsed >= full) continue;
      step.Goto(std::min(to - e.at, full), fire);
      if (Ended()) return;  // a step's callback ended the whole sequence
    }
  } else {
    // Backwards: restore in reverse order so the earliest step's start value wins.
    for (std::size_t i = entries.size(); i-- > 0;) {
      TweenCore& step = *entries[i].tween;
      if (!step.started) continue;
      // For a step at 500 lasting 400, moving back to 600 gives local time 100, and moving back to
      // 300 gives 0.
      Micros local = std::clamp<Micros>(to - entries[i].at, 0, step.FullDuration());
      if (local < step.elapsed) step.Goto(local, false);
    }
  }
  lastTime_ = to;
}

}  // namespace detail

// An ended sequence is refused silently, one already started or nested with a warning. Callers
// must check for null.
std::shared_ptr<detail::SequenceCore> SequenceHandle::Editable(const char* what) const {
  auto core = Live();
  if (!core) return nullptr;
  if (!core->IsFresh()) {
    Log::Warn(std::string("Sequence ") + what + " ignored: the sequence has already started or is nested");
    return nullptr;
  }
  return std::static_pointer_cast<detail::SequenceCore>(core);
}

SequenceHandle& SequenceHandle::Place(Where where, Micros at, const TweenHandle& tween, const char* what) {
  auto seq = Editable(what);
  if (!seq) return *this;
  auto step = tween.Live();
  // Adding a sequence to itself would make it hold a shared pointer to itself and never be freed.
  if (!step || !step->IsFresh() || step.get() == seq.get()) {
    Log::Warn(std::string("Sequence ") + what +
              " ignored: the tween has ended, already started, is in a sequence or is the sequence itself");
    return *this;
  }
  if (where == Where::End) at = seq->cycle;
  if (where == Where::LastAdded) at = seq->lastAddedAt;
  seq->Insert(at, std::move(step));
  return *this;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) { return Place(Where::End, 0, tween, "Append"); }

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) { return Place(Where::LastAdded, 0, tween, "Join"); }

SequenceHandle& SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) {
  return Place(Where::At, detail::DurationToMicros(atSeconds, "insert time"), tween, "Insert");
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto seq = Editable("AppendInterval")) {
    // Set before the cycle grows, so a Join after the interval starts where the pause begins. With
    // a cycle of 2 s and an interval of 1 s, Join places at 2 s and Append at 3 s.
    seq->lastAddedAt = seq->cycle;
    seq->cycle += detail::DurationToMicros(seconds, "interval");
  }
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  if (auto seq = Editable("AppendCallback")) {
    auto step = std::make_shared<detail::CallbackTween>();
    step->onComplete = std::move(callback);
    seq->Insert(seq->cycle, std::move(step));
  }
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (auto seq = Editable("InsertCallback")) {
    auto step = std::make_shared<detail::CallbackTween>();
    step->onComplete = std::move(callback);
    // A time past the current end lengthens the cycle to reach the callback.
    seq->Insert(detail::DurationToMicros(atSeconds, "insert time"), std::move(step));
  }
  return *this;
}

}  // namespace engine
