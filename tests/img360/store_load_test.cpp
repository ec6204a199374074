// Loading .360 containers built here from cjpeg frames: what is raised, what
// the store holds afterwards and what its handlers saw.
#include <gtest/gtest.h>

#include <functional>

#include "img360/bitmap360.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace {

// These tests build small containers in memory, write them to a temporary file and load them into
// a store, then compare the exception, the count, the current frame and the held bytes with fixed
// expectations. The helper Load drives most of them: it installs a handler that records each
// stored frame, turns an exception into text and returns both. The container helpers rely on one
// layout, a four-byte frame count and then a four-byte length before each frame's bytes, so cut
// positions can be computed from the frame size. Later tests call the store directly where they
// need a handler of their own, or to add and replace frames after a load.
const TBytes& SmallFrame() { return CjpegFrame(16, 8); }

// Identical frames give every record the same size, which the cut positions in the tests below
// depend on.
std::vector<TBytes> Frames(int count) { return std::vector<TBytes>(std::size_t(count), SmallFrame()); }

// (Current, Count) inside each OnImageLoaded, and whether frames 0 .. Current
// were complete then.
struct TLoadSeen {
  std::vector<std::pair<int, int>> Events;
  bool FramesCompleteInHandlers = true;
  std::string Raised;  // "class: message", or "" when the load succeeded
};

// Replaces any handler the store had and leaves the store loaded, or partly loaded, for the caller
// to inspect. The exception is returned as text, so a table row can compare class and message in
// one string.
TLoadSeen Load(TBitmap360& store, const TBytes& container) {
  TempDir dir;
  WriteFileBytes(dir / "c.360", container);
  TLoadSeen seen;
  store.OnImageLoaded = [&](TObject* sender) {
    EXPECT_EQ(sender, &store);
    seen.Events.push_back({store.Current(), store.Count()});
    // Earlier frames are checked again at every event, so one that is lost or emptied while a
    // later one loads also clears the flag.
    for (int i = 0; i <= store.Current(); ++i)
      if (!store.Frame(i) || store.Frame(i)->Size() == 0) seen.FramesCompleteInHandlers = false;
  };
  // The two specific classes are caught before Exception, which would otherwise take them and lose
  // the class name. The prefix "Exception" therefore stands for any other class derived from it.
  try {
    store.LoadFromFile((dir / "c.360").string());
  } catch (const ERangeError& e) {
    seen.Raised = "ERangeError: " + e.Message();
  } catch (const EReadError& e) {
    seen.Raised = "EReadError: " + e.Message();
  } catch (const Exception& e) {
    seen.Raised = "Exception: " + e.Message();
  }
  return seen;
}

// The count is the same in every pair, because the store has its full count before the first frame
// is reported: two frames loaded out of five give (0, 5) and (1, 5).
std::vector<std::pair<int, int>> EventsUpTo(int loaded, int count) {
  std::vector<std::pair<int, int>> events;
  for (int i = 0; i < loaded; ++i) events.push_back({i, count});
  return events;
}

