// Regions decoded on the loader's own thread: what was asked, then the same
// region of the next frames in the turning direction within the budget, and
// failures told without taking anything down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "img360/frame_source.h"
#include "img360/region_loader.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 6;

// What the loader said it did, waited for by the test.
struct TReadyLog {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::pair<int, bool>> Done;  // frame, decoded

  TRegionLoader::TReady Handler() {
    return [this](const TRegionKey& key, bool decoded) {
      std::lock_guard lock(Lock);
      Done.push_back({key.Frame, decoded});
      Changed.notify_all();
    };
  }
  // Waits (generously) until `count` have been told; false if they never are.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(Lock);
    return Changed.wait_for(lock, 60s, [&] { return Done.size() >= count; });
  }
};

class RegionLoading : public ::testing::Test {
 protected:
  RegionLoading() {
    std::vector<TBytes> frames;
    for (int i = 0; i < kFrames; ++i) {
      frames.push_back(CjpegFrame(96 + 16 * i, 64));
      FSizes.push_back({96 + 16 * i, 64});
    }
    FFile = (FDir / "spin.360").string();
    WriteContainerFile(FFile, frames);
    auto source = std::make_shared<TContainerSource>(FFile);
    source->Locate(source->Count());
    FSource = source;
  }
  TempDir FDir;
  std::string FFile;
  std::shared_ptr<const TFrameSource> FSource;
  std::vector<TFrameSize> FSizes;  // each frame's, as it was written
  TReadyLog FLog;
};

TEST_F(RegionLoading, TheRegionAskedThenTheNextFramesAheadAsADirectDecodeGivesThem) {
  TRegionLoader loader(FSource, FSizes, TRegionCache::kDefaultBudget, FLog.Handler());
  const TRegionKey asked{4, 8, {8, 8, 40, 32}};
  loader.Request(asked, -1, kFrames);
  ASSERT_TRUE(FLog.WaitFor(kFrames));
  std::vector<int> order;
  for (const auto& [frame, decoded] : FLog.Done) {
    order.push_back(frame);
    EXPECT_TRUE(decoded) << frame;
  }
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0, 5})) << "backwards round the circle";

  TRegionDecoder direct(nullptr);
  std::vector<std::uint8_t> buffer;
  for (int frame = 0; frame < kFrames; ++frame) {
    TRegionKey key = asked;
    key.Frame = frame;
    std::shared_ptr<const TBitmap> kept = loader.Find(key);
    ASSERT_NE(kept, nullptr) << frame;
    TBitmap expected;
    direct.DecodeRegion(FSource->Read(std::size_t(frame), buffer), 8, asked.Region, expected);
    ASSERT_EQ(kept->Width(), expected.Width());
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x) ASSERT_EQ(kept->Pixel(x, y), expected.Pixel(x, y)) << frame;
  }
}

// A spin in rows turns within the row shown: ahead goes round that row only.
TEST_F(RegionLoading, AheadGoesRoundTheRowAskedOnly) {
  TRegionLoader loader(FSource, FSizes, TRegionCache::kDefaultBudget, FLog.Handler());
  loader.Request({4, 8, {0, 0, 16, 16}}, 1, 3, 3);  // the second of two rows of three
  ASSERT_TRUE(FLog.WaitFor(3));
  std::this_thread::sleep_for(200ms);
  std::lock_guard lock(FLog.Lock);
  EXPECT_EQ(FLog.Done, (std::vector<std::pair<int, bool>>{{4, true}, {5, true}, {3, true}}));
}

