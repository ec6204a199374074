// Frames kept fitted to a box: the size rule and what the store holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_decoder.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

// Checks how a frame is shrunk to a box at three levels: the size rule alone, the choice of a DCT
// scale in eighths, and the pixels a TBitmap360 holds afterwards. The store tests set the box
// before they load or add a frame, because the box acts while a frame is decoded. The last suite
// fits one photographed frame per row and compares it with a reference made by command line tools,
// so it needs djpeg, cjpeg and convert to run.
struct FitCase {
  const char* name;
  int width, height, boxWidth, boxHeight;
  TFrameSize fitted;
};

class FittedSizes : public testing::TestWithParam<FitCase> {};

// One factor serves both sides: the smaller of the two box ratios, and at most 1. For 3200 x 3048
// in 640 x 480 the ratios are 0.2 and 0.157, so the height limits and the width becomes 3200 * 480
// / 3048 = 503.9, rounded to 504.
TEST_P(FittedSizes, KeepTheAspectNeverEnlargeAndKeepAPixel) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FittedSize(c.width, c.height, c.boxWidth, c.boxHeight), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Rows, FittedSizes,
                         testing::Values(FitCase{"CameraFrameHeightLimits", 3200, 3048, 640, 480, {504, 480}},
                                         FitCase{"TheBoxesAspect", 4000, 3000, 640, 480, {640, 480}},
                                         FitCase{"WidthLimits", 6000, 3000, 640, 480, {640, 320}},
                                         FitCase{"RoundsToNearest", 1281, 480, 640, 480, {640, 240}},  // 239.8
                                         FitCase{"Portrait", 480, 1280, 640, 480, {180, 480}},
                                         FitCase{"KeepsOneRow", 10000, 2, 640, 480, {640, 1}},     // 0.128 of a row
                                         FitCase{"HalfRoundsUp", 480, 327, 240, 240, {240, 164}},  // 163.5
                                         FitCase{"SmallHalfRoundsUp", 40, 30, 30, 30, {30, 23}},   // 22.5
                                         FitCase{"FitsExactly", 640, 480, 640, 480, {640, 480}},
                                         FitCase{"NeverEnlarged", 16, 8, 640, 480, {16, 8}},
                                         FitCase{"NoBox", 3200, 3048, 0, 0, {3200, 3048}},
                                         FitCase{"EmptyStaysEmpty", 0, 0, 640, 480, {0, 0}}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(StoreFit, TheBoxIsNoneByDefaultAndOnlyWholeBoxesAreTaken) {
  TBitmap360 store(nullptr);
  EXPECT_EQ(store.FitWidth(), 0);
  EXPECT_EQ(store.FitHeight(), 0);
  store.SetFitBox(640, 480);
  EXPECT_EQ(store.FitWidth(), 640);
  EXPECT_EQ(store.FitHeight(), 480);
  // A box needs both sides positive or both zero. The width is read again after each refusal to
  // show that a failed call leaves the earlier box in force.
  for (auto [w, h] : {std::pair{0, 480}, {640, 0}, {-1, -1}, {-640, 480}}) {
    EXPECT_THROW(store.SetFitBox(w, h), ERangeError) << w << " x " << h;
    EXPECT_EQ(store.FitWidth(), 640);
  }
  store.SetFitBox(0, 0);
  EXPECT_EQ(store.FitWidth(), 0);
}

// Copies the bytes out, so the result outlives later changes to the store. The entry must be
// present: an absent one gives a null pointer here.
TBytes Held(TBitmap360& store, int index) {
  TMemoryStream* frame = store.Frame(index);
  return TBytes(frame->Memory(), frame->Memory() + frame->Size());
}

// Makes the index current as a side effect, and takes the size from the picture the store hands
// out, so the held bytes must also read back as an image.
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

  // The control: the same file loaded without a box, to compare the untouched frame with and to
  // supply a BMP larger than the box.
  TBitmap360 natural(nullptr);
  natural.LoadFromFile((dir / "c.360").string());
  TBitmap360 store(nullptr);
  store.SetFitBox(32, 32);
  store.LoadFromFile((dir / "c.360").string());
  ASSERT_EQ(store.Count(), 3);
  // 96 x 40 in 32 x 32 is scaled by 1/3, and 40 / 3 = 13.3 gives 13 rows; the gray frame is the
  // same case turned on its side.
  EXPECT_EQ(SizeOf(store, 0), (TFrameSize{32, 13}));
  EXPECT_EQ(SizeOf(store, 1), (TFrameSize{13, 32}));
  EXPECT_EQ(Held(store, 2), Held(natural, 2)) << "a frame that fits is stored as decoded";

  TMemoryStream source;
  FillStream(source, large);
  store.AddFrame(source, true);
  EXPECT_EQ(SizeOf(store, 3), (TFrameSize{32, 13}));
  // The stream is not rewound after AddFrame has read it, so each call has to start from its
  // beginning.
  store.ReplaceFrame(source, true, 2);
  EXPECT_EQ(SizeOf(store, 2), (TFrameSize{32, 13}));
  TMemoryStream bmp;
  FillStream(bmp, Held(natural, 0));
  store.AddFrame(bmp, false);
  EXPECT_EQ(SizeOf(store, 4), (TFrameSize{96, 40})) << "a BMP frame is stored as it is";
}

