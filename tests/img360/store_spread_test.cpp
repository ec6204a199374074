// Loads in spread order: frame 0, then the frames that halve the gaps, so that
// a view can turn the whole way round early; the same frames as a load in
// file order, and the same failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"
#include "tests/support/containers.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TBytes Held(TBitmap360& store, int index) {
  if (!store.Frame(index)) return {};
  TMemoryStream& frame = *store.Frame(index);
  const auto* bytes = static_cast<const std::uint8_t*>(frame.Memory());
  return TBytes(bytes, bytes + frame.Size());
}

struct OrderCase {
  int Count;
  std::vector<int> Starts;  // the order's first entries
};

class SpreadOrderOf : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SpreadOrderOf, StartsAtZeroHalvesTheGapsAndTakesEveryFrameOnce) {
  const OrderCase& c = GetParam();
  const std::vector<int> order = SpreadOrder(c.Count);
  ASSERT_GE(order.size(), c.Starts.size());
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + std::ptrdiff_t(c.Starts.size())), c.Starts);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> every(std::size_t(c.Count));
  std::iota(every.begin(), every.end(), 0);
  EXPECT_EQ(sorted, every);
}

INSTANTIATE_TEST_SUITE_P(Counts, SpreadOrderOf,
                         ::testing::Values(OrderCase{0, {}}, OrderCase{1, {0}}, OrderCase{2, {0, 1}},
                                           OrderCase{3, {0, 1, 2}}, OrderCase{4, {0, 2, 1, 3}},
                                           OrderCase{8, {0, 4, 2, 6, 1, 3, 5, 7}},
                                           // Every 45 degrees among the first eight.
                                           OrderCase{36, {0, 18, 9, 27, 4, 13, 22, 31}}, OrderCase{97, {0, 48, 24, 72}},
                                           OrderCase{16384, {0, 8192, 4096}}),
                         [](const auto& info) { return "of" + std::to_string(info.param.Count); });

class SpreadLoad : public ::testing::TestWithParam<int> {};

// The same frames, byte for byte, as the load in file order, on one thread
// or several; the events in spread order, each seeing the frames stored
// before it held and the nearest of them chosen for any other frame.
TEST_P(SpreadLoad, StoresTheSameFramesWithTheEventsInSpreadOrder) {
  TempDir dir;
  const fs::path file = dir / "spin.360";
  WriteContainerFile(file, BikeFrames(8));
  TBitmap360 plain(nullptr);
  plain.LoadFromFile(file.string());

  TBitmap360 store(nullptr);
  store.SetLoadThreads(GetParam());
  store.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
  std::vector<int> events;
  std::vector<int> nearestToThree;
  store.OnImageLoaded = [&](TObject*) {
    events.push_back(store.Current());
    EXPECT_TRUE(store.Holds(store.Current()));
    nearestToThree.push_back(store.NearestHeld(3));
  };
  TContainerSource source(file.string());
  store.LoadFrom(source);
  EXPECT_EQ(events, (std::vector<int>{0, 4, 2, 6, 1, 3, 5, 7}));
  // 0 alone; 0 and 4 (4 is nearer); then 2 and 4 tie, the one before wins.
  EXPECT_EQ(nearestToThree, (std::vector<int>{0, 4, 2, 2, 2, 3, 3, 3}));
  ASSERT_EQ(store.Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Held(store, i), Held(plain, i)) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Threads, SpreadLoad, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "_threads"; });

// A spread load stops at its first failure as one in file order does: the
// frames stored before it are held, the failing one empty, the rest absent.
TEST(SpreadLoadFailure, StopsAtTheFirstFailureInItsOrder) {
  TempDir dir;
  std::vector<TBytes> frames = BikeFrames(8);
  frames[6] = TBytes(300, 0);  // the fourth to load: 0, 4, 2, 6
  const fs::path broken = dir / "broken.360";
  WriteContainerFile(broken, frames);
  const fs::path cut = dir / "cut.360";
  WriteContainerFile(cut, BikeFrames(8));
  // The file ends 100 bytes into frame 4, the second to load.
  std::uintmax_t end = 4 + 100;
  for (int i = 0; i < 4; ++i) end += 4 + frames[std::size_t(i)].size();
  fs::resize_file(cut, end);

  struct Case {
    fs::path File;
    std::vector<int> Loaded;
    int Failed;
  } const cases[] = {{broken, {0, 4, 2}, 6}, {cut, {0}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.filename().string());
    RecordingDialogs dialogs;
    TBitmap360 store(nullptr);
    store.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
    std::vector<int> events;
    store.OnImageLoaded = [&](TObject*) { events.push_back(store.Current()); };
    TContainerSource source(c.File.string());
    EXPECT_THROW(store.LoadFrom(source), Exception);
    EXPECT_EQ(events, c.Loaded);
    for (int i = 0; i < store.Count(); ++i) {
      const bool loaded = std::find(c.Loaded.begin(), c.Loaded.end(), i) != c.Loaded.end();
      EXPECT_EQ(store.Holds(i), loaded) << i;
      if (i == c.Failed) {
        EXPECT_TRUE(store.Frame(i) && store.Frame(i)->Size() == 0) << "the failing entry is empty";
      }
    }
  }
}

}  // namespace
