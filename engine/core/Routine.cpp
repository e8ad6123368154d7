/*
 * Runs chains of coroutines that await one another. A runner keeps one shared state per started
 * chain, and that state owns the root frame; each promise links down to the routine it awaits and
 * up to the one awaiting it. A tick follows the links from the root to the innermost frame,
 * advances that frame's wait and resumes it once the wait is over. Stopping a chain while it runs
 * only sets a flag; Resume destroys the frames when control comes back. What is still waiting is
 * reported to WakeUp.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"

namespace engine {
namespace detail {

struct RoutineState {
  Routine::Handle root;
  bool stopped = false;
  int executing = 0;  // > 0 while some frame of this chain runs

  // Only reached when nothing runs the chain (a resumer holds a reference meanwhile).
  ~RoutineState() { Destroy(); }

  void Destroy() {
    // The root is emptied before the frame goes, so a local's destructor that calls Stop again
    // finds nothing to destroy. Awaited routines live in the awaiting frames, so destroying the
    // root takes the whole chain with it.
    if (auto h = std::exchange(root, {})) h.destroy();
  }
  void Stop() {
    if (stopped || !root) return;
    stopped = true;
    // A running chain is destroyed by whoever resumed it, once it suspends.
    if (executing == 0) Destroy();
  }
};

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (!p.continuation) return std::noop_coroutine();
  // The parent destroys this frame soon after it goes on. With the link left in place, the next
  // tick would walk into a dead frame.
  p.continuation.promise().child = nullptr;
  if (p.Stopped()) return std::noop_coroutine();
  return p.continuation;
}

void Routine::promise_type::unhandled_exception() const {
  // Rethrowing gives access to the exception's type. As nothing leaves this method, the coroutine
  // goes on to its final suspend point, and an awaiting routine continues as if this one had
  // returned.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

bool Routine::promise_type::Stopped() const { return state != nullptr && state->stopped; }

void Routine::promise_type::ReportWait() const {
  switch (wait) {
    case WaitKind::None: WakeUp::NextTick(); break;
    // The next tick comes anyway, so only the frames after it count: 3 frames report 2 * 1000000 /
    // 60 = 33333 µs.
    case WaitKind::Frames: WakeUp::Within(static_cast<Micros>(std::max(frames - 1, 0)) * kMicrosPerSecond / kTicksPerSecond); break;
    case WaitKind::Time: WakeUp::Within(remaining); break;
    case WaitKind::Until: break;  // polled whenever the loop wakes
  }
}

bool Routine::promise_type::TickWait(Micros delta) {
  switch (wait) {
    case WaitKind::None: return true;
    case WaitKind::Frames: {
      // A step may cover several ticks that were slept through.
      const Micros tick = kMicrosPerSecond / kTicksPerSecond;
      // Rounds the delta to whole ticks, at least one: with tick = 16666, a delta of 50000 gives
      // 58333 / 16666 = 3.
      frames -= static_cast<int>(std::max<Micros>(1, (delta + tick / 2) / tick));
      return frames <= 0;
    }
    case WaitKind::Time: remaining -= delta; return remaining <= 0;
    case WaitKind::Until: return !until || until();
  }
  return true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) const noexcept {
  auto& pp = parent.promise();
  if (pp.Stopped()) return std::noop_coroutine();
  auto& cp = routine.promise();
  // Sharing the state lets the awaited routine see a stop of the chain it belongs to.
  cp.state = pp.state;
  cp.continuation = parent;
  pp.child = &cp;
  return routine;  // run the awaited routine now
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

WaitSeconds::WaitSeconds(double seconds) {
  if (std::isnan(seconds)) {
    Log::Warn("WaitSeconds(NaN): waiting one frame");
    seconds = 0;
  }
  micros = DurationMicros(seconds);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::WaitKind::Time;
  // Even 0 suspends for one tick, because TickWait subtracts first and then tests for <= 0.
  p.remaining = micros;
}

void WaitFrames::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::WaitKind::Frames;
  p.frames = frames;
}

WaitUntil::WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {
  if (!predicate) Log::Warn("WaitUntil with no condition: not waiting");
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::promise_type::WaitKind::Until;
  p.until = predicate;
}

bool RoutineHandle::IsRunning() const {
  auto st = state_.lock();
  return st && st->root && !st->stopped;
}

void RoutineHandle::Stop() const {
  if (auto st = state_.lock()) st->Stop();
}

// Clearing the flag first makes Start refuse routines begun by those destructors, and tells a
// Resume still on the stack that the runner is gone.
RoutineRunner::~RoutineRunner() {
  *alive_ = false;
  // Copies: destroying a frame runs its locals' destructors, which may call back in.
  auto routines = std::move(routines_);
  for (auto& st : routines) st->Stop();
}

bool RoutineRunner::Resume(const std::shared_ptr<detail::RoutineState>& st, std::coroutine_handle<> h,
                           const std::shared_ptr<bool>& alive) {
  ++st->executing;
  h.resume();
  --st->executing;
  // This is the first point at which no frame of the chain runs, so a finished or stopped one can
  // be destroyed.
  if (st->executing == 0 && st->root && (st->stopped || st->root.done())) st->Destroy();
  return *alive;
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  if (!routine.Valid() || routine.h_.done()) {
    Log::Warn("RoutineRunner::Start with an empty routine");
    return {};
  }
  if (!*alive_) {
    Log::Warn("RoutineRunner::Start while the runner is being destroyed; not started");
    return {};
  }
  auto st = std::make_shared<detail::RoutineState>();
  st->root = routine.Release();
  st->root.promise().state = st.get();
  routines_.push_back(st);
  RoutineHandle handle(st);
  auto alive = alive_;  // the routine may destroy this runner
  if (Resume(st, st->root, alive)) ReportWait(*st);
  return handle;
}

void RoutineRunner::StopAll() {
  // A copy, because destructors run by Stop may start routines and so grow routines_ during the
  // loop.
  auto routines = routines_;
  for (auto& st : routines) st->Stop();
}

void RoutineRunner::Tick(Micros delta) {
  if (ticking_) {
    Log::Warn("RoutineRunner::Tick called from inside one of its routines; ignored");
    return;
  }
  ticking_ = true;
  auto alive = alive_;
  // Routines started during the loop land at or beyond n and wait for the next tick. Finished ones
  // are erased only after the loop, so indexes stay valid.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto st = routines_[i];
    if (!st->root || st->stopped) continue;
    Routine::promise_type* leaf = &st->root.promise();
    while (leaf->child != nullptr) leaf = leaf->child;
    if (!leaf->TickWait(delta)) continue;
    // On false the runner no longer exists, so not even ticking_ may be touched.
    if (!Resume(st, Routine::Handle::from_promise(*leaf), alive)) return;
  }
  std::erase_if(routines_, [](const auto& st) { return !st->root; });
  ticking_ = false;
  ReportWaits();
}

void RoutineRunner::ReportWait(const detail::RoutineState& st) {
  if (!st.root || st.stopped) return;
  const Routine::promise_type* leaf = &st.root.promise();
  while (leaf->child != nullptr) leaf = leaf->child;
  leaf->ReportWait();
}

void RoutineRunner::ReportWaits() const {
  for (const auto& st : routines_) ReportWait(*st);
}

std::size_t RoutineRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& st) { return st->root && !st->stopped; }));
}

}  // namespace engine
