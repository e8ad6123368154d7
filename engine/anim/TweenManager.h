#pragma once
// Owns and advances tweens; call Update once per frame with the frame's delta.
//
//   TweenManager tweens;
//   tweens.To<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2(10, 0), 0.25f)
//       .SetTarget(&card, TweenProperty::AnchoredPosition)
//       .SetDelay(0.1f)
//       .OnComplete([&] { moving = false; });
//   ...
//   tweens.KillTweens(&card);  // OnKill runs, OnComplete does not
//
// Update the tweens before ticking the routine runners, so that a routine awaiting a
// tween goes on in the frame in which the tween ends. Tweens advance in creation order. Tweens may be created, killed or completed from any
// callback; removal of ended tweens waits for the end of the Update. Do not destroy the
// manager from inside one of its callbacks.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"

namespace engine {

class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Animates through getter/setter to end over duration seconds. T is float, int, Vec2,
  // Vec3 or Color, taken from end (write 1.0f, not 1, for a float).
  template <class T>
  TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, T end, float duration);
  template <class T>
  TweenHandle To(T* value, T end, float duration) {
    return To<T>([value] { return *value; }, [value](T v) { *value = v; }, end, duration);
  }
  // Shakes the value by punch and back to exactly its start value. vibrato is the number
  // of direction changes per second (at least one full swing back and forth); elasticity
  // in [0, 1] is how far the backward swings go past the start (0: never, 1: as far as
  // forward). T is float, Vec2 or Vec3.
  template <class T>
  TweenHandle Punch(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T punch, float duration,
                    int vibrato = 10, float elasticity = 1);
  // Value tweens with no target object: onValue gets every value (counters are rounded).
  TweenHandle Counter(int from, int to, float duration, std::function<void(int)> onValue);
  TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue);
  SequenceHandle Sequence();

  void Update(Micros delta);
  void Update(const FrameTime& time) { Update(time.DeltaMicros()); }

  // Kill (or, with complete, complete) every live tween on target, and every sequence with
  // a step on it. Returns how many were ended.
  int KillTweens(const void* target, bool complete = false);
  int KillTweens(const void* target, TweenProperty property, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const void* target, TweenProperty property = TweenProperty::Any) const;
  // Live top-level tweens and sequences.
  std::size_t ActiveCount() const;

 private:
  // A from-to tween of a plain value handed to onValue, as counters use.
  template <class T>
  TweenHandle Count(T from, T to, float duration, std::function<void(T)> onValue);
  template <class Core>
  std::shared_ptr<Core> Make(float duration) {
    auto core = std::make_shared<Core>();
    core->cycle = detail::DurationToMicros(duration, "duration");
    pending_.push_back(core);
    NoteStarted();
    return core;
  }
  int EndMatching(const void* target, TweenProperty property, bool complete);
  // A tween made between two updates still wants the next one.
  static void NoteStarted();

  std::vector<std::shared_ptr<detail::TweenCore>> active_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;
  bool updating_ = false;
};

template <class T>
TweenHandle TweenManager::To(std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(T)>> setter, T end,
                             float duration) {
  auto core = Make<detail::ValueTween<T>>(duration);
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->endSpec = end;
  return TweenHandle(core);
}

namespace detail {
int PunchHalfSwings(int vibrato, Micros duration);
float PunchElasticity(float elasticity);
}  // namespace detail

template <class T>
TweenHandle TweenManager::Punch(std::type_identity_t<std::function<T()>> getter,
                                std::type_identity_t<std::function<void(T)>> setter, T punch,
                                float duration, int vibrato, float elasticity) {
  auto core = Make<detail::PunchTween<T>>(duration);
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->punch = punch;
  core->halfSwings = detail::PunchHalfSwings(vibrato, core->cycle);
  core->elasticity = detail::PunchElasticity(elasticity);
  return TweenHandle(core);
}

}  // namespace engine
