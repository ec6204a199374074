// The store's index, its frame operations on BMP frames (stored as they are,
// no decoding) and the message for a file it cannot open.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "img360/bitmap360.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace {

// A frame held as a BMP file image: a flat bitmap whose red channel tells
// frames apart.
TBytes BMPFrame(std::uint8_t tag, int width = 4, int height = 3) {
  // Green and blue stay at 20 and 30 whatever the tag, so a test can read the frame's identity
  // back from red alone.
  auto bitmap = FlatBitmap(TPixelFormat::pf24bit, width, height, RGBColor(tag, 20, 30));
  return BMPBytes(*bitmap);
}

// Tags restart at 0 on each call, so a tag equals its frame's index only when the store was empty
// before, and up to 256 frames, where the cast wraps. The frame added last is left current.
void AddBMPFrames(TBitmap360& store, int count) {
  for (int i = 0; i < count; ++i) {
    TMemoryStream source;
    FillStream(source, BMPFrame(std::uint8_t(i)));
    store.AddFrame(source, false);
  }
}

// Reads through CopyCurrentTo, the way a view would, rather than from the stored bytes. The store
// must have a current frame: on an empty one the picture is left untouched and there is no pixel
// to read.
std::uint8_t TagOfCurrent(TBitmap360& store) {
  TPicture picture;
  store.CopyCurrentTo(picture);
  return RedOf(picture.Bitmap().Pixel(0, 0));
}

TEST(Store, AbstractOperationsOfThePlainStoreRaiseAbstractError) {
  TStream360 store(nullptr);
  TMemoryStream source;
  TPicture picture;
  // Wrapped as functions so that each call gets its own try block below; a plain sequence would
  // stop at the first exception.
  const std::function<void()> calls[] = {
      [&] { store.LoadFromFile("x.360"); },   [&] { store.ReplaceFrame(source, true, 0); },
      [&] { store.AddFrame(source, false); }, [&] { store.CopyCurrentTo(picture); },
      [&] { store.ResizeFrames(10, 10); },
  };
  for (const auto& call : calls) {
    try {
      call();
      // A non-fatal failure, so the operations after this one are still checked.
      ADD_FAILURE() << "no exception";
    } catch (const EAbstractError& e) {
      EXPECT_EQ(e.Message(), "Abstract Error");
    }
  }
}

TEST(Store, ComponentsAreOwnedWithTheOwnerAndLeaveItsListWithTheStore) {
  TComponent owner(nullptr);
  {
    // The inner block destroys the store while its owner is still alive; the second count then
    // shows that the components took themselves off the owner's list.
    TBitmap360 store(&owner);
    EXPECT_EQ(owner.ComponentCount(), 2) << "the decompressor and the compressor";
  }
  EXPECT_EQ(owner.ComponentCount(), 0);
}

// The steps start from what AddBMPFrames leaves: the last frame current, or -1 with no frames.
struct IndexCase {
  int count;
  const char* steps;  // F first, L last, N next, C clear, and S<digit> or S- (-1) for SetCurrent
  int current;
};

TEST(StoreIndex, OperationsAsATable) {
  // Next wraps and SetCurrent ignores an index out of range. With 3 frames, "LN" goes 2, then 0;
  // "S2NNN" goes 2, 0, 1, 2; "S1S3" stays at 1, as 3 is one past the end. With no frames every
  // step leaves -1.
  const IndexCase cases[] = {
      {0, "", -1},  {0, "S0", -1},  {0, "FLN", -1}, {1, "", 0},     {1, "N", 0},   {1, "NNN", 0},
      {3, "F", 0},  {3, "L", 2},    {3, "FN", 1},   {3, "LN", 0},   {3, "LNN", 1}, {3, "S1", 1},
      {3, "S2", 2}, {3, "S1S3", 1}, {3, "S1S9", 1}, {3, "S1S-", 1}, {3, "LC", -1}, {3, "S2NNN", 2},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " frames, steps " + c.steps);
    TBitmap360 store(nullptr);
    AddBMPFrames(store, c.count);
    std::string steps = c.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      switch (steps[i]) {
        case 'F':
          store.First();
          break;
        case 'L':
          store.Last();
          break;
        case 'N':
          store.Next();
          break;
        case 'C':
          store.Clear();
          break;
        case 'S': {
          // Takes the step's argument and moves i past it, so the digit is not read as a step of
          // its own. An S must therefore be followed by a character, and indexes stop at 9.
          char arg = steps[++i];
          store.SetCurrent(arg == '-' ? -1 : arg - '0');
          break;
        }
      }
    }
    EXPECT_EQ(store.Current(), c.current);
    // Nothing adds frames after a C, so a C anywhere in the steps means a count of 0 at the end.
    EXPECT_EQ(store.Count(), steps.find('C') == std::string::npos ? c.count : 0);
  }
}