// The size must not exceed the length of the bytes, or resize would append zeros instead of
// cutting.
TBytes Cut(TBytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// A load failing at frame k leaves current at k - 1 and events at k. Failing at frame 0 is the
// exception: current is 0 with no events, since the store already has entries. Only an empty store
// has current -1.
struct LoadCase {
  const char* name;
  TBytes container;
  const char* raised;
  int count;
  int current;
  int events;  // OnImageLoaded fired for frames 0 .. events - 1
};

// Cuts are counted from the container's start: 4 bytes of count, then whole records. 4 + 2 *
// record is where frame 2's length begins, so 2 more bytes end inside that length, and 4 + frame /
// 2 more end inside its data. A count refused before the store takes it leaves 0 frames, while a
// bad frame length leaves the announced count.
std::vector<LoadCase> LoadCases() {
  const std::size_t frame = SmallFrame().size();
  const std::size_t record = 4 + frame;
  return {
      {"no frames", ContainerBytes(0, {}), "", 0, -1, 0},
      {"one frame", ContainerBytes(1, Frames(1)), "", 1, 0, 1},
      {"three frames", ContainerBytes(3, Frames(3)), "", 3, 2, 3},
      {"36 frames", ContainerBytes(36, Frames(36)), "", 36, 35, 36},
      {"72 frames", ContainerBytes(72, Frames(72)), "", 72, 71, 72},
      {"negative count", ContainerBytes(-1, Frames(1)), "ERangeError: Range check error", 0, -1, 0},
      {"count 2^29", ContainerBytes(1 << 29, Frames(1)), "ERangeError: Range check error", 0, -1, 0},
      {"count 2^29 - 1 in 8 bytes", Concat(Int32Bytes((1 << 29) - 1), Int32Bytes(0)), "EReadError: Stream read error",
       0, -1, 0},
      {"a count alone", Int32Bytes(1), "EReadError: Stream read error", 0, -1, 0},
      {"count cut short", {3, 0}, "EReadError: Stream read error", 0, -1, 0},
      {"cut inside frame 2 of 5", Cut(ContainerBytes(5, Frames(5)), 4 + 2 * record + 4 + frame / 2),
       "EReadError: Stream read error", 5, 1, 2},
      {"cut inside the length of frame 2", Cut(ContainerBytes(3, Frames(3)), 4 + 2 * record + 2),
       "EReadError: Stream read error", 3, 1, 2},
      {"bytes after the last frame", Concat(ContainerBytes(2, Frames(2)), TBytes(100, 0xAB)), "", 2, 1, 2},
      {"zero length of frame 1", ContainerBytes(3, {SmallFrame(), {}, SmallFrame()}),
       "Exception: Premature end of input file", 3, 0, 1},
      {"zero length of frame 0", ContainerBytes(1, {{}}), "Exception: Premature end of input file", 1, 0, 0},
      {"negative frame length", Concat(Int32Bytes(1), Int32Bytes(-4)), "EReadError: Stream read error", 1, 0, 0},
      {"not a JPEG", ContainerBytes(1, {TBytes{'h', 'e', 'l', 'l', 'o'}}),
       "Exception: Not a JPEG file: starts with 0x68 0x65", 1, 0, 0},
  };
}

TEST(StoreLoad, ContainersAsATable) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    TBitmap360 store(nullptr);
    TLoadSeen seen = Load(store, c.container);
    EXPECT_EQ(seen.Raised, c.raised);
    EXPECT_EQ(store.Count(), c.count);
    EXPECT_EQ(store.Current(), c.current);
    EXPECT_EQ(seen.Events, EventsUpTo(c.events, c.count));
    EXPECT_TRUE(seen.FramesCompleteInHandlers);
  }
}

// After a failure at frame k: frames before it complete, k empty, the rest
// absent; none of them crashes what touches it.
TEST(StoreLoad, EntriesLeftByAFailedLoadActAsEmptyFrames) {
  // Ten bytes past the two whole records are frame 2's length and the first 6 bytes of its data.
  const std::size_t record = 4 + SmallFrame().size();
  TBitmap360 store(nullptr);
  TLoadSeen seen = Load(store, Cut(ContainerBytes(5, Frames(5)), 4 + 2 * record + 10));
  ASSERT_EQ(seen.Raised, "EReadError: Stream read error");
  ASSERT_EQ(store.Count(), 5);
  EXPECT_GT(store.Frame(1)->Size(), 0);
  EXPECT_EQ(store.Frame(2)->Size(), 0);
  EXPECT_EQ(store.Frame(3), nullptr);

  // Frame 2 is an empty stream while 3 and 4 are null; both kinds have to behave alike here.
  for (int index : {2, 3, 4}) {
    SCOPED_TRACE(index);
    store.SetCurrent(index);
    EXPECT_EQ(store.Current(), index);
    TPicture picture;
    // Starting from a 3 x 3 bitmap shows that copying an empty frame clears the picture instead of
    // leaving it untouched.
    picture.Bitmap().SetSize(3, 3);
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
  }
  // The loop left the last frame, 4, current, so the next one wraps round to 0.
  store.Next();
  EXPECT_EQ(store.Current(), 0);

  int resized = 0;
  store.OnImageResized = [&](TObject*) { ++resized; };
  store.ResizeFrames(8, 4);
  // The handler runs once for each of the five entries, including the three without an image.
  EXPECT_EQ(resized, 5);
  EXPECT_EQ(store.Frame(3), nullptr) << "an empty frame has nothing to rescale";
  TPicture picture;
  store.First();
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 8);

  TMemoryStream source;
  FillStream(source, SmallFrame());
  // An entry that was null can still be filled. The new frame keeps its own width of 16, not the 8
  // that the others were resized to.
  store.ReplaceFrame(source, true, 3);
  store.SetCurrent(3);
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 16);
}

