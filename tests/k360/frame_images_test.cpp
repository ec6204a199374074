// The pixels k360 fits frames to, against the frame the viewer's store holds
// fitted: byte for byte, whatever kind of image they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "img360/bitmap360.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"
#include "tools/k360/frame_images.h"
#include "tools/k360/png_file.h"

namespace {

enum class TSource { JPEG, BMP, PNG };

struct FittedCase {
  const char* name;
  bool gray;       // the JPEG a gray one made from the bike
  TSource source;  // the JPEG itself, or its natural decode as an image file
  TFrameSize box;
  TFrameSize fitted;
};

// The JPEG's frame as the store holds it after loading it from a container.
std::unique_ptr<TBitmap> StoreFrame(const TBytes& jpeg, TFrameSize box) {
  TempDir dir;
  WriteContainerFile(dir / "c.360", {jpeg});
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  store.LoadFromFile((dir / "c.360").string());
  TPicture picture;
  store.CopyCurrentTo(picture);
  auto held = std::make_unique<TBitmap>();
  held->Assign(picture.Bitmap());
  return held;
}

class FittedPixels : public testing::TestWithParam<FittedCase> {};

// A natural decode area-averaged stands for the store's fitted frame only
// where the store decodes at the whole scale (the box over 7/8 of the frame);
// below that the store's DCT scaling comes first, which only a JPEG input has.
TEST_P(FittedPixels, AreTheStoresFittedFrame) {
  const FittedCase& c = GetParam();
  TBytes jpeg = ReadFileBytes(TestData("spins/bike34/frame_008.jpg"));  // 480 x 327
  if (c.gray) {
    TempDir dir;
    ASSERT_EQ(RunCommand("djpeg -grayscale " + ShellQuote(TestData("spins/bike34/frame_008.jpg").string()) +
                         " | cjpeg -grayscale > " + ShellQuote((dir / "gray.jpg").string())),
              0);
    jpeg = ReadFileBytes(dir / "gray.jpg");
  }
  const std::unique_ptr<TBitmap> expected = StoreFrame(jpeg, c.box);
  ASSERT_EQ(expected->Width(), c.fitted.Width);
  ASSERT_EQ(expected->Height(), c.fitted.Height);

  const std::unique_ptr<TBitmap> natural = StoreFrame(jpeg, {});
  TMemoryStream input;
  switch (c.source) {
    case TSource::JPEG:
      FillStream(input, jpeg);
      break;
    case TSource::BMP:
      FillStream(input, BMPBytes(*natural));
      break;
    case TSource::PNG:
      FillStream(input, EncodePNG(*natural));
      break;
  }
  TBitmap360 store(nullptr);
  TPicture fitted;
  DecodeFitted(store, input, c.box, fitted);
  EXPECT_TRUE(SameImage(*expected, fitted.Bitmap()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FittedPixels,
    testing::Values(FittedCase{"JPEGScaledByTheDecoder", false, TSource::JPEG, {100, 100}, {100, 68}},
                    FittedCase{"JPEGAveragedAtTheWholeScale", false, TSource::JPEG, {470, 470}, {470, 320}},
                    FittedCase{"GrayJPEG", true, TSource::JPEG, {100, 100}, {100, 68}},
                    FittedCase{"JPEGThatFits", false, TSource::JPEG, {1000, 1000}, {480, 327}},
                    FittedCase{"BMPOfTheNaturalFrame", false, TSource::BMP, {470, 470}, {470, 320}},
                    FittedCase{"PNGOfTheNaturalFrame", false, TSource::PNG, {470, 470}, {470, 320}}),
    [](const testing::TestParamInfo<FittedCase>& info) { return std::string(info.param.name); });

// The largest difference of a red, green or blue level between two bitmaps
// of the same size.
int LargestLevelDifference(const TBitmap& a, const TBitmap& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 24; shift += 8)
        largest =
            std::max(largest, std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) - int((b.Pixel(x, y) >> shift) & 0xFF)));
  return largest;
}