TEST_F(RegionLoading, LookingAheadStopsBeforeItWouldPushOutTheRegionAsked) {
  // Room for three regions of 40 x 32 at 24 bits (120 bytes a row).
  TRegionLoader loader(FSource, FSizes, 3 * 120 * 32, FLog.Handler());
  const TRegionKey asked{0, 8, {0, 0, 40, 32}};
  loader.Request(asked, 1, kFrames);
  ASSERT_TRUE(FLog.WaitFor(3));
  // Nothing more comes: give the thread time to do what it would.
  std::this_thread::sleep_for(200ms);
  std::lock_guard lock(FLog.Lock);
  EXPECT_EQ(FLog.Done, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
  EXPECT_NE(loader.Find(asked), nullptr);
}

TEST_F(RegionLoading, AFrameThatCannotBeReadIsToldAndTheLoaderGoesOn) {
  // Room for one region: nothing is decoded ahead.
  TRegionLoader loader(FSource, FSizes, 3 * 16 * 16, FLog.Handler());
  // Cut short after the records were read, as by another program: the
  // last frame is gone.
  std::filesystem::resize_file(FFile, std::filesystem::file_size(FFile) - 400);
  loader.Request({kFrames - 1, 8, {0, 0, 16, 16}}, -1, kFrames);
  ASSERT_TRUE(FLog.WaitFor(1));
  // Asked again, as a view asks on every paint, it is not tried again.
  loader.Request({kFrames - 1, 8, {0, 0, 8, 8}}, -1, kFrames);
  std::this_thread::sleep_for(200ms);
  {
    std::lock_guard lock(FLog.Lock);
    EXPECT_EQ(FLog.Done.size(), 1u);
  }
  loader.Request({0, 8, {0, 0, 16, 16}}, 1, kFrames);
  ASSERT_TRUE(FLog.WaitFor(2));
  {
    std::lock_guard lock(FLog.Lock);
    EXPECT_EQ(FLog.Done, (std::vector<std::pair<int, bool>>{{kFrames - 1, false}, {0, true}}));
  }
  // Until the loader is told the files changed.
  loader.Clear();
  loader.Request({kFrames - 1, 8, {0, 0, 16, 16}}, -1, kFrames);
  ASSERT_TRUE(FLog.WaitFor(3));
  std::lock_guard lock(FLog.Lock);
  EXPECT_EQ(FLog.Done.back(), (std::pair<int, bool>{kFrames - 1, false}));
}

// A frame's datastream changed in place after the records were read, its
// length kept, as another program may rewrite a file: what it decodes to now
// is not the frame.
struct InPlaceChange {
  const char* Name;
  TBytes (*Change)(TBytes datastream);
};
void PrintTo(const InPlaceChange& c, std::ostream* os) { *os << c.Name; }

class RegionOfAChangedFrame : public RegionLoading, public ::testing::WithParamInterface<InPlaceChange> {};

TEST_P(RegionOfAChangedFrame, IsToldAsFailedAndNotKept) {
  constexpr int kChanged = 2;
  {
    std::vector<TBytes> frames = ContainerFrames(ReadFileBytes(FFile));
    const std::size_t length = frames[kChanged].size();
    frames[kChanged] = GetParam().Change(frames[kChanged]);
    ASSERT_EQ(frames[kChanged].size(), length);
    WriteContainerFile(FFile, frames);
  }
  TRegionLoader loader(FSource, FSizes, TRegionCache::kDefaultBudget, FLog.Handler());
  const TRegionKey changed{kChanged, 8, {0, 0, FSizes[kChanged].Width, FSizes[kChanged].Height}};
  loader.Request(changed, 1, 1, kChanged);
  ASSERT_TRUE(FLog.WaitFor(1));
  const TRegionKey other{kChanged + 1, 8, changed.Region};
  loader.Request(other, 1, 1, kChanged + 1);
  ASSERT_TRUE(FLog.WaitFor(2));
  std::lock_guard lock(FLog.Lock);
  EXPECT_EQ(FLog.Done, (std::vector<std::pair<int, bool>>{{kChanged, false}, {kChanged + 1, true}}));
  EXPECT_EQ(loader.Find(changed), nullptr);
  EXPECT_NE(loader.Find(other), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Changes, RegionOfAChangedFrame,
                         ::testing::Values(InPlaceChange{"smallerPicturePaddedWithZeros",
                                                         [](TBytes datastream) {
                                                           TBytes smaller = CjpegFrame(48, 32);
                                                           smaller.resize(datastream.size(), 0);
                                                           return smaller;
                                                         }},
                                           InPlaceChange{"secondHalfZeros",
                                                         [](TBytes datastream) {
                                                           std::fill(datastream.begin() +
                                                                         std::ptrdiff_t(datastream.size() / 2),
                                                                     datastream.end(), 0);
                                                           return datastream;
                                                         }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegionLoading, AFrameOutsideTheSourceFailsAndALoaderGoesAwayWhileBusy) {
  {
    TRegionLoader loader(FSource, FSizes, TRegionCache::kDefaultBudget, FLog.Handler());
    loader.Request({kFrames + 3, 8, {0, 0, 16, 16}}, 1, kFrames + 5);
    ASSERT_TRUE(FLog.WaitFor(1));
    EXPECT_EQ(FLog.Done[0], (std::pair<int, bool>{kFrames + 3, false}));
    loader.Request({0, 8, {0, 0, 96, 64}}, 1, kFrames);
  }  // destroyed at once, whatever it was doing
  TRegionLoader loader(FSource, FSizes, TRegionCache::kDefaultBudget, FLog.Handler());
  loader.Clear();
  EXPECT_EQ(loader.Find({0, 8, {0, 0, 96, 64}}), nullptr);
}

}  // namespace
