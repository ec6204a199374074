// The calling thread's CPU affinity put back whatever a test does with it
// (the threads it starts take the mask it has then).
#pragma once

#include <pthread.h>
#include <sched.h>

class TAffinityScope {
 public:
  TAffinityScope() { FSaved = pthread_getaffinity_np(pthread_self(), sizeof FMask, &FMask) == 0; }
  ~TAffinityScope() {
    if (FSaved) pthread_setaffinity_np(pthread_self(), sizeof FMask, &FMask);
  }
  TAffinityScope(const TAffinityScope&) = delete;
  TAffinityScope& operator=(const TAffinityScope&) = delete;
  const cpu_set_t& Mask() const { return FMask; }

  // Keeps the thread to the first CPU of its saved mask; false when it has none or cannot.
  bool KeepToOneCPU() const {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &FMask)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
      }
    return false;
  }

 private:
  cpu_set_t FMask{};
  bool FSaved = false;
};
