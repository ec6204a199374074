// Frames kept fitted to a box: the size rule and what the store holds.
#include <gtest/gtest.h>

#include "bitmap_samples.h"
#include "containers.h"
#include "exceptions.h"
#include "fit_size.h"
#include "stream360.h"
#include "test_files.h"

namespace {

struct FitCase {
  int width, height, boxWidth, boxHeight;
  TFrameSize fitted;
};

TEST(FittedSize, KeepsTheAspectNeverEnlargesAndKeepsAPixel) {
  const FitCase cases[] = {
      {3200, 3048, 640, 480, {504, 480}},  // a camera frame in the viewer: height limits
      {4000, 3000, 640, 480, {640, 480}},  // the same aspect as the box
      {6000, 3000, 640, 480, {640, 320}},  // width limits
      {1281, 480, 640, 480, {640, 240}},   // 239.8 rounds to 240
      {480, 1280, 640, 480, {180, 480}},
      {10000, 2, 640, 480, {640, 1}},      // 0.128 of a row keeps one
      {640, 480, 640, 480, {640, 480}},    // fits exactly
      {16, 8, 640, 480, {16, 8}},          // smaller: never enlarged
      {3200, 3048, 0, 0, {3200, 3048}},    // no box
      {0, 0, 640, 480, {0, 0}},            // an empty image stays empty
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(FittedSize(c.width, c.height, c.boxWidth, c.boxHeight), c.fitted);
  }
}

TEST(StoreFit, TheBoxIsNoneByDefaultAndOnlyWholeBoxesAreTaken) {
  TBitmap360 store(nullptr);
  EXPECT_EQ(store.FitWidth(), 0);
  EXPECT_EQ(store.FitHeight(), 0);
  store.SetFitBox(640, 480);
  EXPECT_EQ(store.FitWidth(), 640);
  EXPECT_EQ(store.FitHeight(), 480);
  for (auto [w, h] : {std::pair{0, 480}, {640, 0}, {-1, -1}, {-640, 480}}) {
    EXPECT_THROW(store.SetFitBox(w, h), ERangeError) << w << " x " << h;
    EXPECT_EQ(store.FitWidth(), 640);
  }
  store.SetFitBox(0, 0);
  EXPECT_EQ(store.FitWidth(), 0);
}

TBytes Held(TBitmap360& store, int index) {
  TMemoryStream* frame = store.Frame(index);
  return TBytes(frame->Memory(), frame->Memory() + frame->Size());
}

TFrameSize SizeOf(TBitmap360& store, int index) {
  store.SetCurrent(index);
  TPicture picture;
  store.CopyCurrentTo(picture);
  return {picture.Width(), picture.Height()};
}

// Every decoding path fits its frame; frames that fit, and frames stored
// without decoding, are held exactly as without a box.
TEST(StoreFit, LoadAddAndReplaceKeepFittedFrames) {
  const TBytes& large = CjpegFrame(96, 40);
  const TBytes& gray = CjpegFrame(40, 96, "-grayscale");
  const TBytes& small = CjpegFrame(16, 8);
  TempDir dir;
  WriteFileBytes(dir / "c.360", ContainerBytes(3, {large, gray, small}));

  TBitmap360 natural(nullptr);
  natural.LoadFromFile((dir / "c.360").string());
  TBitmap360 store(nullptr);
  store.SetFitBox(32, 32);
  store.LoadFromFile((dir / "c.360").string());
  ASSERT_EQ(store.Count(), 3);
  EXPECT_EQ(SizeOf(store, 0), (TFrameSize{32, 13}));
  EXPECT_EQ(SizeOf(store, 1), (TFrameSize{13, 32}));
  EXPECT_EQ(Held(store, 2), Held(natural, 2)) << "a frame that fits is stored as decoded";

  TMemoryStream source;
  FillStream(source, large);
  store.AddFrame(source, true);
  EXPECT_EQ(SizeOf(store, 3), (TFrameSize{32, 13}));
  store.ReplaceFrame(source, true, 2);
  EXPECT_EQ(SizeOf(store, 2), (TFrameSize{32, 13}));
  TMemoryStream bmp;
  FillStream(bmp, Held(natural, 0));
  store.AddFrame(bmp, false);
  EXPECT_EQ(SizeOf(store, 4), (TFrameSize{96, 40})) << "a BMP frame is stored as it is";
}

}  // namespace
