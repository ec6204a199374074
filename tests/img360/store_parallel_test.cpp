// Loads decoded on worker threads against the load on one thread: the same
// events, boxes, failures and frames, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/frame_workers.h"
#include "img360/load_error.h"
#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "tests/support/containers.h"
#include "tests/support/test_files.h"

namespace {

// Damaged on purpose: a frame whose start of frame marker is gone cannot be
// decoded; one cut inside its scan decodes with warnings.
TBytes WithoutFrameHeader(TBytes jpeg) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 11] = 0x00;  // the first component's sampling factors: "Bogus sampling factors"
      return jpeg;
    }
  throw std::runtime_error("no SOF0 marker");
}

TBytes CutInsideScan(TBytes jpeg) {
  jpeg.resize(jpeg.size() * 2 / 3);
  return jpeg;
}

// Everything a load let be seen, in order: each event with the store's
// index, count and the frame's bytes, each box, and how it ended.
struct TLoadRecord {
  std::vector<std::string> Log;
  std::vector<TBytes> Frames;  // per entry afterwards; "absent" as a 1-byte {0xFF}
  friend bool operator==(const TLoadRecord&, const TLoadRecord&) = default;
};

struct TLoadSetup {
  int Threads = 1;
  std::int64_t QueueBytes = TBitmap360::kDefaultLoadQueueBytes;
  int FitWidth = 0, FitHeight = 0;
  int RaiseAt = -1;  // the handler raises at this frame
};

// Loads into the store: a container by its name, or any other source.
using TLoad = std::function<void(TBitmap360&)>;

TLoadRecord Record(const TLoad& load, const TLoadSetup& setup) {
  TLoadRecord record;
  TDialogSink previous = SetDialogSink([&](const TDialogRequest& box) {
    record.Log.push_back("box " + std::to_string(int(box.Kind)) + ": " + box.Text);
  });
  TBitmap360 store(nullptr);
  store.SetLoadThreads(setup.Threads);
  store.SetLoadQueueBytes(setup.QueueBytes);
  store.SetFitBox(setup.FitWidth, setup.FitHeight);
  store.OnImageLoaded = [&](TObject*) {
    TMemoryStream* frame = store.Frame(store.Current());
    record.Log.push_back("loaded " + std::to_string(store.Current()) + " of " + std::to_string(store.Count()) + ", " +
                         std::to_string(frame->Size()) + " bytes");
    if (store.Current() == setup.RaiseAt) throw EInvalidOperation("handler raised");
  };
  try {
    load(store);
    record.Log.push_back("done");
  } catch (const EAbort&) {
    record.Log.push_back("aborted");
  } catch (const Exception& e) {
    record.Log.push_back(std::string("raised ") + typeid(e).name() + ": " + e.Message());
  }
  SetDialogSink(previous);
  record.Log.push_back("count " + std::to_string(store.Count()) + ", current " + std::to_string(store.Current()));
  for (int i = 0; i < store.Count(); ++i) {
    TMemoryStream* frame = store.Frame(i);
    record.Frames.push_back(frame ? TBytes(frame->Memory(), frame->Memory() + frame->Size()) : TBytes{0xFF});
  }
  return record;
}

TLoadRecord Record(const std::string& fileName, const TLoadSetup& setup) {
  return Record([&](TBitmap360& store) { store.LoadFromFile(fileName); }, setup);
}

struct ParallelCase {
  const char* name;
  std::vector<TBytes> frames;  // empty: no file at all
  TLoadSetup setup;
  const char* ends;  // the log's line for how the load ended
};

