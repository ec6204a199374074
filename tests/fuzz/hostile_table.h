// Small files that promise far more than they hold, one table per reader. Each
// case runs in a child process: the reader must answer with its message,
// neither crash nor hang, and take no memory out of proportion to the file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/little_endian.h"
#include "tests/fuzz/child_run.h"
#include "tests/support/bytes.h"

// Beyond what the process holds when a case starts: generous for the
// sanitizers' bookkeeping, far below what the files claim.
constexpr std::int64_t kHostileMemoryBoundKiB = 64 * 1024;

struct HostileCase {
  std::string name;
  std::function<std::string()> read;  // "refused: <message>" or what was read
  std::string expected;
};

inline void RunHostileTable(const std::vector<HostileCase>& cases) {
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t before = CurrentResidentKiB();
    TChildRun run = RunInChild(c.read);
    ASSERT_TRUE(run.Finished) << "the reader crashed";
    EXPECT_EQ(run.Outcome, c.expected);
    EXPECT_LT(run.PeakKiB - before, kHostileMemoryBoundKiB) << "peak " << run.PeakKiB << " KiB";
    // Readable with --gtest_output=json: the peak of each case.
    ::testing::Test::RecordProperty("peak KiB: " + c.name, std::to_string(run.PeakKiB));
  }
}
