// Frames handed from a store that loads on a thread of its own to a store
// read on another, as the stage's load does: the reading store takes each
// frame as it is stored and reads it, and every frame stored before it,
// while the load goes on storing the next (under ThreadSanitizer in the
// thread tree), and ends with the frames a load in file order stores.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"
#include "tests/support/containers.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TBytes Held(const TBitmap360& store, int index) {
  if (!store.Frame(index)) return {};
  TMemoryStream& frame = *store.Frame(index);
  const auto* bytes = static_cast<const std::uint8_t*>(frame.Memory());
  return TBytes(bytes, bytes + frame.Size());
}

struct THanded {
  int Index = 0;
  int Count = 0;
  std::shared_ptr<TMemoryStream> Frame;
};

// What the loading thread hands over, in the order it stores; none once the
// load has ended.
class THandover {
 public:
  void Put(std::optional<THanded> handed) {
    {
      std::lock_guard lock(FLock);
      FQueue.push_back(std::move(handed));
    }
    FChanged.notify_one();
  }
  std::optional<THanded> Take() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return !FQueue.empty(); });
    std::optional<THanded> handed = std::move(FQueue.front());
    FQueue.pop_front();
    return handed;
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::optional<THanded>> FQueue;
};

class StoreHandover : public ::testing::TestWithParam<int> {};

TEST_P(StoreHandover, FramesReadWhileLaterOnesAreStoredAreTheLoadsFrames) {
  TempDir dir;
  const fs::path file = dir / "spin.360";
  WriteContainerFile(file, BikeFrames(8));
  TBitmap360 plain(nullptr);
  plain.LoadFromFile(file.string());

  THandover handover;
  std::jthread load([&] {
    TBitmap360 loading(nullptr);
    loading.SetLoadThreads(GetParam());
    loading.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
    loading.OnImageLoaded = [&](TObject*) {
      const int index = loading.Current();
      handover.Put(THanded{index, loading.Count(), loading.SharedFrame(index)});
    };
    TContainerSource source(file.string());
    loading.LoadFrom(source);
    handover.Put(std::nullopt);
  });

  TBitmap360 shown(nullptr);
  std::uint64_t read = 0;
  while (const std::optional<THanded> handed = handover.Take()) {
    shown.PutFrame(handed->Index, handed->Count, handed->Frame);
    // Every frame held so far read whole, in place, as the view reads it.
    for (int i = 0; i < shown.Count(); ++i) {
      if (!shown.Holds(i)) continue;
      TPicture picture, reference;
      shown.CopyFrameTo(i, picture);
      plain.CopyFrameTo(i, reference);
      EXPECT_EQ(picture.Width(), reference.Width());
      EXPECT_EQ(picture.Height(), reference.Height());
      for (std::uint8_t byte : Held(shown, i)) read += byte;
    }
    EXPECT_EQ(shown.Current(), 0) << "putting a frame does not move the current one";
  }
  load.join();
  EXPECT_GT(read, 0u);
  ASSERT_EQ(shown.Count(), plain.Count());
  for (int i = 0; i < plain.Count(); ++i) EXPECT_EQ(Held(shown, i), Held(plain, i)) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Threads, StoreHandover, ::testing::Values(1, 4),
                         [](const auto& info) { return "on" + std::to_string(info.param); });

TEST(StoreHandoverPut, RefusesAnIndexOutsideTheSpin) {
  TBitmap360 store(nullptr);
  EXPECT_THROW(store.PutFrame(3, 3, nullptr), ERangeError);
  EXPECT_THROW(store.PutFrame(-1, 3, nullptr), ERangeError);
  EXPECT_EQ(store.Count(), 0);
}

}  // namespace
