#pragma once
// A stand-in search for the solver service's tests: it answers what the test sets, or
// holds until it is stopped, and counts what it was asked.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "flow/solving/SolverService.h"

namespace solvingtest {

struct FakeSolve {
  std::atomic<solver::Answer> answer{solver::Answer::Unknown};
  std::atomic<bool> hold{false};  // searches run until stopped
  std::atomic<int> started{0}, stopped{0};
  std::mutex mutex;
  std::condition_variable changed;

  flow::SolverService::SolveFunction Function() {
    return [this](const solver::Position&, const solver::Budget&, std::stop_token stop) {
      {
        std::lock_guard lock(mutex);
        ++started;
      }
      changed.notify_all();
      solver::Result r;
      while (hold && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (stop.stop_requested()) {
        {
          std::lock_guard lock(mutex);
          ++stopped;
        }
        changed.notify_all();
        return r;  // Unknown, as a cancelled search answers
      }
      r.Verdict = answer;
      return r;
    };
  }
  // Waits (a generous bound, never a speed goal) until pred holds.
  template <class Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), pred);
  }
};

// Polls until pred holds or the bound passes.
template <class Pred>
bool PollUntil(flow::SolverService& service, Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    service.Poll();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace solvingtest
