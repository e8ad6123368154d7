#pragma once
// Runs body(i) for every i in [begin, end) on up to `threads` threads, the calling one
// among them, and returns when all are done. Each extra thread runs `onWorkerEnd` before
// it ends (libraries that keep per-thread state free it there).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace engine {

// The workers a decoding batch may use: the machine's cores, at most 8.
inline std::size_t WorkerCount() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8); }

#ifdef __EMSCRIPTEN__
// The page's threads come from a pool made before main, and one that ends goes back to it
// only between frames: batches there share a few threads kept for the page's life. On the
// page's main thread a batch runs in place, on that thread alone: it must never wait.
void ParallelFor(std::size_t begin, std::size_t end, std::size_t threads,
                 const std::function<void(std::size_t)>& body, const std::function<void()>& onWorkerEnd = {});
#else
inline void ParallelFor(std::size_t begin, std::size_t end, std::size_t threads,
                        const std::function<void(std::size_t)>& body, const std::function<void()>& onWorkerEnd = {}) {
  std::atomic<std::size_t> next{begin};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < end;) body(i);
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads && begin + t < end; ++t)
    workers.emplace_back([&] {
      work();
      if (onWorkerEnd) onWorkerEnd();
    });
  work();
  for (auto& t : workers) t.join();
}
#endif

}  // namespace engine
