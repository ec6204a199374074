#include "platform/core/gdi.h"
#include "platform/core/canvas.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"

namespace {

constexpr TPixelFormat kAllFormats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                        TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit};

TRect Whole(const TBitmap& bitmap) { return {0, 0, bitmap.Width(), bitmap.Height()}; }

struct FlatCase {
  TPixelFormat format;
  int sourceWidth, sourceHeight, width, height;
};

// A flat colour stays exactly that colour at any scale, through any format
// (16 bits: a colour the format holds exactly).
void StaysExactlyTheSameColour(const FlatCase& c) {
  const TColor colour = RGBColor(255, 132, 8);
  auto source = FlatBitmap(c.format, c.sourceWidth, c.sourceHeight, colour);
  auto result = HalftoneStretch(*source, c.width, c.height, Whole(*source));
  ASSERT_EQ(result->Width(), c.width);
  ASSERT_EQ(result->Height(), c.height);
  EXPECT_EQ(result->PixelFormat(), kDisplayPixelFormat);
  EXPECT_EQ(result->Palette(), source->Palette()) << "the result carries the source's palette";
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) ASSERT_EQ(result->Pixel(x, y), colour) << x << ", " << y;
}

std::vector<FlatCase> FlatCases() {
  std::vector<FlatCase> cases;
  for (TPixelFormat format : kAllFormats) {
    cases.push_back({format, 7, 5, 3, 2});     // down
    cases.push_back({format, 3, 2, 10, 7});    // up
    cases.push_back({format, 17, 13, 5, 11});  // down across, up down the rows
    cases.push_back({format, 1, 1, 4, 3});
  }
  return cases;
}

TEST(HalftoneFlat, StaysExactlyTheSameColour) {
  for (const FlatCase& c : FlatCases()) {
    SCOPED_TRACE(FormatName(c.format) + " " + std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) +
                 " to " + std::to_string(c.width) + "x" + std::to_string(c.height));
    StaysExactlyTheSameColour(c);
  }
}

// Halving averages each 2 x 2 block.
TEST(HalftoneStretch, HalvingAveragesEachBlock) {
  auto source = ColourBitmap(TPixelFormat::pf24bit,
                             {{RGBColor(0, 0, 0), RGBColor(100, 40, 8), RGBColor(255, 255, 255), RGBColor(1, 3, 5)},
                              {RGBColor(40, 0, 4), RGBColor(60, 200, 0), RGBColor(255, 255, 255), RGBColor(7, 9, 11)}});
  auto result = HalftoneStretch(*source, 2, 1, Whole(*source));
  EXPECT_EQ(result->Pixel(0, 0), RGBColor(50, 60, 3));
  EXPECT_EQ(result->Pixel(1, 0), RGBColor(130, 131, 132));
}

// Three pixels onto two: each target pixel covers one and a half source pixels.
TEST(HalftoneStretch, PartlyCoveredPixelsCountByTheirShare) {
  auto source = ColourBitmap(TPixelFormat::pf24bit, {{RGBColor(0, 90, 30), RGBColor(255, 0, 30), RGBColor(0, 0, 30)}});
  auto result = HalftoneStretch(*source, 2, 1, Whole(*source));
  EXPECT_EQ(result->Pixel(0, 0), RGBColor(85, 60, 30));
  EXPECT_EQ(result->Pixel(1, 0), RGBColor(85, 0, 30));
}