TEST(StoreIndex, CurrentOfAnEmptyStoreIsMinusOneUntilFramesArrive) {
  TBitmap360 store(nullptr);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.Current(), -1);
  // Adding makes the new frame current, so two frames take the index from -1 to 1, not to 0.
  AddBMPFrames(store, 2);
  EXPECT_EQ(store.Current(), 1);
  store.Clear();
  EXPECT_EQ(store.Current(), -1);
  AddBMPFrames(store, 1);
  store.First();
  EXPECT_EQ(store.Current(), 0);
}

TEST(StoreFrames, AddFrameCopiesTheWholeSourceAndMakesItCurrent) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 2);
  // Moved off the last frame, so that Current being 2 afterwards can only come from AddFrame.
  store.First();
  TMemoryStream source;
  TBytes bytes = BMPFrame(77);
  FillStream(source, bytes);
  source.Seek(0, TSeekOrigin::soEnd);  // rewound first
  store.AddFrame(source, false);
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(store.Current(), 2);
  TMemoryStream* held = store.Frame(2);
  EXPECT_EQ(TBytes(held->Memory(), held->Memory() + held->Size()), bytes);
  EXPECT_EQ(TagOfCurrent(store), 77);
}

TEST(StoreFrames, ReplaceFrameInRangeOrAppendsBeyondIt) {
  // With 3 frames held, 1 is in range, 3 is the first index past the end, and 4 and 100 lie
  // further out; these last two must append one frame as well, without filling the gap.
  for (int index : {1, 3, 4, 100}) {
    SCOPED_TRACE(index);
    TBitmap360 store(nullptr);
    AddBMPFrames(store, 3);
    store.First();
    TMemoryStream source;
    FillStream(source, BMPFrame(200));
    store.ReplaceFrame(source, false, index);
    // Replacing in range leaves Current at 0, so the test has to select the new frame before
    // reading its tag; appending makes the new frame current by itself.
    if (index < 3) {
      EXPECT_EQ(store.Count(), 3);
      EXPECT_EQ(store.Current(), 0);
      store.SetCurrent(index);
    } else {
      EXPECT_EQ(store.Count(), 4);
      EXPECT_EQ(store.Current(), 3);
    }
    EXPECT_EQ(TagOfCurrent(store), 200);
  }
}

// A negative index is an error, unlike one past the end, which appends.
TEST(StoreFrames, ReplaceFrameRefusesANegativeIndexAndChangesNothing) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 2);
  TMemoryStream source;
  FillStream(source, BMPFrame(200));
  try {
    store.ReplaceFrame(source, false, -1);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds");
  }
  EXPECT_EQ(store.Count(), 2);
  store.First();
  // Frame 0 still carries its own tag, not the 200 of the refused source.
  EXPECT_EQ(TagOfCurrent(store), 0);
}

TEST(StoreFrames, CopyCurrentToOnAnEmptyStoreLeavesThePicture) {
  TBitmap360 store(nullptr);
  TPicture picture;
  // A size that no frame here has, so a picture that was reset or replaced would show.
  picture.Bitmap().SetSize(5, 6);
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(picture.Height(), 6);
}

