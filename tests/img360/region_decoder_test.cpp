// Regions of a frame decoded at a DCT scale against djpeg's whole decode of
// the same frame at that scale: every pixel of the region decoded must be
// djpeg's, for baseline and progressive streams, with and without restart
// markers, in colour and gray. A datastream with restart markers is entered
// at the marker above the region: the same pixels, and nothing above read.
#include <gtest/gtest.h>

#include <string>

#include "img360/region_decoder.h"
#include "jpeg/restart_entry.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/orientation_cases.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

using TRegion = TRegionDecoder::TRegion;

constexpr int kWidth = 200, kHeight = 152;

struct RegionCase {
  const char* name;
  const char* cjpeg;
  int eighths;
  TRegion region;  // asked for, in pixels at the scale
  int width = kWidth, height = kHeight;
  int scans = 0;  // only the first scans kept, then the end of the image (0: every scan)
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

const RegionCase kCases[] = {
    {"baselineCentre", "", 8, {60, 50, 80, 40}},
    {"baselineTopLeft", "", 8, {0, 0, 33, 17}},
    {"baselineBottomRightEdge", "", 8, {150, 120, 50, 32}},
    {"baselinePartlyOutside", "", 8, {180, 140, 100, 100}},
    {"baselineHalfScale", "", 4, {20, 10, 50, 40}},
    {"baselineQuarterScale", "", 2, {5, 7, 30, 20}},
    {"baselineThreeEighths", "", 3, {11, 13, 40, 30}},
    {"sampling444", "-sample 1x1", 8, {41, 37, 70, 50}},
    {"progressiveCentre", "-progressive", 8, {60, 50, 80, 40}},
    {"progressiveHalfScale", "-progressive", 4, {20, 10, 50, 40}},
    {"restartRows", "-restart 1", 8, {60, 50, 80, 40}},
    {"restartBlocksProgressive", "-restart 2B -progressive", 8, {9, 90, 120, 40}},
    {"grayscale", "-grayscale", 8, {60, 50, 80, 40}},
    {"grayscaleHalfScale", "-grayscale", 4, {3, 3, 40, 30}},
    // Entered at a restart marker above the region: an interval a row of
    // MCUs enters every eighth row, one an MCU (16 a row) any row.
    {"enteredIntervalARow", "-restart 1", 8, {40, 400, 120, 60}, 256, 600},
    {"enteredIntervalAnMCU", "-restart 1B", 8, {13, 203, 100, 50}, 256, 600},
    {"enteredHalfScale", "-restart 1B", 4, {13, 101, 60, 40}, 256, 600},
    {"enteredThreeEighths", "-restart 2B", 3, {10, 120, 50, 60}, 250, 600},
    {"enteredOneEighth", "-restart 1B", 1, {3, 40, 20, 20}, 256, 600},
    {"entered444", "-sample 1x1 -restart 3B", 8, {41, 300, 70, 50}, 256, 600},
    {"entered422", "-sample 2x1 -restart 1", 8, {30, 450, 90, 40}, 256, 600},
    {"enteredGray", "-grayscale -restart 1B", 8, {60, 333, 80, 40}, 256, 600},
    {"enteredToTheBottomEdge", "-restart 1B", 8, {200, 560, 100, 100}, 256, 600},
    {"enteredPartialMCUs", "-restart 1B", 8, {7, 401, 90, 77}, 203, 599},
    {"notEnteredNearTheTop", "-restart 1B", 8, {10, 20, 50, 30}, 256, 600},
    // 4:1:1 and 4:2:2 on its side have chroma upsampled from another DCT
    // scale below 8/8; every scale of them, cropped on both sides.
    {"sampling4x2QuarterScale", "-sample 4x2 -restart 1", 2, {9, 5, 20, 20}, 203, 157},
    {"sampling4x2ThreeEighths", "-sample 4x2 -restart 1", 3, {17, 9, 30, 30}, 203, 157},
    {"sampling4x2HalfScale", "-sample 4x2 -restart 1", 4, {21, 11, 40, 40}, 203, 157},
    {"sampling4x2FiveEighths", "-sample 4x2 -restart 1", 5, {33, 20, 50, 40}, 203, 157},
    {"sampling4x2SixEighths", "-sample 4x2 -restart 1", 6, {40, 30, 60, 50}, 203, 157},
    {"sampling4x2SevenEighths", "-sample 4x2 -restart 1", 7, {45, 31, 70, 50}, 203, 157},
    {"sampling4x2", "-sample 4x2 -restart 1", 8, {50, 40, 80, 60}, 203, 157},
    {"sampling4x1HalfScale", "-sample 4x1", 4, {21, 11, 40, 40}, 203, 157},
    {"sampling2x4ThreeEighths", "-sample 2x4", 3, {17, 9, 30, 30}, 203, 157},
    {"entered4x2HalfScale", "-sample 4x2 -restart 1", 4, {30, 200, 50, 40}, 256, 600},
    // The edges: one column at the left or right, where a crop would hold
    // a single chroma sample; one row at the bottom.
    {"leftColumn420", "", 8, {0, 10, 1, 40}},
    {"leftColumn420HalfScale", "", 4, {0, 3, 1, 20}},
    {"rightColumn420OnABlockEdge", "", 8, {17, 0, 1, 21}, 18, 21},
    {"rightColumn420", "", 8, {202, 30, 1, 40}, 203, 157},
    {"bottomRow420", "", 8, {40, 156, 60, 1}, 203, 157},
    {"leftColumn4x2", "-sample 4x2", 8, {0, 0, 1, 30}, 203, 157},
    // A progressive frame that ends before its refinement scans is smoothed
    // across its blocks: cropped, its first blocks still see the ones beside.
    {"progressiveUnrefined", "-progressive", 8, {37, 21, 60, 40}, kWidth, kHeight, 5},
    {"progressiveUnrefinedQuarterScale", "-progressive", 2, {11, 5, 20, 20}, kWidth, kHeight, 5},
    {"progressiveUnrefinedGray", "-grayscale -progressive", 8, {29, 13, 60, 40}, kWidth, kHeight, 3},
};

// The datastream's header and first scans, then the end of the image: what a
// progressive encoder that stopped early writes.
TBytes FirstScans(const TBytes& jpeg, int scans) {
  std::size_t end = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size() && scans >= 0; ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && scans-- == 0) end = i;
  TBytes first(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
  first.push_back(0xFF);
  first.push_back(0xD9);
  return first;
}

class RegionDecode : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionDecode, EveryPixelIsDjpegsAtTheSameScale) {
  const RegionCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path jpeg = MakeJPEG(dir, c.name, c.width, c.height, c.cjpeg);
  if (c.scans > 0) WriteFileBytes(jpeg, FirstScans(ReadFileBytes(jpeg), c.scans));
  const std::filesystem::path pnm = dir / "reference.pnm";
  ASSERT_EQ(RunCommand("djpeg -scale " + std::to_string(c.eighths) + "/8 -pnm -outfile " + ShellQuote(pnm.string()) +
                       " " + ShellQuote(jpeg.string())),
            0);
  const TPNMImage reference = ReadPNM(pnm);

