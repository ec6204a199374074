/*
 * Hands out indices to a few threads from one shared atomic counter, the calling thread working as
 * number 0 beside the started ones. A failure is kept under a lock and rethrown once the started
 * threads are joined.
 */
#include "platform/core/spread_over_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int SpreadThreads(std::size_t count, int threads) {
  // Eight threads for 3 pieces give 3; no pieces still give 1, the calling thread.
  return int(std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(std::max(1, threads)), count)));
}

void SpreadOverThreads(std::size_t count, int threads, const TSpreadWork& work) {
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex failureLock;
  std::exception_ptr failure;
  std::size_t firstFailed = count;
  const auto run = [&](int thread) {
    while (!stop) {
      // Indices go out in ascending order and a taken one is run even if stop is set meanwhile, so
      // the lowest failing index is reached before the threads end.
      const std::size_t at = next++;
      if (at >= count) return;
      try {
        work(at, thread);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (at < firstFailed) {
          firstFailed = at;
          failure = std::current_exception();
        }
        stop = true;
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    const int started = SpreadThreads(count, threads);
    for (int thread = 1; thread < started; ++thread) workers.emplace_back(run, thread);
    run(0);
  }
  if (failure) std::rethrow_exception(failure);
}
