#pragma once
// The game's one solver thread. Positions are queued from the main thread, searched on
// the worker, and their answers handed back on the main thread by Poll, so no frame ever
// waits for a search. A cancelled search stops at once and is never delivered.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

#include "solver/Solver.h"

namespace flow {

class SolverService {
 public:
  using SolveFunction = std::function<solver::Result(const solver::Position&, const solver::Budget&, std::stop_token)>;
  using Done = std::function<void(const solver::Result&)>;
  using Ticket = std::uint64_t;
  // Now: the player is looking at it (the dead-position check); it goes ahead of the
  // queue and interrupts a Background search, which is searched again afterwards.
  enum class Priority : std::uint8_t { Background, Now };

  // The real search unless a test hands in its own.
  explicit SolverService(SolveFunction solve = {});
  // Stops the running search, drops the queue and joins the worker.
  ~SolverService();
  SolverService(const SolverService&) = delete;
  SolverService& operator=(const SolverService&) = delete;

  // Main thread. onDone runs from a later Poll, never for a cancelled ticket.
  Ticket Submit(solver::Position position, solver::Budget budget, Done onDone, Priority priority = Priority::Now);
  // Drops a queued search or stops the running one; unknown and finished tickets are ignored.
  void Cancel(Ticket ticket);
  // Main thread, once a frame: delivers the answers that came in, oldest first.
  void Poll();
  // Searches queued, running or waiting for Poll.
  std::size_t Pending() const;

 private:
  struct Job {
    Ticket id = 0;
    Priority priority = Priority::Background;
    solver::Position position;
    solver::Budget budget;
  };
  struct Finished {
    Ticket id = 0;
    solver::Result result;
  };
  void Work();

  SolveFunction solve_;
  std::unordered_map<Ticket, Done> callbacks_;  // main thread only
  Ticket next_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool closing_ = false;  // set once, by the destructor
  std::deque<Job> queue_;
  Job running_;
  bool hasRunning_ = false;
  bool runningPreempted_ = false;
  std::stop_source runningStop_;
  std::vector<Finished> finished_;
  std::jthread worker_;  // last: it starts once everything above exists
};

}  // namespace flow