TEST(StoreFrames, CopyCurrentToGivesTheHeldImage) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 3);
  store.SetCurrent(1);
  TPicture picture;
  store.CopyCurrentTo(picture);
  auto expected = FlatBitmap(TPixelFormat::pf24bit, 4, 3, RGBColor(1, 20, 30));
  EXPECT_TRUE(SameImage(*expected, picture.Bitmap()));
}

// BMP frames stored as they are and a gray one the store decoded: each is
// rescaled.
TEST(StoreFrames, ResizeFramesRescalesEachFrameFiringOncePerFrame) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 3);
  TMemoryStream gray;
  FillStream(gray, CjpegFrame(64, 48, "-grayscale"));
  store.AddFrame(gray, true);
  // Starts at frame 0 although the resize ends on frame 3: the handler's record and the final
  // Current come from the resize's own walk.
  store.First();
  std::vector<std::pair<int, int>> seen;  // Current, Count inside the handler
  store.OnImageResized = [&](TObject* sender) {
    EXPECT_EQ(sender, &store);
    seen.push_back({store.Current(), store.Count()});
  };
  store.ResizeFrames(320, 240);
  // During each event Current is the frame the event is for, and Count is already the full 4.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
  EXPECT_EQ(store.Current(), 3);
  for (int i = 0; i < 4; ++i) {
    store.SetCurrent(i);
    TPicture picture;
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 320);
    EXPECT_EQ(picture.Height(), 240);
    // The centre of 320 x 240, away from the edges. Scaling may change a gray frame's values, so
    // that frame is checked only for equal channels.
    const TColor middle = picture.Bitmap().Pixel(160, 120);
    if (i < 3) {
      EXPECT_EQ(middle, RGBColor(std::uint8_t(i), 20, 30)) << "a flat frame stays flat";
    } else {
      EXPECT_EQ(RedOf(middle), GreenOf(middle)) << "a gray frame stays gray";
      EXPECT_EQ(GreenOf(middle), BlueOf(middle)) << "a gray frame stays gray";
    }
  }
}

TEST(StoreFrames, ResizeFramesFailingKeepsTheFailingFrameAndLeavesItCurrent) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 2);
  TMemoryStream broken;
  // 18 bytes with a BMP signature but too short for the headers that follow it. AddFrame stores
  // them unread, so the damage comes to light only when the resize has to read the image.
  FillStream(broken, {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  store.AddFrame(broken, false);
  EXPECT_THROW(store.ResizeFrames(8, 8), EInvalidGraphic);
  EXPECT_EQ(store.Current(), 2);
  // Still the 18 bytes put in: a frame is not emptied or half written when its rescale fails.
  EXPECT_EQ(store.Frame(2)->Size(), 18);
  store.First();
  TPicture picture;
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 8) << "frames before the failing one are rescaled";
}

// A frame whose stream is empty holds a picture of 0 x 0 pixels; rescaled
// like any other, it becomes a black frame of the new size.
TEST(StoreFrames, ResizeFramesRescalesAFrameWithAnEmptyStreamToo) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 1);
  TMemoryStream empty;
  store.AddFrame(empty, false);
  // This second call starts its tags at 0 again, so frames 0 and 2 both have red 0; that is why
  // one colour is expected for both below, and black only for frame 1.
  AddBMPFrames(store, 1);
  ASSERT_EQ(store.Frame(1)->Size(), 0);
  int fired = 0;
  store.OnImageResized = [&](TObject*) { ++fired; };
  store.ResizeFrames(8, 6);
  EXPECT_EQ(fired, 3);
  for (int i = 0; i < 3; ++i) {
    store.SetCurrent(i);
    TPicture picture;
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 8) << i;
    EXPECT_EQ(picture.Height(), 6) << i;
    EXPECT_EQ(picture.Bitmap().Pixel(4, 3), i == 1 ? RGBColor(0, 0, 0) : RGBColor(0, 20, 30)) << i;
  }
}

TEST(StoreFrames, ResizeFramesOnAnEmptyStoreFiresNothing) {
  TBitmap360 store(nullptr);
  int fired = 0;
  store.OnImageResized = [&](TObject*) { ++fired; };
  store.ResizeFrames(320, 240);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(store.Count(), 0);
}