// The scale a fitted frame is decoded at: never below what the fitted size
// needs (1.4 times it, for a sharp fit), and of those the cheapest, where the
// plain-C transforms (3/8, 5/8, 6/8, 7/8) lose to a larger SIMD one.
struct ScaleCase {
  const char* name;
  int width, height;
  TFrameSize fitted;
  int smallest, chosen;  // eighths
  TFitDetail detail = TFitDetail::Shown;
};

class DCTScales : public testing::TestWithParam<ScaleCase> {};

TEST_P(DCTScales, TheCheapestScaleNotBelowTheFittedSize) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(SmallestDCTScaleEighths(c.width, c.height, c.fitted), c.smallest);
  EXPECT_EQ(DCTScaleEighths(c.width, c.height, c.fitted, c.detail), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DCTScales,
    testing::Values(ScaleCase{"CameraToAnEighthExactly", 3200, 3048, {400, 381}, 1, 1},
                    ScaleCase{"CameraTo640x480", 3200, 3048, {504, 480}, 2, 2},
                    ScaleCase{"CameraToThreeEighthsExactly", 3200, 3048, {1200, 1143}, 3, 4},
                    ScaleCase{"CameraTo1920x1080", 3200, 3048, {1134, 1080}, 3, 4},
                    ScaleCase{"CameraToHalf", 3200, 3048, {1500, 1429}, 4, 4},
                    ScaleCase{"CameraToFiveEighthsExactly", 3200, 3048, {2000, 1905}, 5, 8},
                    ScaleCase{"CameraToFiveEighths", 3200, 3048, {1990, 1895}, 5, 8},
                    ScaleCase{"CameraToSixEighths", 3200, 3048, {2400, 2286}, 6, 8},
                    ScaleCase{"ExactlyHalfTheBox", 1280, 960, {640, 480}, 4, 4},
                    ScaleCase{"BikeToAQuarter", 480, 327, {100, 68}, 2, 2},
                    ScaleCase{"BikeToSevenEighths", 480, 327, {400, 273}, 7, 8},
                    ScaleCase{"BikeNearlyWhole", 480, 327, {470, 320}, 8, 8},
                    ScaleCase{"WideStrip", 4000, 9, {640, 1}, 2, 2}, ScaleCase{"NaturalSize", 16, 8, {16, 8}, 8, 8},
                    // Up to 7 pixels a side, 7/8 rounds up to the same size:
                    // the natural size is still decoded whole.
                    ScaleCase{"TinyNatural", 4, 4, {4, 4}, 8, 8}, ScaleCase{"TinyStrip", 7, 1, {7, 1}, 8, 8},
                    ScaleCase{"SevenEighthsExactly", 10, 10, {9, 9}, 7, 8},
                    ScaleCase{"SharpCameraToAnEighth", 3200, 3048, {400, 381}, 1, 2, TFitDetail::Sharp},
                    ScaleCase{"SharpCameraTo640x480", 3200, 3048, {504, 480}, 2, 2, TFitDetail::Sharp},
                    ScaleCase{"SharpCameraTo1920x1080", 3200, 3048, {1134, 1080}, 3, 4, TFitDetail::Sharp},
                    ScaleCase{"SharpCameraToHalf", 3200, 3048, {1600, 1524}, 4, 8, TFitDetail::Sharp},
                    ScaleCase{"SharpBikeToHalf", 480, 327, {240, 164}, 4, 8, TFitDetail::Sharp},
                    ScaleCase{"SharpBikeNearlyWhole", 480, 327, {470, 320}, 8, 8, TFitDetail::Sharp}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Fitted frames against djpeg's full decode scaled by ImageMagick's box
// filter: the two differ only by where each one averages (the DCT, then the
// area average, against pixels), which leaves a small error.
// They are also checked against djpeg's decode at the scale chosen, scaled
// by the same filter: the same pixels within a few levels.
struct ReferenceCase {
  const char* name;
  const char* file;  // of tests/data
  bool gray;
  int boxWidth, boxHeight;
  TFrameSize fitted;
  int eighths;  // the scale chosen
  // The decode limit just below what 8/8 needs: the frame takes the smallest
  // scale instead (`eighths`).
  bool limitBelowWhole = false;
};

// The largest difference of a sample between the held frame and the
// reference (gray frames hold the sample shifted right by 2).
int LargestError(const TBitmap& held, const TPNMImage& reference, bool gray) {
  int largest = 0;
  for (int y = 0; y < held.Height(); ++y) {
    const std::uint8_t* row = held.ScanLine(y);
    for (int x = 0; x < held.Width(); ++x) {
      if (gray) {
        largest = std::max(largest, std::abs(int(row[x]) - int(reference.Red(x, y) >> 2)));
        continue;
      }
      largest =
          std::max({largest, std::abs(row[3 * x + 2] - reference.Red(x, y)),
                    std::abs(row[3 * x + 1] - reference.Green(x, y)), std::abs(row[3 * x] - reference.Blue(x, y))});
    }
  }
  return largest;
}

class FittedFrames : public testing::TestWithParam<ReferenceCase> {};

TEST_P(FittedFrames, MatchAFullDecodeScaledByImageMagick) {
  const ReferenceCase& c = GetParam();
  TempDir dir;
  std::string jpeg = ShellQuote(TestData(c.file).string());
  if (c.gray) {
    ASSERT_EQ(RunCommand("djpeg -grayscale " + jpeg + " | cjpeg -grayscale -quality 95 > " +
                         ShellQuote((dir / "gray.jpg").string())),
              0);
    jpeg = ShellQuote((dir / "gray.jpg").string());
  }
  const std::string size = std::to_string(c.fitted.Width) + "x" + std::to_string(c.fitted.Height);
  ASSERT_EQ(RunCommand("djpeg -pnm " + jpeg + " | convert - -scale " + size + "! " +
                       ShellQuote((dir / "reference.pnm").string())),
            0);
  ASSERT_EQ(RunCommand("djpeg -pnm -scale " + std::to_string(c.eighths) + "/8 " + jpeg + " | convert - -scale " + size +
                       "! " + ShellQuote((dir / "scaled.pnm").string())),
            0);
  TPNMImage reference = ReadPNM(dir / "reference.pnm");
  ASSERT_EQ(reference.Width, c.fitted.Width);
  ASSERT_EQ(reference.Height, c.fitted.Height);

  TMemoryStream source;
  TBytes bytes = ReadFileBytes(c.gray ? (dir / "gray.jpg") : TestData(c.file));
  FillStream(source, bytes);
  TBitmap360 store(nullptr);
  store.SetFitBox(c.boxWidth, c.boxHeight);
  if (c.limitBelowWhole) {
    TFrameDecoder decoder(nullptr);
    decoder.SetFitBox(c.boxWidth, c.boxHeight);
    TInputLimits limits = kInputLimits;
    limits.DecodeBytes = decoder.ReadShape(bytes).DecodeBytes + std::int64_t(bytes.size()) - 1;
    store.SetInputLimits(limits);
  }
  store.AddFrame(source, true);
  TPicture picture;
  store.CopyCurrentTo(picture);
  const TBitmap& held = picture.Bitmap();
  ASSERT_EQ(held.Width(), c.fitted.Width);
  ASSERT_EQ(held.Height(), c.fitted.Height);
  ASSERT_EQ(held.PixelFormat(), c.gray ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);

  EXPECT_LE(LargestError(held, ReadPNM(dir / "scaled.pnm"), c.gray), 2) << "against djpeg at the scale chosen";

  // Gray frames hold the sample shifted right by 2; colour ones the sample.
  double total = 0, squares = 0;
  for (int y = 0; y < held.Height(); ++y) {
    const std::uint8_t* row = held.ScanLine(y);
    for (int x = 0; x < held.Width(); ++x) {
      if (c.gray) {
        int error = std::abs(int(row[x]) - int(reference.Red(x, y) >> 2));
        total += error;
        squares += error * error;
        continue;
      }
      const int ours[3] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
      const int theirs[3] = {reference.Red(x, y), reference.Green(x, y), reference.Blue(x, y)};
      for (int channel = 0; channel < 3; ++channel) {
        int error = std::abs(ours[channel] - theirs[channel]);
        total += error / 3.0;
        squares += error * error / 3.0;
      }
    }
  }
  // Single pixels at the bike's sharp edges may differ a lot (the scaled
  // DCT rings differently); the image as a whole may not.
  const double pixels = double(held.Width()) * held.Height();
  EXPECT_LT(total / pixels, c.gray ? 1.0 : 2.5) << "mean error";
  EXPECT_LT(std::sqrt(squares / pixels), c.gray ? 2.0 : 7.0) << "root mean square error";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FittedFrames,
    testing::Values(
        ReferenceCase{"BikeAt2EighthsAveraged", "spins/bike34/frame_008.jpg", false, 100, 100, {100, 68}, 2},
        ReferenceCase{"BikeWholeRatherThan7Eighths", "spins/bike34/frame_009.jpg", false, 400, 400, {400, 273}, 8},
        ReferenceCase{"Bike7EighthsWithinTheLimit", "spins/bike34/frame_009.jpg", false, 400, 400, {400, 273}, 7, true},
        ReferenceCase{"BikeAt8EighthsAveraged", "spins/bike34/frame_010.jpg", false, 470, 470, {470, 320}, 8},
        ReferenceCase{
            "BikeAtHalfRatherThan3EighthsExactly", "spins/bike34/frame_008.jpg", false, 180, 180, {180, 123}, 4},
        ReferenceCase{"BikeAtHalfRatherThan3Eighths", "spins/bike34/frame_011.jpg", false, 170, 170, {170, 116}, 4},
        ReferenceCase{"GrayBikeAt1EighthAndMore", "spins/bike34/frame_010.jpg", true, 50, 50, {50, 34}, 1}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

}  // namespace
