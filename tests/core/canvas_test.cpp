/*
 * Draws bitmaps, rectangles and single pixels through a bitmap's canvas and compares the target's
 * pixels with values worked out from their coordinates. The clipping test keeps one format and
 * moves the source about, while the conversion test keeps one position and runs through the pairs
 * of formats, leaving the verdict on each pixel to ShowsAsNearAsItCan. The remaining tests cover
 * copied palette indices, a bitmap drawn onto itself, and how often OnChange is called. Expected
 * colours are read from the source with Pixel, so the checks don't depend on what the sample
 * pattern looks like.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/bitmap.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);

// The position is where the source's top left pixel lands on the target and may be negative; the
// name only labels a failure.
struct ClipCase {
  const char* name;
  int x, y;
};

// Every target pixel shows the source pixel that lands on it, or its old
// colour where none does, wherever the source is placed.
void CopiesOnlyWhatLandsOnTheTarget(const ClipCase& c) {
  auto source = PatternBitmap(TPixelFormat::pf24bit, 5, 4);
  auto target = FlatBitmap(TPixelFormat::pf24bit, 7, 6, kBlue);
  target->Canvas().Draw(c.x, c.y, *source);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      // For leftTop at (-2, -3) this holds for x from 0 to 2 in row 0 alone, and target pixel (0,
      // 0) must show source pixel (2, 3).
      bool covered = x >= c.x && x < c.x + 5 && y >= c.y && y < c.y + 4;
      EXPECT_EQ(target->Pixel(x, y), covered ? source->Pixel(x - c.x, y - c.y) : kBlue) << x << ", " << y;
    }
}

TEST(CanvasDrawClip, CopiesOnlyWhatLandsOnTheTarget) {
  // The outside cases touch the target's edge without overlapping it: a source 5 wide at x = -5
  // ends just before column 0, and y = 6 is the first row below. The far position still leaves
  // room in an int for adding the source's size.
  for (const ClipCase& c :
       std::vector<ClipCase>{ClipCase{"inside", 1, 1}, ClipCase{"origin", 0, 0}, ClipCase{"leftTop", -2, -3},
                             ClipCase{"rightBottom", 4, 4}, ClipCase{"outsideLeft", -5, 0},
                             ClipCase{"outsideBelow", 0, 6}, ClipCase{"farAway", -2000000000, 2000000000}}) {
    SCOPED_TRACE(c.name);
    CopiesOnlyWhatLandsOnTheTarget(c);
  }
}

constexpr TPixelFormat kAllFormats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                        TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit};

// Squared distance, which orders colours as the true distance would. It is at most 3 * 255 * 255 =
// 195075.
int Distance(TColor a, TColor b) {
  int dr = RedOf(a) - RedOf(b), dg = GreenOf(a) - GreenOf(b), db = BlueOf(a) - BlueOf(b);
  return dr * dr + dg * dg + db * db;
}

// The colour a target of the format shows for a colour drawn onto it: deep
// formats keep what their channels can hold, indexed ones an entry of their
// palette as near as any.
::testing::AssertionResult ShowsAsNearAsItCan(const TBitmap& target, int x, int y, TColor drawn) {
  TColor shown = target.Pixel(x, y);
  switch (target.PixelFormat()) {
    case TPixelFormat::pf24bit:
    case TPixelFormat::pf32bit:
      if (shown == drawn) return ::testing::AssertionSuccess();
      break;
    case TPixelFormat::pf16bit: {
      // Keeps the top five bits and repeats the top three of them below, so that 0 and 255
      // survive: 100 becomes 96 | 3 = 99, and 255 becomes 248 | 7 = 255.
      auto five = [](std::uint8_t v) { return std::uint8_t((v >> 3 << 3) | (v >> 5)); };
      if (shown == RGBColor(five(RedOf(drawn)), five(GreenOf(drawn)), five(BlueOf(drawn))))
        return ::testing::AssertionSuccess();
      break;
    }
    default: {
      // Larger than any distance between two colours, so an empty palette makes the check fail.
      int nearest = 1 << 30;
      for (const TRGBQuad& c : target.Palette())
        nearest = std::min(nearest, Distance(RGBColor(c.Red, c.Green, c.Blue), drawn));
      // Distances are compared, not colours, because two entries may be equally near and either
      // one will do.
      if (Distance(shown, drawn) == nearest) return ::testing::AssertionSuccess();
    }
  }
  // The position is written before std::hex takes effect, so it stays decimal while both colours
  // come out in hexadecimal.
  return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " shows " << std::hex << shown << " for "
                                       << drawn;
}

struct ConversionCase {
  TPixelFormat from, to;
};

// The 5 x 3 source at (2, 1) leaves a border inside the 8 x 5 target, so the colour from FillRect
// is put through the same conversion check as the drawn pixels.
void EachPixelTakesTheTargetsNearestColour(const ConversionCase& c) {
  auto [from, to] = c;
  auto source = PatternBitmap(from, 5, 3);
  TBitmap target;
  target.SetPixelFormat(to);  // indexed: the default table
  target.SetSize(8, 5);
  target.Canvas().FillRect({0, 0, 8, 5}, kBlue);
  target.Canvas().Draw(2, 1, *source);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) {
      bool covered = x >= 2 && x < 7 && y >= 1 && y < 4;
      EXPECT_TRUE(ShowsAsNearAsItCan(target, x, y, covered ? source->Pixel(x - 2, y - 1) : kBlue));
    }
}

// Pairs every format with every format, itself included: 36 cases.
std::vector<ConversionCase> ConversionCases() {
  std::vector<ConversionCase> cases;
  for (TPixelFormat from : kAllFormats)
    for (TPixelFormat to : kAllFormats) cases.push_back({from, to});
  return cases;
}

TEST(CanvasDrawConversion, EachPixelTakesTheTargetsNearestColour) {
  for (const ConversionCase& c : ConversionCases()) {
    SCOPED_TRACE(FormatName(c.from) + " to " + FormatName(c.to));
    EachPixelTakesTheTargetsNearestColour(c);
  }
}

// With the same palette the indices themselves are copied, so entries of the
// same colour stay apart.
TEST(Canvas, SamePaletteCopiesTheIndices) {
  // Both entries look alike, so a copy by nearest colour could settle on entry 0 unnoticed by
  // Pixel; only the raw indices tell them apart.
  std::vector<TRGBQuad> twins{{10, 20, 30, 0}, {10, 20, 30, 0}};
  TBitmap source;
  source.SetPixelFormat(TPixelFormat::pf8bit);
  source.SetPalette(twins);
  source.SetSize(3, 1);
  for (int x = 0; x < 3; ++x) source.ScanLine(0)[x] = 1;
  TBitmap target;
  target.SetPixelFormat(TPixelFormat::pf4bit);
  target.SetPalette(twins);
  target.SetSize(4, 1);
  target.Canvas().Draw(1, 0, source);
  // Two pixels share a byte, the left one in the high half. Pixel 0 lies outside the drawing and
  // keeps index 0, and pixels 1 to 3 take index 1, which gives 0x01 and 0x11.
  EXPECT_EQ(target.ScanLine(0)[0], 0x01);
  EXPECT_EQ(target.ScanLine(0)[1], 0x11);
}

TEST(Canvas, ABitmapDrawnOntoItselfReadsItsPixelsAsTheyWere) {
  auto bitmap = PatternBitmap(TPixelFormat::pf24bit, 5, 2);
  auto before = PatternBitmap(TPixelFormat::pf24bit, 5, 2);
  // Source and target overlap by all but one column. Copying left to right in place would read
  // pixels already overwritten and smear column 0 across the row.
  bitmap->Canvas().Draw(1, 0, *bitmap);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(bitmap->Pixel(0, y), before->Pixel(0, y));
    for (int x = 1; x < 5; ++x) EXPECT_EQ(bitmap->Pixel(x, y), before->Pixel(x - 1, y)) << x << ", " << y;
  }
}

TEST(Canvas, FillRectAndSetPixelAreClippedAndAnnounceEveryCall) {
  auto bitmap = FlatBitmap(TPixelFormat::pf24bit, 4, 3, kBlue);
  int changes = 0;
  bitmap->OnChange = [&](TObject*) { ++changes; };
  TCanvas& canvas = bitmap->Canvas();
  // Right and bottom are exclusive, so after clipping this covers columns 0 and 1 of row 2.
  canvas.FillRect({-5, 2, 2, 100}, kRed);
  canvas.FillRect({3, 0, 1, 3}, kRed);  // right before left: nothing
  canvas.SetPixel(3, 0, kRed);
  canvas.SetPixel(4, 0, kRed);
  canvas.SetPixel(-1, -1, kRed);
  // One announcement per call, although only the first FillRect and the first SetPixel touch any
  // pixel.
  EXPECT_EQ(changes, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      bool red = (y == 2 && x < 2) || (x == 3 && y == 0);
      EXPECT_EQ(canvas.Pixel(x, y), red ? kRed : kBlue) << x << ", " << y;
    }
}

TEST(Canvas, DrawingAnnouncesTheChangeAndRefusesOtherGraphics) {
  TNote other;
  auto target = FlatBitmap(TPixelFormat::pf32bit, 2, 2, kBlue);
  int changes = 0;
  target->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, target.get());
    ++changes;
  };
  EXPECT_THROW(target->Canvas().Draw(0, 0, other), EInvalidGraphic);
  // The refusal comes before any announcement.
  EXPECT_EQ(changes, 0);
  TBitmap empty;
  target->Canvas().Draw(0, 0, empty);
  target->Canvas().Draw(0, 0, *FlatBitmap(TPixelFormat::pf8bit, 1, 1, kRed));
  // Drawing an empty bitmap changes no pixel but still counts, as does the 1 x 1 bitmap after it.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(target->Pixel(0, 0), kRed);
  EXPECT_EQ(target->Pixel(1, 0), kBlue);
}

}  // namespace