// Interlaced PNGs of odd sizes decode to the pixels of the same image not
// interlaced, as ImageMagick writes both: every pass's image data is taken,
// none refused as more than the header declares. Interlaced 16-bit ones
// take another way to 8 bits (libpng's own reduction garbles them): within a
// level where opaque; translucent pixels are laid on the backdrop in linear
// light, where libpng's 8-bit composition of the image not interlaced
// differs by up to 7 levels over a gradient of alpha.
struct InterlacedCase {
  const char* Name;
  const char* Options;  // convert's, for the kind of PNG
  int Levels = 0;       // the most they may differ by
};
class InterlacedPNG : public ::testing::TestWithParam<InterlacedCase> {};

TEST_P(InterlacedPNG, DecodesAsTheSameImageNotInterlaced) {
  TempDir dir;
  TBitmap decoded[2];
  for (int interlaced = 0; interlaced < 2; ++interlaced) {
    const std::filesystem::path path = dir / (std::to_string(interlaced) + ".png");
    ASSERT_EQ(RunCommand("convert -size 37x23 gradient:red-blue " + std::string(GetParam().Options) + " -interlace " +
                         (interlaced ? "PNG " : "None ") + ShellQuote(path.string())),
              0);
    const TBytes png = ReadFileBytes(path);
    DecodePNG(png.data(), png.size(), decoded[interlaced]);
  }
  if (GetParam().Levels == 0) {
    EXPECT_TRUE(SameImage(decoded[0], decoded[1]));
  } else {
    ASSERT_EQ(decoded[0].Width(), decoded[1].Width());
    ASSERT_EQ(decoded[0].Height(), decoded[1].Height());
    EXPECT_LE(LargestLevelDifference(decoded[0], decoded[1]), GetParam().Levels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InterlacedPNG,
    ::testing::Values(InterlacedCase{"RGB", "-type truecolor -depth 8"},
                      InterlacedCase{"Palette", "-colors 3 -type palette"},
                      InterlacedCase{"Grey4Bits", "-colorspace gray -depth 4"},
                      InterlacedCase{"RGBAlpha", "-alpha on -depth 8"}, InterlacedCase{"RGB16Bits", "-depth 16", 1},
                      InterlacedCase{"Grey16Bits", "-colorspace gray -depth 16", 1},
                      InterlacedCase{"RGBAlphaGradient16Bits", "-alpha set -channel A -fx i/w +channel -depth 16", 7}),
    [](const auto& info) { return std::string(info.param.Name); });

// 16-bit samples come to 8 bits as ImageMagick reduces them, interlaced or
// not.
struct SixteenBitCase {
  const char* Name;
  const char* Options;  // convert's, for the kind of PNG
};
class SixteenBitPNG : public ::testing::TestWithParam<SixteenBitCase> {};

TEST_P(SixteenBitPNG, ReducesToTheLevelsImageMagickGives) {
  TempDir dir;
  const std::filesystem::path png = dir / "in.png", ppm = dir / "reference.ppm";
  ASSERT_EQ(
      RunCommand("convert -size 41x29 " + std::string(GetParam().Options) + " -depth 16 " + ShellQuote(png.string())),
      0);
  ASSERT_EQ(RunCommand("convert " + ShellQuote(png.string()) + " -depth 8 " + ShellQuote(ppm.string())), 0);
  const TBytes bytes = ReadFileBytes(png);
  TBitmap decoded;
  DecodePNG(bytes.data(), bytes.size(), decoded);
  const TPNMImage reference = ReadPNM(ppm);
  ASSERT_EQ(decoded.Width(), reference.Width);
  ASSERT_EQ(decoded.Height(), reference.Height);
  int largest = 0;
  for (int y = 0; y < reference.Height; ++y) {
    const std::uint8_t* bgr = decoded.ScanLine(y);
    for (int x = 0; x < reference.Width; ++x, bgr += 3)
      largest = std::max({largest, std::abs(bgr[2] - reference.Red(x, y)), std::abs(bgr[1] - reference.Green(x, y)),
                          std::abs(bgr[0] - reference.Blue(x, y))});
  }
  EXPECT_LE(largest, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SixteenBitPNG,
                         ::testing::Values(SixteenBitCase{"RGB", "gradient:red-blue -interlace None"},
                                           SixteenBitCase{"RGBInterlaced", "gradient:red-blue -interlace PNG"},
                                           SixteenBitCase{"GreyInterlaced", "gradient:white-black -interlace PNG"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