  TRegionDecoder decoder(nullptr);
  int warnings = 0;
  decoder.OnWarning = [&](const std::string&) { ++warnings; };
  TBitmap region;
  const TBytes datastream = ReadFileBytes(jpeg);
  const TRegion got = decoder.DecodeRegion(datastream, c.eighths, c.region, region);
  EXPECT_EQ(warnings, 0);

  // What was asked, clipped to the image.
  const int right = std::min(c.region.Left + c.region.Width, reference.Width);
  const int bottom = std::min(c.region.Top + c.region.Height, reference.Height);
  EXPECT_EQ(got, (TRegion{c.region.Left, c.region.Top, right - c.region.Left, bottom - c.region.Top}));
  ASSERT_EQ(region.Width(), got.Width);
  ASSERT_EQ(region.Height(), got.Height);
  EXPECT_EQ(region.PixelFormat(), reference.Channels == 1 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);

  int differing = 0;
  for (int y = 0; y < got.Height; ++y)
    for (int x = 0; x < got.Width; ++x) {
      const TColor ours = region.Pixel(x, y);
      const int rx = got.Left + x, ry = got.Top + y;
      // Gray frames are held on the 64-level palette, as the store holds them.
      const auto level = [&](std::uint8_t v) { return reference.Channels == 1 ? GrayPalette[v >> 2] : v; };
      if (RedOf(ours) != level(reference.Red(rx, ry)) || GreenOf(ours) != level(reference.Green(rx, ry)) ||
          BlueOf(ours) != level(reference.Blue(rx, ry)))
        ++differing;
    }
  EXPECT_EQ(differing, 0) << "of " << got.Width * got.Height << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Streams, RegionDecode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames stored turned, with the Orientation in their Exif block: the region
// asked for is of the upright picture, whose pixels are djpeg's whole decode
// at the scale turned by ImageMagick as the tag says.

const RegionCase kTurnedCases[] = {
    {"baseline", "", 8, {40, 50, 60, 70}},
    {"halfScale", "", 4, {10, 20, 40, 30}},
    {"grayThreeEighths", "-grayscale", 3, {5, 9, 40, 30}},
    {"partlyOutside", "", 8, {120, 100, 100, 100}},
    // The stored rows above the region are entered at a restart marker, on
    // whichever side of the upright picture they lie.
    {"enteredAtARestart", "-restart 1B", 8, {100, 100, 100, 100}, 256, 600},
};

class TurnedRegionDecode : public ::testing::TestWithParam<std::tuple<RegionCase, OrientationCase>> {};

TEST_P(TurnedRegionDecode, EveryPixelIsDjpegsWholeFrameTurned) {
  const auto& [c, o] = GetParam();
  TempDir dir;
  const std::filesystem::path stored = MakeJPEG(dir, c.name, c.width, c.height, c.cjpeg);
  const TBytes datastream = WithExifOrientation(dir, ReadFileBytes(stored), o.orientation);
  const std::filesystem::path pnm = dir / "reference.pnm";
  ASSERT_EQ(
      RunCommand("djpeg -scale " + std::to_string(c.eighths) + "/8 -pnm " + ShellQuote((dir / "tagged.jpg").string()) +
                 " | convert - -orient " + o.magickName + " -auto-orient pnm:" + ShellQuote(pnm.string())),
      0);
  const TPNMImage reference = ReadPNM(pnm);

  TRegionDecoder decoder(nullptr);
  TBitmap region;
  const TRegion got = decoder.DecodeRegion(datastream, c.eighths, c.region, region);
  const int right = std::min(c.region.Left + c.region.Width, reference.Width);
  const int bottom = std::min(c.region.Top + c.region.Height, reference.Height);
  ASSERT_EQ(got, (TRegion{c.region.Left, c.region.Top, right - c.region.Left, bottom - c.region.Top}));
  ASSERT_EQ(region.Width(), got.Width);
  ASSERT_EQ(region.Height(), got.Height);
  const auto level = [&](std::uint8_t v) { return reference.Channels == 1 ? GrayPalette[v >> 2] : v; };
  for (int y = 0; y < got.Height; ++y)
    for (int x = 0; x < got.Width; ++x) {
      const int rx = got.Left + x, ry = got.Top + y;
      ASSERT_EQ(region.Pixel(x, y),
                RGBColor(level(reference.Red(rx, ry)), level(reference.Green(rx, ry)), level(reference.Blue(rx, ry))))
          << "pixel " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Exif, TurnedRegionDecode,
                         ::testing::Combine(::testing::ValuesIn(kTurnedCases), ::testing::ValuesIn(kOrientations)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Scan data made bad from just after its start to `end`, markers and stuffed
// bytes left as they are.
TBytes Damaged(TBytes jpeg, std::size_t end) {
  const std::size_t scanData = FindScanPlace(jpeg)->ScanData;
  std::uint32_t noise = 12345;
  for (std::size_t i = scanData + 1; i < end; ++i) {
    if (jpeg[i] == 0xFF || jpeg[i - 1] == 0xFF) continue;
    noise = noise * 1103515245u + 12345u;
    jpeg[i] = std::uint8_t(noise >> 16) % 0xFF;
  }
  return jpeg;
}

TEST(RegionDecode, TheRowsAboveTheRestartMarkerEnteredAreNotRead) {
  TempDir dir;
  const std::filesystem::path jpeg = MakeJPEG(dir, "restarts", 256, 600, "-restart 1B");
  const TBytes clean = ReadFileBytes(jpeg);
  // Entered at MCU row 25 (image row 400), the region at image row 420.
  const TRegion asked{0, 420, 256, 100};
  TRegionDecoder decoder(nullptr);
  int warnings = 0;
  decoder.OnWarning = [&](const std::string&) { ++warnings; };
  TBitmap wanted;
  decoder.DecodeRegion(clean, 8, asked, wanted);
  ASSERT_EQ(warnings, 0);

  // Bad data in the first half of the rows above the entry.
  const std::size_t entry = *FindRestartMarker(clean, FindScanPlace(clean)->ScanData, 25 * 16);
  const TBytes damaged = Damaged(clean, FindScanPlace(clean)->ScanData + (entry - FindScanPlace(clean)->ScanData) / 2);
  TBitmap got;
  EXPECT_EQ(decoder.DecodeRegion(damaged, 8, asked, got), asked);
  EXPECT_EQ(warnings, 0);
  EXPECT_TRUE(SameImage(wanted, got));

  // Read from the top, the same bad data is seen.
  decoder.SetEnterAtRestarts(false);
  decoder.DecodeRegion(damaged, 8, asked, got);
  EXPECT_GT(warnings, 0);
}

TEST(RegionDecode, AnEmptyOrOutsideRegionDecodesNothingAndTheDecoderGoesOn) {
  TRegionDecoder decoder(nullptr);
  const TBytes& datastream = CjpegFrame(64, 48);
  TBitmap region;
  EXPECT_EQ(decoder.DecodeRegion(datastream, 8, {70, 0, 10, 10}, region).Width, 0);
  EXPECT_EQ(decoder.DecodeRegion(datastream, 8, {10, 10, 0, 5}, region).Width, 0);
  const TRegion got = decoder.DecodeRegion(datastream, 8, {0, 0, 64, 48}, region);
  EXPECT_EQ(got, (TRegion{0, 0, 64, 48}));
  EXPECT_EQ(region.Width(), 64);
}

TEST(RegionDecode, ABadStreamOrScaleFailsAndTheDecoderGoesOn) {
  TRegionDecoder decoder(nullptr);
  TBitmap region;
  const TBytes notJPEG(64, 0);
  EXPECT_THROW(decoder.DecodeRegion(notJPEG, 8, {0, 0, 8, 8}, region), Exception);
  EXPECT_THROW(decoder.DecodeRegion(CjpegFrame(64, 48), 0, {0, 0, 8, 8}, region), ERangeError);
  EXPECT_THROW(decoder.DecodeRegion(CjpegFrame(64, 48), 9, {0, 0, 8, 8}, region), ERangeError);
  EXPECT_EQ(decoder.DecodeRegion(CjpegFrame(64, 48), 4, {0, 0, 32, 24}, region), (TRegion{0, 0, 32, 24}));
}

// Not below the zoom, and of those the cheapest: the plain-C transforms
// between the SIMD ones (1/8, 2/8, 4/8, 8/8) lose to the next SIMD one.
struct RegionScaleCase {
  const char* name;
  double zoom;
  int eighths;
};

class RegionScales : public testing::TestWithParam<RegionScaleCase> {};

TEST_P(RegionScales, TheCheapestEighthNotBelowTheZoom) {
  EXPECT_EQ(RegionScaleEighths(GetParam().zoom), GetParam().eighths);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegionScales,
    testing::Values(RegionScaleCase{"Natural", 1.0, 8}, RegionScaleCase{"Magnified", 2.0, 8},
                    RegionScaleCase{"Half", 0.5, 4}, RegionScaleCase{"JustOverHalf", 0.51, 8},
                    RegionScaleCase{"AnEighth", 0.125, 1}, RegionScaleCase{"Tiny", 0.01, 1},
                    RegionScaleCase{"ThreeEighths", 0.375, 4}, RegionScaleCase{"AQuarter", 0.25, 2},
                    RegionScaleCase{"SevenEighths", 0.875, 8}, RegionScaleCase{"AboveSevenEighths", 0.9, 8}),
    [](const testing::TestParamInfo<RegionScaleCase>& info) { return std::string(info.param.name); });

}  // namespace