// Frames that each decode far beyond their few bytes are refused before any
// is decoded when, as their headers tell, they would pass the budget
// together; the frame that would pass it is left empty, none is stored.
TEST(StoreLoad, FramesBeyondTheBudgetAreRefusedWithOutOfMemoryBeforeAnyIsDecoded) {
  // A row is 16 * 3 = 48 bytes, already a multiple of 4, so it needs no padding. The image takes
  // 54 + 384 = 438 bytes.
  const std::int64_t frameImage = 54 + 48 * 8;  // BMP file image of a 16 x 8 frame
  TBitmap360 store(nullptr);
  EXPECT_EQ(store.LoadBudget(), TBitmap360::kDefaultLoadBudget);
  // Three frames take exactly 1314 bytes and a fourth would need 1752, so frame 3 is the one left
  // empty. Frame 2 would fit, yet stays null because nothing is decoded.
  store.SetLoadBudget(3 * frameImage);
  TLoadSeen seen = Load(store, ContainerBytes(5, Frames(5)));
  EXPECT_EQ(seen.Raised, "Exception: Out of memory");
  ASSERT_EQ(store.Count(), 5);
  EXPECT_EQ(store.Frame(2), nullptr);
  EXPECT_EQ(store.Frame(3)->Size(), 0);
  EXPECT_EQ(store.Frame(4), nullptr);
  EXPECT_TRUE(seen.Events.empty());

  store.SetLoadBudget(5 * frameImage);
  EXPECT_EQ(Load(store, ContainerBytes(5, Frames(5))).Raised, "") << "exactly the budget fits";
}

TEST(StoreLoad, AHandlerThatEmptiesTheStoreStopsTheLoadCleanly) {
  TempDir dir;
  WriteFileBytes(dir / "c.360", ContainerBytes(3, Frames(3)));
  TBitmap360 store(nullptr);
  // Clearing from inside the handler removes the entries the load is still filling. The load has
  // to notice this and raise, not store frame 1 into an empty store.
  store.OnImageLoaded = [&](TObject*) { store.Clear(); };
  EXPECT_THROW(store.LoadFromFile((dir / "c.360").string()), EInvalidOperation);
  EXPECT_EQ(store.Count(), 0);
}

TEST(StoreLoad, AnotherLoadReplacesEverything) {
  TBitmap360 store(nullptr);
  Load(store, ContainerBytes(3, Frames(3)));
  // A different size and a smaller count tell replacement from appending, which would give 4
  // frames.
  TLoadSeen seen = Load(store, ContainerBytes(1, {CjpegFrame(24, 4)}));
  EXPECT_EQ(seen.Raised, "");
  EXPECT_EQ(store.Count(), 1);
  TPicture picture;
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 24);
}

// The held frame has djpeg's pixels, and is a BMP file image the bitmap class
// reads back.
TEST(StoreLoad, FramesHoldTheDecodedImageAsABMPFileImage) {
  TempDir dir;
  // At 21 pixels a row has 63 bytes and is padded to 64, and neither side is a multiple of the
  // 16-pixel blocks of 2x2 sampling, so padding and edge handling are both exercised.
  const TBytes& jpeg = CjpegFrame(21, 13, "-sample 2x2");
  WriteFileBytes(dir / "f.jpg", jpeg);
  ASSERT_EQ(RunCommand("djpeg -pnm -outfile " + ShellQuote((dir / "f.ppm").string()) + " " +
                       ShellQuote((dir / "f.jpg").string())),
            0);
  TPNMImage reference = ReadPNM(dir / "f.ppm");

  TBitmap360 store(nullptr);
  Load(store, ContainerBytes(1, {jpeg}));
  TMemoryStream* held = store.Frame(0);
  ASSERT_GE(held->Size(), 2);
  EXPECT_EQ(held->Memory()[0], 'B');
  EXPECT_EQ(held->Memory()[1], 'M');
  TPicture picture;
  store.CopyCurrentTo(picture);
  // The sizes are asserted first, so that the loops below stay inside both images.
  ASSERT_EQ(picture.Width(), 21);
  ASSERT_EQ(picture.Height(), 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 21; ++x)
      ASSERT_EQ(picture.Bitmap().Pixel(x, y),
                RGBColor(reference.Red(x, y), reference.Green(x, y), reference.Blue(x, y)))
          << x << ", " << y;
}

