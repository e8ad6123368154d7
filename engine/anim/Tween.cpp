/*
 * Plays a tween by moving it to a point in time and deriving the value from that point, not by
 * adding up small changes. Advance and Complete both end in Goto, which reads the start value
 * once, renders, then fires callbacks in a fixed order and stops as soon as one of them ends the
 * tween. Handles hold the tween weakly; their setters go through Live or Fresh, so calls on an
 * ended tween do nothing.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Sequence.h"
#include "engine/core/Log.h"

namespace engine {
namespace detail {

// A nested step keeps its own state Alive, so the walk up the parents is what makes it inactive
// once its sequence has ended.
bool TweenCore::IsActive() const { return !Ended() && (parent == nullptr || parent->IsActive()); }

Micros TweenCore::FullDuration() const {
  if (loops < 0) return kInfinite;
  // Tests by division before multiplying, since cycle * loops could overflow 64 bits; a length too
  // large to hold counts as endless.
  if (cycle > 0 && loops > (kInfinite - delay) / cycle) return kInfinite;
  return delay + cycle * loops;
}

Micros TweenCore::CompletedCycles(Micros e) const {
  if (e < delay) return 0;
  // A tween of no length finishes all its loops at once: with loops 3, OnStepComplete runs three
  // times in one Goto.
  if (cycle <= 0) return loops;
  Micros n = (e - delay) / cycle;
  return loops >= 0 ? std::min<Micros>(n, loops) : n;
}

float TweenCore::Progress(int c, Micros pos) const {
  float t = cycle > 0 ? static_cast<float>(static_cast<double>(pos) / static_cast<double>(cycle)) : 1.0f;
  if (loopType == LoopType::Yoyo && (c % 2) == 1) t = 1 - t;
  return t;
}

void TweenCore::Goto(Micros e, bool fire) {
  if (Ended()) return;
  if (!started && loops < 0 && cycle <= 0) {
    // An endless loop of nothing would spin forever inside one frame.
    Log::Warn("Tween with endless loops and no duration plays once");
    loops = 1;
  }
  e = std::clamp<Micros>(e, 0, FullDuration());
  elapsed = e;
  if (e < delay) return;
  if (!started) {
    started = true;
    Capture();
  }
  if (fire && !startFired) {
    startFired = true;
    if (!Fire(onStart)) return;
  }
  Micros local = e - delay;
  Micros n = 0, pos = 0;
  if (cycle > 0) {
    n = local / cycle;
    // Landing exactly on the end stays in the last cycle at full position instead of opening a new
    // one. With delay 50, cycle 100 and loops 2, e = 250 gives local 200 and n = 2, corrected to n
    // = 1 and pos = 100.
    if (loops >= 0 && n >= loops) n = loops - 1;
    pos = local - n * cycle;
  } else {
    n = std::max(loops - 1, 0);
  }
  Render(static_cast<int>(std::min<Micros>(n, INT_MAX)), pos, fire);
  if (Ended() || !fire) return;
  if (!Fire(onUpdate)) return;
  // stepsFired remembers what was already reported, so a long frame that crosses several cycles
  // catches up with one call for each, and a callback that ends the tween stops the rest.
  for (Micros done = CompletedCycles(e); stepsFired < done;) {
    ++stepsFired;
    if (!Fire(onStepComplete)) return;
  }
  if (loops >= 0 && e >= FullDuration() && !completeFired) {
    completeFired = true;
    // The state changes before OnComplete runs, so the callback already sees an inactive tween. A
    // nested step stays Alive because its sequence may rewind and play it again; completeFired
    // keeps it from reporting twice until Rearm.
    if (parent == nullptr) state = State::Completed;
    Fire(onComplete);
  }
}

void TweenCore::Complete() {
  if (Ended()) return;
  if (parent != nullptr) {
    Log::Warn("Complete on a tween inside a sequence is ignored; complete the sequence");
    return;
  }
  if (loops < 0) {
    Micros local = std::max<Micros>(0, elapsed - delay);
    // Turns the endless loop into a finite one that ends with the running cycle: elapsed 250,
    // delay 50 and cycle 100 give local 200 and loops 3, so Goto moves to 350.
    Micros n = cycle > 0 ? local / cycle + 1 : 1;
    loops = static_cast<int>(std::min<Micros>(n, INT_MAX));
  }
  Goto(FullDuration(), true);
}

void TweenCore::Kill(bool complete) {
  if (Ended()) return;
  if (parent != nullptr) {
    Log::Warn("Kill on a tween inside a sequence is ignored; kill the sequence");
    return;
  }
  if (complete) {
    Complete();
    return;
  }
  // Set before OnKill runs, so a Kill or Complete from inside the callback returns at once.
  state = State::Killed;
  Fire(onKill);
}

float PunchShape(float k, int halfSwings, float elasticity) {
  if (!(k > 0) || k >= 1) return 0;
  float x = k * static_cast<float>(halfSwings);
  int swing = static_cast<int>(x);
  // Each half swing is lower than the one before, and only the backward ones are scaled by
  // elasticity. With k = 0.375, 4 half swings and elasticity 0.5: x = 1.5, amplitude 0.75, sine
  // -1, result -0.375.
  float amplitude = 1 - static_cast<float>(swing) / static_cast<float>(halfSwings);
  float s = std::sin(std::numbers::pi_v<float> * x) * amplitude;
  return s < 0 ? s * elasticity : s;
}

int PunchHalfSwings(int vibrato, Micros duration) {
  if (vibrato < 0) {
    Log::Warn("Punch vibrato " + std::to_string(vibrato) + " is negative, using " + std::to_string(-static_cast<long long>(vibrato)));
  }
  double v = std::abs(static_cast<double>(vibrato));
  double half = std::floor(v * static_cast<double>(duration) / 1e6);
  return static_cast<int>(std::clamp(half, 2.0, 10000.0));
}

float PunchElasticity(float elasticity) {
  if (!(elasticity >= 0 && elasticity <= 1)) {
    float safe = std::isnan(elasticity) ? 1.0f : std::clamp(elasticity, 0.0f, 1.0f);
    Log::Warn("Punch elasticity " + std::to_string(elasticity) + " is outside [0, 1], using " + std::to_string(safe));
    return safe;
  }
  return elasticity;
}

Micros DurationToMicros(float seconds, const char* what) {
  // About 11 days; anything longer is a unit mistake, not an animation.
  constexpr float kMax = 1e6f;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(seconds >= 0 && seconds <= kMax)) {
    Log::Warn(std::string("Tween ") + what + " " + std::to_string(seconds) + " s is invalid, using 0");
    return 0;
  }
  return DurationMicros(seconds);
}

void FromTypeMismatch() { Log::Warn("Tween From ignored: the value's type differs from the tween's"); }

}  // namespace detail

std::shared_ptr<detail::TweenCore> TweenHandle::Live() const {
  auto core = core_.lock();
  return core && core->IsActive() ? core : nullptr;
}

std::shared_ptr<detail::TweenCore> TweenHandle::Fresh(const char* what) const {
  auto core = Live();
  if (core && !core->IsFresh()) {
    Log::Warn(std::string("Tween ") + what + " ignored: the tween has already started or is in a sequence");
    return nullptr;
  }
  return core;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

void TweenHandle::Kill(bool complete) {
  if (auto core = Live()) core->Kill(complete);
}

void TweenHandle::Complete() {
  if (auto core = Live()) core->Complete();
}

double TweenHandle::Duration() const {
  auto core = core_.lock();
  if (!core) return 0;
  Micros full = core->FullDuration();
  return full == detail::TweenCore::kInfinite ? INFINITY : static_cast<double>(full) / 1e6;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto core = Fresh("SetDelay")) core->delay = detail::DurationToMicros(seconds, "delay");
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto core = Live()) {
    core->ease = ease;
    // EasedAt prefers customEase, so it must be cleared for the named ease to take effect.
    core->customEase = nullptr;
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(EaseFunction ease) {
  if (auto core = Live()) core->customEase = std::move(ease);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  auto core = Fresh("SetLoops");
  if (!core) return *this;
  if (loops == 0 || loops < -1) {
    Log::Warn("Tween loops " + std::to_string(loops) + " is invalid, using 1");
    loops = 1;
  }
  core->loops = loops;
  core->loopType = type;
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target, TweenProperty property) {
  if (auto core = Live()) {
    core->target = target;
    core->property = property;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (auto core = Fresh("SetRelative")) core->relative = relative;
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  if (auto core = Live()) core->onStart = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (auto core = Live()) core->onUpdate = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) {
  if (auto core = Live()) core->onStepComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto core = Live()) core->onComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> callback) {
  if (auto core = Live()) core->onKill = std::move(callback);
  return *this;
}

}  // namespace engine
