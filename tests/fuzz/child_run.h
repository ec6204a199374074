// Runs a piece of a test in a child process, so that its peak memory can be
// read as the operating system counts it and a crash fails only that case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TChildRun {
  bool Finished = false;     // the child returned normally (no crash, no signal)
  std::string Outcome;       // what the call returned
  std::int64_t PeakKiB = 0;  // the child's peak resident memory
};

TChildRun RunInChild(const std::function<std::string()>& call);

// The resident memory of this process now, in KiB: what the child starts with.
std::int64_t CurrentResidentKiB();

// The address space this process has mapped now, in KiB.
std::int64_t VirtualSizeKiB();
