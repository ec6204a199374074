// Pieces of work spread over threads: each run once, on the threads it says,
// and the failure of the lowest piece that failed passed on.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/spread_over_threads.h"

namespace {

// A row gives the pieces and the threads asked for; started is the number expected: no more than
// there are pieces, and at least one. So 3 pieces on 8 threads give 3, and no pieces or no threads
// give 1.
struct SpreadCase {
  const char* name;
  std::size_t count;
  int threads, started;
};

class SpreadOverThreadsTest : public testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadOverThreadsTest, RunsEachPieceOnceOnTheThreadsItSays) {
  const SpreadCase& c = GetParam();
  EXPECT_EQ(SpreadThreads(c.count, c.threads), c.started);
  std::vector<std::atomic<int>> runs(c.count);
  std::mutex lock;
  std::set<int> threads;
  std::unordered_set<std::thread::id> ids;
  SpreadOverThreads(c.count, c.threads, [&](std::size_t index, int thread) {
    ++runs[index];
    // Guards the two sets, which all threads share; the counters are atomic and need no lock.
    const std::lock_guard held(lock);
    threads.insert(thread);
    ids.insert(std::this_thread::get_id());
  });
  for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << i;
  for (const int thread : threads) {
    EXPECT_GE(thread, 0);
    EXPECT_LT(thread, c.started);
  }
  // An upper bound only: a quick thread may take pieces before another gets to any, so fewer ids
  // may show up.
  EXPECT_LE(ids.size(), std::size_t(c.started));
}

INSTANTIATE_TEST_SUITE_P(Pieces, SpreadOverThreadsTest,
                         testing::Values(SpreadCase{"None", 0, 4, 1}, SpreadCase{"OneThread", 9, 1, 1},
                                         SpreadCase{"NoThreadsAsOne", 9, 0, 1}, SpreadCase{"FewerPieces", 3, 8, 3},
                                         SpreadCase{"ManyPieces", 200, 6, 6}),
                         [](const testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

TEST(SpreadOverThreads, OnOneThreadNothingAfterTheFailureRunsAndItPassesOn) {
  std::vector<std::size_t> ran;
  EXPECT_THROW(SpreadOverThreads(8, 1,
                                 [&](std::size_t index, int) {
                                   ran.push_back(index);
                                   if (index == 2) throw std::runtime_error("frame 2");
                                 }),
               std::runtime_error);
  // One thread takes the pieces in order, so the failure of piece 2 means that 3 to 7 never start.
  EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SpreadOverThreads, TheLowestPieceThatFailedIsSaidThoughALaterOneFailedFirst) {
  // Piece 3 is under way when piece 7 fails, and fails only after it.
  std::latch threeStarted(1), sevenFailed(1);
  try {
    // Needs two threads, with pieces 3 and 7 on different ones: each waits for the other, and on a
    // single thread the wait would not end.
    SpreadOverThreads(10, 2, [&](std::size_t index, int) {
      if (index == 3) {
        threeStarted.count_down();
        sevenFailed.wait();
        throw std::runtime_error("piece 3");
      }
      if (index == 7) {
        threeStarted.wait();
        // Counted down before the throw, as nothing after it would run. Piece 3 is released only
        // now, so its failure comes second in time and must still win by its lower index.
        sevenFailed.count_down();
        throw std::runtime_error("piece 7");
      }
    });
    FAIL() << "no failure passed on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "piece 3");
  }
}

}  // namespace