std::vector<ParallelCase> Cases() {
  std::vector<TBytes> corrupt = BikeFrames(9);
  corrupt[5] = WithoutFrameHeader(corrupt[5]);
  std::vector<TBytes> warned = BikeFrames(9);
  warned[3] = CutInsideScan(warned[3]);
  std::vector<TBytes> twiceWarned = warned;
  twiceWarned[6] = CutInsideScan(twiceWarned[6]);
  TLoadSetup fitted;
  fitted.FitWidth = 100;
  fitted.FitHeight = 100;
  TLoadSetup raiseAt2, raiseAtLast, raiseAt0;
  raiseAt2.RaiseAt = 2;
  raiseAtLast.RaiseAt = 8;
  raiseAt0.RaiseAt = 0;
  return {
      {"the whole photographed spin", BikeFrames(34), {}, "done"},
      {"the spin fitted to 100 x 100", BikeFrames(34), fitted, "done"},
      {"frame 5 of 9 corrupt", corrupt, {}, "raised"},
      {"warnings at frame 3", warned, {}, "done"},
      {"warnings at frames 3 and 6", twiceWarned, {}, "done"},
      {"a missing file", {}, {}, "aborted"},
      {"the handler raises at frame 2", BikeFrames(9), raiseAt2, "raised"},
      {"the handler raises at frame 0", BikeFrames(9), raiseAt0, "raised"},
      {"the handler raises at the last frame", BikeFrames(9), raiseAtLast, "raised"},
      {"one frame", BikeFrames(1), {}, "done"},
  };
}

TEST(StoreParallelLoad, SameEventsBoxesFailuresAndFramesAsOneThread) {
  for (const ParallelCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = (dir / "spin.360").string();
    if (!c.frames.empty()) WriteFileBytes(file, ContainerBytes(std::int32_t(c.frames.size()), c.frames));

    TLoadRecord serial = Record(file, c.setup);
    ASSERT_GE(serial.Log.size(), 2u);
    EXPECT_EQ(serial.Log[serial.Log.size() - 2].rfind(c.ends, 0), 0u) << serial.Log[serial.Log.size() - 2];
    for (int threads : {2, 3, 8}) {
      for (std::int64_t queue : {TBitmap360::kDefaultLoadQueueBytes, std::int64_t(1)}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, queue of " + std::to_string(queue) + " bytes");
        TLoadSetup setup = c.setup;
        setup.Threads = threads;
        setup.QueueBytes = queue;
        TLoadRecord parallel = Record(file, setup);
        EXPECT_EQ(parallel.Log, serial.Log);
        EXPECT_TRUE(parallel.Frames == serial.Frames) << "frames differ";
      }
    }
  }
}

// The same frames as JPEG files load as the container does, on one thread or
// several: the same events, boxes and frames; a frame that fails is named by
// its file.
TEST(StoreParallelLoad, JPEGFilesLoadAsTheContainerOfTheSameFrames) {
  for (const ParallelCase& c : Cases()) {
    if (c.frames.empty()) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string container = (dir / "spin.360").string();
    WriteFileBytes(container, ContainerBytes(std::int32_t(c.frames.size()), c.frames));
    std::vector<std::string> files;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      files.push_back((dir / ("frame_" + std::to_string(i) + ".jpg")).string());
      WriteFileBytes(files.back(), c.frames[i]);
    }
    TLoadRecord expected = Record(container, c.setup);
    for (std::string& line : expected.Log) {
      const std::string raised = std::string("raised ") + typeid(ELoadFailureAs<Exception>).name() + ": ";
      if (line.rfind(raised, 0) == 0 && line != raised + "handler raised")
        line = raised + "frame_5.jpg: " + line.substr(raised.size());
    }
    for (int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      TLoadSetup setup = c.setup;
      setup.Threads = threads;
      TLoadRecord loaded = Record(
          [&](TBitmap360& store) {
            TFileListSource source(files);
            store.LoadFrom(source);
          },
          setup);
      EXPECT_EQ(loaded.Log, expected.Log);
      EXPECT_TRUE(loaded.Frames == expected.Frames) << "frames differ";
    }
  }
}