// A grey ramp stays a ramp, scaled down or up, and keeps its ends.
TEST(HalftoneStretch, AGradientStaysMonotonic) {
  TBitmap source;
  source.SetPixelFormat(TPixelFormat::pf8bit);
  std::vector<TRGBQuad> greys;
  for (int i = 0; i < 256; ++i) greys.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  source.SetPalette(greys);
  source.SetSize(256, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 256; ++x) source.ScanLine(y)[x] = std::uint8_t(x);
  for (int width : {100, 37, 600}) {
    auto result = HalftoneStretch(source, width, 2, Whole(source));
    for (int y = 0; y < 2; ++y) {
      // The end pixels average the first and last 256 / width levels.
      EXPECT_LE(RedOf(result->Pixel(0, y)), 4) << width;
      EXPECT_GE(RedOf(result->Pixel(width - 1, y)), 251) << width;
      for (int x = 1; x < width; ++x) {
        TColor left = result->Pixel(x - 1, y), here = result->Pixel(x, y);
        ASSERT_LE(RedOf(left), RedOf(here)) << width << ": " << x;
        ASSERT_EQ(RedOf(here), GreenOf(here));
        ASSERT_EQ(RedOf(here), BlueOf(here));
      }
    }
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A target far wider than the source: the work memory stays near the size of
// the result (here 400 KB), not the source's rows at the target's width (over
// a gigabyte), and the result is whole: a flat frame stays flat everywhere,
// a ramp stays a ramp across the whole width.
TEST(HalftoneStretch, AHugeTargetNeedsLittleMoreThanItself) {
  const TColor colour = RGBColor(201, 7, 99);
  auto frame = FlatBitmap(TPixelFormat::pf24bit, 640, 480, colour);
  long before = PeakKilobytes();
  auto wide = HalftoneStretch(*frame, 100000, 1, Whole(*frame));
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
  ASSERT_EQ(wide->Width(), 100000);
  ASSERT_EQ(wide->Height(), 1);
  for (int x = 0; x < 100000; ++x) ASSERT_EQ(wide->Pixel(x, 0), colour) << x;

  TBitmap ramp;
  ramp.SetPixelFormat(TPixelFormat::pf24bit);
  ramp.SetSize(256, 2);
  for (int x = 0; x < 256; ++x) ramp.Canvas().SetPixel(x, 0, RGBColor(std::uint8_t(x), 0, std::uint8_t(255 - x)));
  for (int x = 0; x < 256; ++x) ramp.Canvas().SetPixel(x, 1, RGBColor(std::uint8_t(x), 0, std::uint8_t(255 - x)));
  auto stretched = HalftoneStretch(ramp, 20000, 3, Whole(ramp));
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(stretched->Pixel(0, y), RGBColor(0, 0, 255));
    EXPECT_EQ(stretched->Pixel(19999, y), RGBColor(255, 0, 0));
    for (int x = 1; x < 20000; ++x) {
      TColor left = stretched->Pixel(x - 1, y), here = stretched->Pixel(x, y);
      ASSERT_LE(RedOf(left), RedOf(here)) << x;
      ASSERT_LE(RedOf(here) - RedOf(left), 1) << x;
      ASSERT_GE(BlueOf(left), BlueOf(here)) << x;
    }
  }
}

TEST(HalftoneStretch, ASourceRectangleIsStretchedLikeACropOfIt) {
  auto source = PatternBitmap(TPixelFormat::pf24bit, 9, 7);
  TBitmap crop;
  crop.SetPixelFormat(TPixelFormat::pf24bit);
  crop.SetSize(4, 3);
  crop.Canvas().Draw(-2, -3, *source);
  auto fromRect = HalftoneStretch(*source, 5, 5, {2, 3, 6, 6});
  auto fromCrop = HalftoneStretch(crop, 5, 5, Whole(crop));
  EXPECT_TRUE(SameImage(*fromCrop, *fromRect));
}

// Outside the source there is nothing to average: target pixels that cover
// only outside are black, those that cover some of the source average that.
TEST(HalftoneStretch, SizesAndRectanglesOutsideTheSourceAreHandled) {
  const TColor colour = RGBColor(10, 200, 30);
  auto source = FlatBitmap(TPixelFormat::pf24bit, 4, 4, colour);
  EXPECT_THROW(HalftoneStretch(*source, -1, 3, Whole(*source)), EInvalidGraphic);
  auto none = HalftoneStretch(*source, 0, 3, Whole(*source));
  EXPECT_EQ(none->Width(), 0);
  EXPECT_EQ(none->Height(), 3);

  auto beside = HalftoneStretch(*source, 3, 2, {10, 10, 20, 20});
  auto inverted = HalftoneStretch(*source, 3, 2, {4, 4, 0, 0});
  auto ofEmpty = HalftoneStretch(TBitmap(), 3, 2, {0, 0, 5, 5});
  for (const auto* result : {beside.get(), inverted.get(), ofEmpty.get()}) {
    ASSERT_EQ(result->Width(), 3);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(result->Pixel(x, y), 0u);
  }

  auto half = HalftoneStretch(*source, 4, 1, {-4, 0, 4, 4});
  EXPECT_EQ(half->Pixel(0, 0), 0u);
  EXPECT_EQ(half->Pixel(1, 0), 0u);
  EXPECT_EQ(half->Pixel(2, 0), colour);
  EXPECT_EQ(half->Pixel(3, 0), colour);
  auto straddling = HalftoneStretch(*source, 3, 1, {-1, 0, 5, 4});
  for (int x = 0; x < 3; ++x) EXPECT_EQ(straddling->Pixel(x, 0), colour) << x;
}

// 1, 4 and 8 bits come with a full colour table (missing entries zero);
// deeper ones as 24-bit rows; rows bottom-up with their padding zero.
void HoldsThePixelsInTheDIBLayout(TPixelFormat format) {
  auto bitmap = PatternBitmap(format, 5, 3);
  TDIB dib = ReadBitmapDIB(*bitmap);
  int bits = BitsPerPixel(format);
  bool indexed = bits <= 8;
  ASSERT_EQ(dib.Width, 5);
  ASSERT_EQ(dib.Height, 3);
  ASSERT_EQ(dib.BitsPerPixel, indexed ? bits : 24);
  std::size_t stride = std::size_t(DIBStride(5, dib.BitsPerPixel));
  ASSERT_EQ(dib.Bits.size(), stride * 3);
  if (indexed) {
    ASSERT_EQ(dib.ColorTable.size(), std::size_t(1) << bits);
    for (std::size_t i = 0; i < dib.ColorTable.size(); ++i)
      EXPECT_EQ(dib.ColorTable[i], i < bitmap->Palette().size() ? bitmap->Palette()[i] : TRGBQuad{}) << i;
  } else {
    EXPECT_TRUE(dib.ColorTable.empty());
  }
  for (int y = 0; y < 3; ++y) {
    const std::uint8_t* row = &dib.Bits[stride * std::size_t(2 - y)];
    for (int x = 0; x < 5; ++x) {
      TColor colour;
      if (indexed) {
        unsigned index = bits == 8   ? row[x]
                         : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                     : (row[x / 8] >> (7 - x % 8)) & 1;
        const TRGBQuad& c = dib.ColorTable[index];
        colour = RGBColor(c.Red, c.Green, c.Blue);
      } else {
        colour = RGBColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
      EXPECT_EQ(colour, bitmap->Pixel(x, y)) << x << ", " << y;
    }
    std::size_t used = std::size_t(5 * dib.BitsPerPixel + 7) / 8;
    for (std::size_t i = used; i < stride; ++i) EXPECT_EQ(row[i], 0) << "padding of row " << y;
  }
}

TEST(ReadDIB, HoldsThePixelsInTheDIBLayout) {
  for (TPixelFormat c : kAllFormats) {
    SCOPED_TRACE(FormatName(c));
    HoldsThePixelsInTheDIBLayout(c);
  }
}

}  // namespace