TEST(StoreLoad, AMissingFileShowsItsMessageThenAborts) {
  RecordingDialogs dialogs;
  // The box takes its caption from this global title, which is set back to empty at the end so
  // that later tests do not see it.
  SetApplicationTitle("Orvanta 360");
  TBitmap360 store(nullptr);
  // Frames are held beforehand to show that a failed open still empties the store: the count goes
  // from 2 to 0 and Current to -1.
  AddBMPFrames(store, 2);
  TempDir dir;
  const std::string name = (dir / "no such.360").string();
  EXPECT_THROW(store.LoadFromFile(name), EAbort);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Plain);
  EXPECT_EQ(dialogs.Shown[0].Caption, "Orvanta 360");
  EXPECT_EQ(dialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + name);
  EXPECT_EQ(store.Count(), 0) << "the frames held before are gone";
  EXPECT_EQ(store.Current(), -1);
  SetApplicationTitle("");
}

TEST(StoreLoad, AFolderIsAFileThatCannotBeOpened) {
  RecordingDialogs dialogs;
  TBitmap360 store(nullptr);
  TempDir dir;
  // A path that exists is not enough: a folder gives the same box and the same abort as a missing
  // file.
  EXPECT_THROW(store.LoadFromFile(dir.Path().string()), EAbort);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + dir.Path().string());
}

TEST(Stretch, StretchBitmapTakesTheWholeSourceAndItsPalette) {
  auto source = PatternBitmap(TPixelFormat::pf8bit, 6, 4);
  auto whole = StretchBitmap(*source, 3, 2);
  // The right and bottom edges are exclusive: 0, 0, 6, 4 covers the whole 6 x 4 source, and 2, 1,
  // 3, 2 below covers the single pixel at 2, 1.
  auto rect = StretchBitmapRect(*source, 3, 2, 0, 0, 6, 4);
  EXPECT_EQ(whole->Width(), 3);
  EXPECT_EQ(whole->Height(), 2);
  EXPECT_EQ(whole->Palette(), source->Palette());
  EXPECT_TRUE(SameImage(*rect, *whole));
  auto part = StretchBitmapRect(*source, 1, 1, 2, 1, 3, 2);  // one source pixel
  EXPECT_EQ(part->Pixel(0, 0), source->Pixel(2, 1));
}

}  // namespace

