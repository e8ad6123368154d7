#pragma once
// A sequence is a tween whose body is a timeline of other tweens and callbacks. It has
// its own delay, loops (Restart rewinds every step to its start value and plays again;
// Yoyo plays the timeline backwards on odd cycles), callbacks, Kill and Complete.
// - Append places a tween at the current end of the timeline, Join at the start of the
//   last thing added, Insert at a given time; a tween's own delay shifts it further.
// - A step reads its start value when the timeline reaches it, so "scale to 0, then
//   scale to 50" starts the second step from 0. Steps starting at the same time run in
//   the order they were added.
// - The timeline runs linearly (each step has its own easing); step callbacks fire only
//   while it plays forwards.
// - Only fresh tweens (never updated, not in another sequence) can be added, and only
//   before the sequence has started. A nested tween belongs to its sequence: kill or
//   complete the sequence, not the step. KillTweens(target) kills a whole sequence that
//   animates the target, since its later steps assume the earlier ones ran.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {
namespace detail {

class SequenceCore final : public TweenCore {
 public:
  struct Entry {
    Micros at;
    std::shared_ptr<TweenCore> tween;
  };

  bool Insert(Micros at, std::shared_ptr<TweenCore> tween);
  bool Matches(const void* t, TweenProperty p) const override;
  void Rearm() override;

  std::vector<Entry> entries;
  Micros lastAddedAt = 0;

 protected:
  void Render(int cycleIndex, Micros pos, bool fire) override;

 private:
  void MoveTimeline(Micros to, bool fire);
  int lastCycle_ = 0;
  Micros lastTime_ = 0;
};

}  // namespace detail

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;

  SequenceHandle& Append(const TweenHandle& tween);
  SequenceHandle& Join(const TweenHandle& tween);
  SequenceHandle& Insert(float atSeconds, const TweenHandle& tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> callback);
  SequenceHandle& InsertCallback(float atSeconds, std::function<void()> callback);

 private:
  friend class TweenManager;
  explicit SequenceHandle(std::weak_ptr<detail::TweenCore> core) : TweenHandle(std::move(core)) {}
  std::shared_ptr<detail::SequenceCore> Editable(const char* what) const;
  enum class Where { End, LastAdded, At };
  SequenceHandle& Place(Where where, Micros at, const TweenHandle& tween, const char* what);
};

}  // namespace engine