// Frames of one size decoded one after another through the one scratch
// picture: each keeps the image it was stored with, and a picture handed out
// keeps its pixels whatever the store decodes later.
TEST(StoreLoad, EachFrameKeepsItsOwnImage) {
  // All four share one size but differ in quality, colour or sampling, so pixels or a format left
  // over from the previous frame would show.
  const std::vector<TBytes> jpegs = {CjpegFrame(13, 7, "-quality 90"), CjpegFrame(13, 7, "-quality 30"),
                                     CjpegFrame(13, 7, "-grayscale"), CjpegFrame(13, 7, "-quality 50 -sample 1x1")};
  std::vector<TBytes> expected;
  for (const TBytes& jpeg : jpegs) {
    // A new decompressor for each image keeps the expected bytes free of anything carried over
    // between frames.
    TJPEGFileDecompressor alone(nullptr);
    TMemoryStream stream;
    FillStream(stream, jpeg);
    expected.push_back(BMPBytes(*alone.DecompressStream(stream)));
  }
  // If these two were equal, mixing up frames 0 and 1 could go unnoticed.
  ASSERT_NE(expected[0], expected[1]);

  TBitmap360 store(nullptr);
  std::vector<TBytes> seen;
  TPicture first;
  store.OnImageLoaded = [&](TObject*) {
    TMemoryStream* frame = store.Frame(store.Current());
    // The bytes are copied at the moment of storing, to be compared separately from what the store
    // holds at the end.
    seen.emplace_back(frame->Memory(), frame->Memory() + frame->Size());
    if (store.Current() == 0) store.CopyCurrentTo(first);
  };
  TempDir dir;
  WriteFileBytes(dir / "c.360", ContainerBytes(5, {jpegs[0], jpegs[1], jpegs[2], jpegs[3], jpegs[1]}));
  store.LoadFromFile((dir / "c.360").string());
  TMemoryStream more;
  FillStream(more, jpegs[0]);
  store.AddFrame(more, true);
  store.ReplaceFrame(more, true, 1);

  // Indexes into expected, in container order; the fifth frame repeats image 1.
  const std::vector<std::size_t> loaded = {0, 1, 2, 3, 1};
  ASSERT_EQ(seen.size(), loaded.size());
  for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(seen[i], expected[loaded[i]]) << "frame " << i;
  // Frame 1 now holds image 0 through the replacement, and the added frame 5 holds image 0 as
  // well.
  const std::vector<std::size_t> now = {0, 0, 2, 3, 1, 0};
  ASSERT_EQ(store.Count(), int(now.size()));
  for (std::size_t i = 0; i < now.size(); ++i) {
    TMemoryStream* frame = store.Frame(int(i));
    EXPECT_EQ(TBytes(frame->Memory(), frame->Memory() + frame->Size()), expected[now[i]]) << "frame " << i;
  }
  EXPECT_EQ(BMPBytes(first.Bitmap()), expected[0]);
}

TEST(StoreFrames, AddFrameDecodingAndFailing) {
  TBitmap360 store(nullptr);
  Load(store, ContainerBytes(2, Frames(2)));
  store.First();
  TMemoryStream good;
  FillStream(good, CjpegFrame(24, 4));
  // With the position at the end, reading from there would find no data, so success shows that the
  // frame is decoded from the stream's start.
  good.Seek(0, TSeekOrigin::soEnd);
  store.AddFrame(good, true);
  EXPECT_EQ(store.Count(), 3);
  // A successful add makes the new frame current; the failing one below must leave it at 0.
  EXPECT_EQ(store.Current(), 2);

  store.First();
  RecordingDialogs dialogs;  // the datastream ends early: a warning, then the failure
  TMemoryStream bad;
  FillStream(bad, {0xFF, 0xD8, 0xFF, 0xC4, 0x00});
  EXPECT_THROW(store.AddFrame(bad, true), Exception);
  EXPECT_EQ(store.Count(), 3) << "no empty entry is left behind";
  EXPECT_EQ(store.Current(), 0);
}

TEST(StoreFrames, ReplaceFrameFailingKeepsTheOldFrame) {
  TBitmap360 store(nullptr);
  Load(store, ContainerBytes(2, Frames(2)));
  TMemoryStream* before = store.Frame(0);
  // A copy of the bytes, since the pointer need not stay valid across a replacement; the frame is
  // fetched again afterwards for the same reason.
  TBytes held(before->Memory(), before->Memory() + before->Size());
  TMemoryStream empty;
  try {
    store.ReplaceFrame(empty, true, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Premature end of input file");
  }
  TMemoryStream* after = store.Frame(0);
  EXPECT_EQ(TBytes(after->Memory(), after->Memory() + after->Size()), held);
  // Still the last frame loaded, not the index given to the failed replacement.
  EXPECT_EQ(store.Current(), 1);
}

}  // namespace
