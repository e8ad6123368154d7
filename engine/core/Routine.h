#pragma once
// Routines: C++20 coroutines for timed game logic, owned and ticked by a RoutineRunner.
//
//   Routine Screen::ShowBanner() {
//     banner_.SetActive(true);
//     co_await WaitSeconds(4);                       // first frame with >= 4 s elapsed
//     co_await tweens_.To(&alpha_, 1.0f, 0.5f);       // until the tween completes or dies
//     co_await WaitUntil([this] { return !card_.IsMoving(); });
//     co_await PlayOutro();                          // another Routine, run to its end
//   }
//   runner_.Start(ShowBanner());
//
// Rules:
// - A routine does nothing until started. Start runs its body at once, inside the call,
//   up to its first wait that does not finish at once (as a started coroutine does in a
//   game engine), so a routine started this frame has already done its first step.
// - Tick(frame time) is called once per frame; it resumes, in start order, each routine
//   whose wait is over. A wait begun during frame k counts from frame k + 1:
//   WaitSeconds(t) resumes on the first tick at which the summed frame deltas reach t
//   (0.025 s = 2 frames at 60 Hz, 0.05 s = 3, 1 s = 60; t <= 0 waits one frame);
//   WaitFrames(n) resumes on the n-th tick (n <= 0 goes on at once); NextFrame() is
//   WaitFrames(1); WaitUntil(p) goes on at once if p() holds, else on the first tick at
//   which it holds. Routines started during a tick get their first tick on the next one.
// - co_await of a Routine runs it at once on the same runner; the awaiting routine goes
//   on in the same frame in which the awaited one finishes. Stopping the outer routine
//   destroys the whole chain.
// - Stop, StopAll and the runner's destructor destroy coroutine frames (and so the
//   locals in them). A routine may stop itself, stop all, or even destroy its runner from
//   inside: it then runs on to its next co_await, which never resumes, and its frame is
//   destroyed as soon as it suspends there.
// - g++ 12 destroys a lambda made inside a co_await expression twice. With captures that
//   own something (a weak or shared pointer, a std::function) that corrupts their counts:
//   give such an awaiter a name first (WaitUntil w([p] {...}); co_await w;). Captures of
//   `this`, references and plain values are safe either way.
// - Beware lambdas with captures as coroutines: the frame does not own the captures.
//   Start(callable) keeps the callable alive for the routine's whole life:
//   runner.Start([this] () -> Routine { ... });
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Time.h"

namespace engine {

namespace detail {
struct RoutineState;
}

// Seconds to microseconds for waits and tween durations. The frame clock floors frame
// ends (frame n ends at floor(n x 1e6 / 60) us), so durations are floored too: a wait of
// exactly n frames (n / 60 s) then ends on frame n instead of one frame late. Clamped to
// [0, ~37 days]; NaN gives 0.
inline Micros DurationMicros(double seconds) {
  if (!(seconds > 0)) return 0;
  constexpr double kMaxSeconds = 3.2e6;
  if (seconds > kMaxSeconds) seconds = kMaxSeconds;
  // The bias absorbs decimal and float noise (0.7f x 1e6 = 699999.988); it stays below
  // a third of a microsecond, the smallest fraction a frame multiple has.
  return static_cast<Micros>(seconds * 1e6 + 0.25);
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    enum class WaitKind { None, Frames, Time, Until };
    WaitKind wait = WaitKind::None;
    int frames = 0;
    Micros remaining = 0;
    std::function<bool()> until;
    promise_type* child = nullptr;  // the routine this one awaits
    Handle continuation;            // the routine awaiting this one
    detail::RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const;
    bool Stopped() const;
    // Tells the real loop when this wait ends (see WakeUp).
    void ReportWait() const;
    // Advances this routine's wait by one tick; true when it is over.
    bool TickWait(Micros delta);
  };

  struct Awaiter {
    Handle routine;
    bool await_ready() const noexcept { return !routine || routine.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) const noexcept;
    void await_resume() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(h_); }
  // The awaiter refers to this Routine, which as a temporary of the co_await expression
  // lives in the awaiting frame until the awaited routine is over.
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

 private:
  friend class RoutineRunner;
  explicit Routine(Handle h) : h_(h) {}
  Handle Release() { return std::exchange(h_, {}); }
  Handle h_;
};

// Waits; see the rules at the top of this file.
struct WaitSeconds {
  explicit WaitSeconds(double seconds);
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  Micros micros;
};

struct WaitFrames {
  explicit WaitFrames(int n) : frames(n) {}
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  int frames;
};

inline WaitFrames NextFrame() { return WaitFrames(1); }

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> predicate);
  bool await_ready() const { return !predicate || predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  std::function<bool()> predicate;
};

// A started routine; safe to keep after the routine or its runner is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Stop() const;

 private:
  friend class RoutineRunner;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::RoutineState> state_;
};

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Routine routine);
  template <class F>
    requires std::is_invocable_r_v<Routine, F&>
  RoutineHandle Start(F callable) {
    return Start(Hold(std::move(callable)));
  }
  void Stop(const RoutineHandle& handle) { handle.Stop(); }
  void StopAll();

  void Tick(Micros delta);
  void Tick(const FrameTime& time) { Tick(time.DeltaMicros()); }

  // Routines started here and not yet finished or stopped.
  std::size_t Count() const;

 private:
  template <class F>
  static Routine Hold(F callable) {
    co_await callable();
  }
  // Resumes h of st; false when the runner was destroyed meanwhile.
  static bool Resume(const std::shared_ptr<detail::RoutineState>& st, std::coroutine_handle<> h,
                     const std::shared_ptr<bool>& alive);
  static void ReportWait(const detail::RoutineState& st);
  void ReportWaits() const;

  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool ticking_ = false;
};

}  // namespace engine
