/*
 * Moves solver jobs from a queue to a worker thread and their results back into callbacks on the
 * polling thread. Submit files the callback under a ticket and queues the job; Work searches with
 * the lock released and parks the result in finished_, which Poll empties. The mutex guards the
 * queue, the running-job state and finished_, while callbacks_ stays with the submitting thread
 * and decides whether a result is still wanted.
 */
#include "flow/solving/SolverService.h"

#include <algorithm>

#include "engine/core/WakeUp.h"

namespace flow {

namespace {
// While searches are out, the loop wakes this often to collect their answers.
constexpr engine::Micros kPollMicros = 20'000;
}  // namespace

SolverService::SolverService(SolveFunction solve)
    : solve_(solve ? std::move(solve)
                   : SolveFunction([](const solver::Position& p, const solver::Budget& b, std::stop_token s) {
                       return solver::Solve(p, b, s);
                     })),
      worker_([this] { Work(); }) {}

SolverService::~SolverService() {
  {
    // Setting closing_ under the lock keeps the worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
    if (hasRunning_) runningStop_.request_stop();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SolverService::Ticket SolverService::Submit(solver::Position position, solver::Budget budget, Done onDone,
                                            Priority priority) {
  const Ticket id = ++next_;
  callbacks_.emplace(id, std::move(onDone));
  {
    std::lock_guard lock(mutex_);
    Job job{id, priority, std::move(position), budget};
    if (priority == Priority::Now) {
      // Behind the other Now searches, ahead of every Background one.
      auto at = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.priority != Priority::Now; });
      // With N1, B1, B2 queued, a new Now job N2 gives N1, N2, B1, B2.
      queue_.insert(at, std::move(job));
      if (hasRunning_ && running_.priority == Priority::Background && !runningPreempted_) {
        runningPreempted_ = true;
        runningStop_.request_stop();
      }
    } else {
      queue_.push_back(std::move(job));
    }
  }
  wake_.notify_one();
  return id;
}

void SolverService::Cancel(Ticket ticket) {
  if (callbacks_.erase(ticket) == 0) return;
  std::lock_guard lock(mutex_);
  auto it = std::find_if(queue_.begin(), queue_.end(), [ticket](const Job& j) { return j.id == ticket; });
  if (it != queue_.end()) {
    queue_.erase(it);
    return;
  }
  if (hasRunning_ && running_.id == ticket) {
    runningPreempted_ = false;  // not to be searched again
    runningStop_.request_stop();
  }
}

void SolverService::Poll() {
  std::vector<Finished> done;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets the callbacks run without the lock, so they may call Submit or
    // Cancel.
    done.swap(finished_);
  }
  for (Finished& f : done) {
    auto it = callbacks_.find(f.id);
    if (it == callbacks_.end()) continue;  // cancelled after it ended
    Done callback = std::move(it->second);
    // Erased before the call, so the callback may change the map without touching a live iterator.
    callbacks_.erase(it);
    if (callback) callback(f.result);
  }
  if (!callbacks_.empty()) engine::WakeUp::Within(kPollMicros);
}

std::size_t SolverService::Pending() const { return callbacks_.size(); }

void SolverService::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (closing_) return;
    running_ = std::move(queue_.front());
    queue_.pop_front();
    hasRunning_ = true;
    runningPreempted_ = false;
    runningStop_ = std::stop_source();
    const std::stop_token stop = runningStop_.get_token();
    lock.unlock();
    solver::Result result = solve_(running_.position, running_.budget, stop);
    lock.lock();
    hasRunning_ = false;
    if (closing_) return;
    if (runningPreempted_) {
      // Interrupted for a position the player is looking at: searched again after it.
      auto at = std::find_if(queue_.begin(), queue_.end(), [](const Job& j) { return j.priority != Priority::Now; });
      // Goes in ahead of the other Background jobs, so an interrupted search keeps its turn.
      queue_.insert(at, std::move(running_));
    } else if (!stop.stop_requested()) {
      finished_.push_back({running_.id, std::move(result)});
    }
  }
}

}  // namespace flow