namespace {

// Whether the picture's pixels lie inside the frame's stream: shown where the
// store holds them.
bool ShowsInPlace(const TPicture& picture, TMemoryStream& frame) {
  // A picture with no graphic counts as not in place. The cast needs the graphic to be a bitmap,
  // as it is after CopyCurrentTo.
  const std::uint8_t* pixels = picture.Graphic() ? static_cast<const TBitmap*>(picture.Graphic())->Bits() : nullptr;
  return pixels && pixels >= frame.Memory() && pixels < frame.Memory() + frame.Size();
}

// The frame switch shows the store's own pixels without copying them, and no
// write to the picture, or to a bitmap it was handed to, reaches the store.
TEST(Store, CopyCurrentToSharesTheFramesPixelsAndNeverWritesThem) {
  TBitmap360 store(nullptr);
  AddBMPFrames(store, 3);
  TPicture picture;
  store.First();
  store.CopyCurrentTo(picture);
  EXPECT_TRUE(ShowsInPlace(picture, *store.Frame(0)));
  store.Next();
  store.CopyCurrentTo(picture);
  EXPECT_TRUE(ShowsInPlace(picture, *store.Frame(1)));
  EXPECT_EQ(RedOf(picture.Bitmap().Pixel(0, 0)), 1);

  TBitmap handedOut;
  handedOut.Assign(picture.Bitmap());  // shares the pixels
  // The picture moves on to frame 2 while handedOut still shares frame 1's pixels; reusing the
  // picture's buffer in place would change handedOut too.
  store.Next();
  store.CopyCurrentTo(picture);
  EXPECT_EQ(RedOf(picture.Bitmap().Pixel(0, 0)), 2);
  EXPECT_EQ(RedOf(handedOut.Pixel(0, 0)), 1) << "pixels someone else holds stay theirs";

  // Both bitmaps are painted over completely, in reds 99 and 98 that no frame has, so a write that
  // reached frame 1 or 2 would show in the tags read below.
  picture.Bitmap().Canvas().FillRect(TRect{0, 0, 4, 3}, RGBColor(99, 0, 0));
  handedOut.Canvas().FillRect(TRect{0, 0, 4, 3}, RGBColor(98, 0, 0));
  EXPECT_EQ(RedOf(picture.Bitmap().Pixel(3, 2)), 99);
  store.SetCurrent(1);
  EXPECT_EQ(TagOfCurrent(store), 1) << "the frames are never written through a picture";
  store.SetCurrent(2);
  EXPECT_EQ(TagOfCurrent(store), 2);

  // A frame of another size, read at its far corner 7, 4, which lies outside the 4 x 3 shown
  // before; dimensions kept from the earlier frame would fail here.
  TMemoryStream larger;
  FillStream(larger, BMPFrame(7, 8, 5));
  store.AddFrame(larger, false);
  store.CopyCurrentTo(picture);
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(RedOf(picture.Bitmap().Pixel(7, 4)), 7);
}

// What the store read of a frame's headers belongs to that frame: one
// replaced, rescaled or emptied after it was shown shows what it is now, and a
// picture showing a frame keeps its pixels when the store lets go of them.
TEST(Store, AFrameChangedAfterItWasShownShowsItsNewImage) {
  // Declared outside the block so that both pictures outlive the store.
  TPicture picture;
  TPicture kept;
  {
    TBitmap360 store(nullptr);
    AddBMPFrames(store, 2);
    store.SetCurrent(1);
    store.CopyCurrentTo(kept);

    TMemoryStream replacement;
    FillStream(replacement, BMPFrame(40, 6, 5));
    // Replacing in range keeps Current at 1, so the next copy shows the replacement without
    // selecting it again. The new size, 6 x 5, tells it from the 4 x 3 headers read before.
    store.ReplaceFrame(replacement, false, 1);
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(RedOf(picture.Bitmap().Pixel(5, 4)), 40);
    EXPECT_EQ(kept.Width(), 4) << "the picture shown before keeps the old frame";
    EXPECT_EQ(RedOf(kept.Bitmap().Pixel(3, 2)), 1);

    store.ResizeFrames(9, 7);
    store.SetCurrent(1);
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 9);
    EXPECT_EQ(picture.Height(), 7);
    EXPECT_EQ(RedOf(picture.Bitmap().Pixel(8, 6)), 40);

    TMemoryStream empty;
    store.ReplaceFrame(empty, false, 1);
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 0) << "an empty entry still gives a 0 x 0 bitmap";
    EXPECT_EQ(picture.Height(), 0);

    // A BMP image whose rows are stored top-down is shown right way up.
    TBytes topDown = BMPFrame(50, 4, 3);
    // Offset 22 is the height field: 14 bytes of file header, then 8 into the info header. A
    // negative height means the rows run from the top down. The frame is one flat colour, so the
    // rows themselves need no reordering.
    WriteU32LE(topDown.data() + 22, std::uint32_t(-3));
    TMemoryStream source;
    FillStream(source, topDown);
    store.ReplaceFrame(source, false, 0);
    store.First();
    store.CopyCurrentTo(picture);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(RedOf(picture.Bitmap().Pixel(0, 2)), 50);
    // Rows in this order are not shown from the stream itself; the picture's pixels lie outside
    // it.
    EXPECT_FALSE(ShowsInPlace(picture, *store.Frame(0)));
    store.SetCurrent(1);
    store.CopyCurrentTo(picture);
  }
  // Since kept was filled, its frame has been replaced, rescaled and emptied, and the store
  // destroyed; it still shows the 4 x 3 image with tag 1.
  EXPECT_EQ(kept.Width(), 4) << "pixels shown outlive the store";
  EXPECT_EQ(RedOf(kept.Bitmap().Pixel(0, 0)), 1);
}

}  // namespace