// What the one-thread load leaves, told out loud for the failing cases.
TEST(StoreParallelLoad, FailuresLeaveTheStateOfTheOneThreadLoad) {
  std::vector<TBytes> corrupt = BikeFrames(9);
  corrupt[5] = WithoutFrameHeader(corrupt[5]);
  TempDir dir;
  const std::string file = (dir / "spin.360").string();
  WriteFileBytes(file, ContainerBytes(9, corrupt));
  TLoadSetup setup;
  setup.Threads = 4;
  TLoadRecord record = Record(file, setup);
  ASSERT_EQ(record.Frames.size(), 9u);
  for (int i = 0; i < 5; ++i) EXPECT_GT(record.Frames[std::size_t(i)].size(), 1u) << i;
  EXPECT_TRUE(record.Frames[5].empty()) << "the failing frame is an empty stream";
  for (int i = 6; i < 9; ++i) EXPECT_EQ(record.Frames[std::size_t(i)], TBytes{0xFF}) << "absent " << i;
  EXPECT_EQ(record.Log.back(), "count 9, current 4");

  WriteFileBytes(file, ContainerBytes(9, BikeFrames(9)));
  setup.RaiseAt = 2;
  record = Record(file, setup);
  EXPECT_EQ(record.Log.back(), "count 9, current 2");
  EXPECT_GT(record.Frames[2].size(), 1u) << "the frame whose handler raised is kept";
  EXPECT_EQ(record.Frames[3], TBytes{0xFF});

  TLoadSetup missing;
  missing.Threads = 4;
  record = Record((dir / "nothing.360").string(), missing);
  EXPECT_EQ(record.Log,
            (std::vector<std::string>{"box 0: No se pudo abrir el fichero: \r\r" + (dir / "nothing.360").string(),
                                      "aborted", "count 0, current -1"}));
}

// A box comes while its frame loads: after the events of the frames before.
TEST(StoreParallelLoad, ABoxComesBetweenTheEventsOfItsNeighbours) {
  std::vector<TBytes> frames = BikeFrames(9);
  frames[3] = CutInsideScan(frames[3]);
  frames[5] = WithoutFrameHeader(frames[5]);
  TempDir dir;
  const std::string file = (dir / "spin.360").string();
  WriteFileBytes(file, ContainerBytes(9, frames));
  TLoadSetup setup;
  setup.Threads = 3;
  const std::string loaded = " of 9, 470934 bytes";  // 480 x 327, 24 bits
  EXPECT_EQ(Record(file, setup).Log,
            (std::vector<std::string>{
                "loaded 0" + loaded, "loaded 1" + loaded, "loaded 2" + loaded, "box 1: Premature end of JPEG file",
                "loaded 3" + loaded, "loaded 4" + loaded,
                std::string("raised ") + typeid(ELoadFailureAs<Exception>).name() + ": Bogus sampling factors",
                "count 9, current 4"}));
}

TEST(StoreParallelLoad, ThreadsAreOnePerCoreByDefaultAndAtLeastOne) {
  TBitmap360 store(nullptr);
  EXPECT_EQ(store.LoadThreads(), TBitmap360::DefaultLoadThreads());
  EXPECT_GE(store.LoadThreads(), 1);
  EXPECT_THROW(store.SetLoadThreads(0), ERangeError);
  store.SetLoadThreads(3);
  EXPECT_EQ(store.LoadThreads(), 3);
}

// The work space of the decodes under way grows with the threads, so that a
// machine with many cores decodes as many large frames at once, but never
// past the load's budget, and never below what the frame waited for needs.
struct ScratchCase {
  int Threads;
  std::int64_t DecodeBytes, Budget, Expected;
};
class LoadScratch : public ::testing::TestWithParam<ScratchCase> {};

constexpr std::int64_t kMiB = std::int64_t(1) << 20;
constexpr std::int64_t kNoBudget = std::numeric_limits<std::int64_t>::max();

TEST_P(LoadScratch, OneDecodesLimitPerThreadWithinTheBudget) {
  const ScratchCase& c = GetParam();
  EXPECT_EQ(LoadScratchBytes(c.Threads, c.DecodeBytes, c.Budget), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Threads, LoadScratch,
                         ::testing::Values(ScratchCase{1, 512 * kMiB, 2048 * kMiB, 512 * kMiB},
                                           ScratchCase{3, 512 * kMiB, 2048 * kMiB, 1536 * kMiB},
                                           // 32 threads: held to the budget's 4 decodes.
                                           ScratchCase{32, 512 * kMiB, 2048 * kMiB, 2048 * kMiB},
                                           // A budget below one decode's limit still lets one run.
                                           ScratchCase{8, 512 * kMiB, 100 * kMiB, 512 * kMiB},
                                           // No budget and the largest limit: no overflow.
                                           ScratchCase{64, kNoBudget / 2, kNoBudget, kNoBudget / 2 * 2}),
                         [](const auto& info) { return "Threads" + std::to_string(info.param.Threads); });

}  // namespace
