// The browser's ParallelFor: a fixed set of threads started on first use and kept, woken
// for each batch. Starting threads per batch would drain the page's pool within a frame.
#include <emscripten/threading.h>

#include <condition_variable>
#include <mutex>

#include "engine/core/Parallel.h"

namespace engine {
namespace {

thread_local bool tInPool = false;

class Pool {
 public:
  explicit Pool(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i)
      threads_.emplace_back([this, i] { Run(i); });
    for (auto& t : threads_) t.detach();  // they live as long as the page
  }

  std::size_t Size() const { return threads_.size(); }

  void Batch(std::size_t begin, std::size_t end, std::size_t helpers, const std::function<void(std::size_t)>& body,
             const std::function<void()>& onWorkerEnd) {
    std::lock_guard one(batch_);
    std::atomic<std::size_t> next{begin};
    const std::function<void()> work = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < end;) body(i);
    };
    {
      std::lock_guard lock(m_);
      work_ = &work;
      onWorkerEnd_ = &onWorkerEnd;
      helpers_ = helpers;
      busy_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(m_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
  }

 private:
  void Run(std::size_t index) {
    tInPool = true;
    unsigned seen = 0;
    for (;;) {
      std::unique_lock lock(m_);
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (index >= helpers_) continue;
      auto* work = work_;
      auto* onEnd = onWorkerEnd_;
      lock.unlock();
      (*work)();
      if (*onEnd) (*onEnd)();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex batch_, m_;
  std::condition_variable wake_, done_;
  const std::function<void()>* work_ = nullptr;
  const std::function<void()>* onWorkerEnd_ = nullptr;
  std::size_t helpers_ = 0, busy_ = 0;
  unsigned generation_ = 0;
  std::vector<std::thread> threads_;
};

Pool& SharedPool() {
  static Pool& pool = *new Pool(WorkerCount() - 1);  // never torn down: its threads wait on it
  return pool;
}

}  // namespace

void ParallelFor(std::size_t begin, std::size_t end, std::size_t threads, const std::function<void(std::size_t)>& body,
                 const std::function<void()>& onWorkerEnd) {
  const std::size_t count = end > begin ? end - begin : 0;
  // The page's own thread never waits for workers (it would spin there with the frames
  // stalled, and a worker that needs it to start would never run): it runs its batch alone.
  const bool alone = tInPool || count <= 1 || threads <= 1 || emscripten_is_main_browser_thread();
  Pool* pool = alone ? nullptr : &SharedPool();
  const std::size_t helpers = pool ? std::min({threads - 1, count - 1, pool->Size()}) : 0;
  if (helpers == 0) {
    for (std::size_t i = begin; i < end; ++i) body(i);
    return;
  }
  pool->Batch(begin, end, helpers, body, onWorkerEnd);
}

}  // namespace engine
