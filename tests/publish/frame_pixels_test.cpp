// A stored frame laid on the export's canvas as the encoders take it.
#include "publish/frame_pixels.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap_samples.h"

namespace {

// Lays a frame of 3 x 2 known colours on canvases larger, smaller and equal in size, and compares
// each sample that CanvasPixels writes with a table of expected colours. SixColours builds the
// same picture in the pixel format a case names, so the expected rows do not depend on how the
// frame is stored. Within each colour the three channels differ, which makes a swap of red and
// blue show up.
constexpr TColor kRed = RGBColor(200, 10, 20), kGreen = RGBColor(15, 190, 30), kBlue = RGBColor(5, 25, 210);
constexpr TColor kWhite = RGBColor(250, 251, 252), kBlack = RGBColor(1, 2, 3), kYellow = RGBColor(230, 220, 8);
constexpr TColor kBack = RGBColor(0x16, 0x1b, 0x22);

struct CanvasCase {
  const char* name;
  TPixelFormat format;
  TFrameSize canvas;
  int channels;
  std::vector<std::vector<TColor>> rows;  // top row first
};

// The six colours, as the format holds them: 8-bit frames through a palette
// of exactly these (the store's grey frames have one of greys).
std::unique_ptr<TBitmap> SixColours(TPixelFormat format) {
  const std::vector<std::vector<TColor>> rows{{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}};
  // Other formats take their colours directly; only the indexed one needs the palette built below.
  if (format != TPixelFormat::pf8bit) return ColourBitmap(format, rows);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(TPixelFormat::pf8bit);
  bitmap->SetSize(3, 2);
  std::vector<TRGBQuad> palette;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const TColor colour = rows[std::size_t(y)][std::size_t(x)];
      TRGBQuad entry{};
      entry.Red = RedOf(colour);
      entry.Green = GreenOf(colour);
      entry.Blue = BlueOf(colour);
      palette.push_back(entry);
      // The entry was pushed just before, so its index is the size less one: the pixel at x 0, y 1
      // is the fourth entry and gets index 3. Writing before the push would point each pixel at
      // the entry before its own.
      bitmap->ScanLine(y)[x] = std::uint8_t(palette.size() - 1);
    }
  bitmap->SetPalette(palette);
  return bitmap;
}

class CanvasPixelsTest : public testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasPixelsTest, TheFrameCentredOnTheBackdropTopRowFirst) {
  const CanvasCase& c = GetParam();
  const std::unique_ptr<TBitmap> frame = SixColours(c.format);
  TFramePixels pixels;
  // Reused from a larger frame before: nothing of it stays.
  pixels.Samples.assign(1000, 0x55);
  CanvasPixels(*frame, c.canvas, c.channels, kBack, pixels);
  ASSERT_EQ(pixels.Width, c.canvas.Width);
  ASSERT_EQ(pixels.Height, c.canvas.Height);
  // This has to be an ASSERT, as the loop below reads through a raw pointer. It also proves the
  // buffer shrank: the largest case needs 5 * 4 * 3 = 60 samples of the 1000 it held.
  ASSERT_EQ(pixels.Samples.size(), std::size_t(c.canvas.Width * c.canvas.Height * c.channels));
  for (int y = 0; y < c.canvas.Height; ++y)
    for (int x = 0; x < c.canvas.Width; ++x) {
      // Rows follow one another without padding: on the 5 x 4 canvas with 3 channels, the pixel at
      // 1, 1 starts at (1 * 5 + 1) * 3 = 18.
      const std::uint8_t* at = pixels.Samples.data() + (y * c.canvas.Width + x) * c.channels;
      const TColor expected = c.rows[std::size_t(y)][std::size_t(x)];
      EXPECT_EQ(RGBColor(at[0], at[1], at[2]), expected) << "at " << x << ", " << y;
      if (c.channels == 4) {
        EXPECT_EQ(at[3], 255) << "opaque";
      }
    }
}

// Centring works both ways. On 5 x 4 the frame has one backdrop pixel on every side; on 1 x 1 the
// middle column of the top row is left, which is green. An odd spare row goes below: on 3 x 3 the
// frame fills rows 0 and 1, and row 2 is backdrop.
INSTANTIATE_TEST_SUITE_P(
    Frames, CanvasPixelsTest,
    testing::Values(CanvasCase{"CentredOnTheBackdrop",
                               TPixelFormat::pf24bit,
                               {5, 4},
                               3,
                               {{kBack, kBack, kBack, kBack, kBack},
                                {kBack, kRed, kGreen, kBlue, kBack},
                                {kBack, kWhite, kBlack, kYellow, kBack},
                                {kBack, kBack, kBack, kBack, kBack}}},
                    CanvasCase{"CutAtTheEdges", TPixelFormat::pf24bit, {1, 1}, 3, {{kGreen}}},
                    CanvasCase{"IndexedThroughItsPaletteWithAlpha",
                               TPixelFormat::pf8bit,
                               {3, 2},
                               4,
                               {{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}}},
                    CanvasCase{"ThirtyTwoBitsConverted",
                               TPixelFormat::pf32bit,
                               {3, 3},
                               3,
                               {{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}, {kBack, kBack, kBack}}}),
    [](const testing::TestParamInfo<CanvasCase>& info) { return std::string(info.param.name); });

}  // namespace
