#pragma once
// Tweens: a value animated from its current (or a given) value to an end value over a
// duration, through a getter/setter pair or a pointer. Create them with TweenManager;
// control them through TweenHandle.
//
// Timing, all in integer microseconds of frame time:
// - the manager's Update adds the frame's delta; a tween created during a frame gets its
//   first time on the next Update;
// - the delay runs once, before the first cycle; when it is over the start value is read
//   (unless From gave one), OnStart runs and the value is applied on that same frame;
// - a tween finishes on the first Update at which its elapsed time reaches
//   delay + duration x loops; it then holds exactly its end value.
// Callbacks: OnStart once; OnUpdate after every applied value; OnStepComplete after
// every finished cycle (the last included); then exactly one of OnComplete (it ran to
// its end, or Complete() was called) or OnKill (it was killed before its end).
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

// What a tween animates on its target; KillTweens(target, property) matches on it.
enum class TweenProperty {
  Any,  // only as a filter: matches every property
  Position,
  LocalPosition,
  AnchoredPosition,
  Rotation,
  LocalRotation,
  Scale,
  Size,
  Color,
  Alpha,
  Counter,
  Custom,
};

enum class LoopType {
  Restart,  // every cycle runs start -> end
  Yoyo,     // odd cycles run back end -> start
};

class TweenManager;
class SequenceHandle;

namespace detail {

class SequenceCore;

class TweenCore {
 public:
  enum class State { Alive, Completed, Killed };
  static constexpr Micros kInfinite = INT64_MAX;

  virtual ~TweenCore() = default;

  // Configuration.
  Micros delay = 0;
  Micros cycle = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  EaseFunction customEase;
  const void* target = nullptr;
  TweenProperty property = TweenProperty::Custom;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Playback state.
  State state = State::Alive;
  Micros elapsed = 0;
  bool started = false;  // start value captured
  bool startFired = false;
  bool completeFired = false;
  bool relative = false;
  Micros stepsFired = 0;
  SequenceCore* parent = nullptr;  // set when nested in a sequence, which owns it

  bool Ended() const { return state != State::Alive; }
  bool IsActive() const;
  // Timing may change only before the tween has had any time and while it is not nested.
  bool IsFresh() const { return !started && elapsed == 0 && parent == nullptr && !Ended(); }
  Micros FullDuration() const;

  // Moves to time e (accumulated time for a top-level tween, local time on the parent's
  // timeline for a nested one). fire = false applies values without callbacks (rewinds).
  void Goto(Micros e, bool fire);
  void Advance(Micros delta) { Goto(delta >= kInfinite - elapsed ? kInfinite : elapsed + delta, true); }
  void Kill(bool complete);
  void Complete();
  virtual void Rearm() {
    startFired = completeFired = false;
    stepsFired = 0;
  }
  float EasedAt(float t) const { return customEase ? customEase(t) : Evaluate(ease, t); }
  // t in [0, 1] for cycle index c, after the yoyo flip.
  float Progress(int c, Micros pos) const;
  virtual bool Matches(const void* t, TweenProperty p) const {
    return t == target && (p == TweenProperty::Any || p == property);
  }

 protected:
  virtual void Capture() {}
  virtual void Render(int cycleIndex, Micros pos, bool fire) = 0;

 private:
  Micros CompletedCycles(Micros e) const;
  bool Fire(const std::function<void()>& callback) {
    if (callback) callback();
    return !Ended();
  }
};

template <class T>
T TweenAdd(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, Color>) {
    return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a);
  } else {
    return a + b;
  }
}

// Exact at both ends, so a finished tween holds its end value bit for bit.
template <class T>
T TweenLerp(const T& a, const T& b, float k) {
  if (k == 0) return a;
  if (k == 1) return b;
  if constexpr (std::is_same_v<T, int>) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * k));
  } else {
    return Lerp(a, b, k);
  }
}

template <class T>
class ValueTween final : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T endSpec{};
  T start{};
  T end{};
  bool hasFrom = false;

 protected:
  void Capture() override {
    if (!hasFrom) start = getter ? getter() : T{};
    end = relative ? TweenAdd(start, endSpec) : endSpec;
  }
  void Render(int c, Micros pos, bool) override {
    if (setter) setter(TweenLerp(start, end, EasedAt(Progress(c, pos))));
  }
};

// Damped oscillation around the start value that ends exactly on it.
float PunchShape(float k, int halfSwings, float elasticity);

template <class T>
class PunchTween final : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T punch{};
  T start{};
  int halfSwings = 2;
  float elasticity = 1;

 protected:
  void Capture() override { start = getter ? getter() : T{}; }
  void Render(int c, Micros pos, bool) override {
    if (!setter) return;
    float s = PunchShape(EasedAt(Progress(c, pos)), halfSwings, elasticity);
    setter(s == 0 ? start : start + punch * s);
  }
};

class CallbackTween final : public TweenCore {
 protected:
  void Render(int, Micros, bool) override {}
};

Micros DurationToMicros(float seconds, const char* what);
void FromTypeMismatch();

}  // namespace detail

// A weak reference to a tween. It stays safe after the tween has ended or its manager is
// gone: IsActive() is then false and every call does nothing. The setters return *this
// so they chain: manager.To(...).SetEase(Ease::OutBack).OnComplete(...).
// Delay, loops and From may be set only before the tween's first Update and before it is
// put into a sequence; later calls log a warning and change nothing.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  // Kill: OnKill runs, OnComplete does not. Kill(true) is Complete().
  void Kill(bool complete = false);
  // Jumps to the end value and completes (OnStart if it had not started, OnStepComplete,
  // OnComplete). An endless loop ends at the end of its current cycle.
  void Complete();
  // Total length in seconds: delay + duration x loops (infinite for endless loops).
  double Duration() const;

  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetEase(EaseFunction ease);
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetTarget(const void* target, TweenProperty property = TweenProperty::Custom);
  // The end value is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  // Start from this value instead of the one read when the tween starts.
  template <class T>
  TweenHandle& From(T value);

  TweenHandle& OnStart(std::function<void()> callback);
  TweenHandle& OnUpdate(std::function<void()> callback);
  TweenHandle& OnStepComplete(std::function<void()> callback);
  TweenHandle& OnComplete(std::function<void()> callback);
  TweenHandle& OnKill(std::function<void()> callback);

  bool operator==(const TweenHandle& o) const { return Core() == o.Core(); }

 protected:
  friend class TweenManager;
  friend class SequenceHandle;
  explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> Live() const;
  detail::TweenCore* Core() const { return core_.lock().get(); }
  std::shared_ptr<detail::TweenCore> Fresh(const char* what) const;

  std::weak_ptr<detail::TweenCore> core_;
};

template <class T>
TweenHandle& TweenHandle::From(T value) {
  auto core = Fresh("From");
  if (!core) return *this;
  if (auto* v = dynamic_cast<detail::ValueTween<T>*>(core.get())) {
    v->start = value;
    v->hasFrom = true;
  } else {
    detail::FromTypeMismatch();
  }
  return *this;
}

// co_await a tween in a Routine: goes on when it completes or is killed.
inline WaitUntil operator co_await(const TweenHandle& tween) {
  return WaitUntil([tween] { return !tween.IsActive(); });
}

}  // namespace engine
