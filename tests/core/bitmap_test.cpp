/*
 * Exercises TBitmap's pixel storage: its row layout, resizing, sharing between bitmaps, format
 * conversion, palettes and change notices. PatternBitmap gives the same content for the same
 * arguments, so a test changes one bitmap and compares the result, or another holder of the same
 * pixels, with a freshly made one. Checks that must hold at every depth are plain functions taking
 * a format, which the BitmapOfEachFormat tests call in a loop. Block addresses of shared bitmaps
 * are compared through const references, because writable access gives a bitmap its own copy.
 */
#include "platform/core/bitmap.h"

#include <gtest/gtest.h>

#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "tests/support/bitmap_samples.h"

namespace {

// The first three are indexed and need a palette; the other three store colours in the pixels
// themselves.
constexpr TPixelFormat kAllFormats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                        TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit};

TEST(Bitmap, ANewBitmapIsEmptyInTheDisplaysFormat) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_TRUE(bitmap.Palette().empty());
}

// A row is rounded up to whole bytes, then to a multiple of four: 33 pixels of 1 bit need 5 bytes
// and take 8, 17 pixels of 24 bits need 51 and take 52.
TEST(Bitmap, StrideIsTheRowLengthPaddedToFourBytes) {
  struct Case {
    int width, bits;
    std::int64_t stride;
  };
  for (Case c : {Case{1, 1, 4}, Case{33, 1, 8}, Case{3, 4, 4}, Case{9, 4, 8}, Case{5, 8, 8}, Case{3, 16, 8},
                 Case{3, 24, 12}, Case{17, 24, 52}, Case{1, 32, 4}, Case{0, 24, 0}})
    EXPECT_EQ(DIBStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
  // The product is about 8.6 thousand million, beyond 32 bits, so the multiplication itself has to
  // be done in 64.
  EXPECT_EQ(DIBStride(INT32_MAX, 32), std::int64_t(INT32_MAX) * 4);
}

// Shrinking keeps the top-left pixels; growing again shows new pixels as
// zero (palette entry 0 or black), not what was cut away.
void ResizingKeepsTheTopLeftPixelsAndClearsNewOnes(TPixelFormat format) {
  // The widths are chosen to cut inside a byte: at 1 bit, 5 pixels leave three unused bits in the
  // first byte, and growing to 9 would bring the old ones back if they were not cleared.
  auto original = PatternBitmap(format, 17, 5);
  TBitmap bitmap;
  bitmap.Assign(*original);
  bitmap.SetSize(5, 3);
  bitmap.SetSize(9, 6);
  ASSERT_EQ(bitmap.Stride(), DIBStride(9, BitsPerPixel(format)));
  // A zeroed pixel of an indexed format is index 0, whose colour depends on the palette, so the
  // expected colour is looked up there.
  TColor zero = BitsPerPixel(format) <= 8
                    ? RGBColor(bitmap.Palette()[0].Red, bitmap.Palette()[0].Green, bitmap.Palette()[0].Blue)
                    : 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(bitmap.Pixel(x, y), x < 5 && y < 3 ? original->Pixel(x, y) : zero) << x << ", " << y;
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 17, 5), *original)) << "the source is left alone";
}

// Row 0 is the top of the picture but the last in memory: with 4 rows it starts 3 strides into the
// block. A row outside the bitmap throws, while a pixel outside it reads as kInvalidColor.
void ScanLineAndBitsAreTheBottomUpPixelBlock(TPixelFormat format) {
  auto bitmap = PatternBitmap(format, 3, 4);
  const TBitmap& view = *bitmap;
  for (int y = 0; y < 4; ++y) EXPECT_EQ(view.ScanLine(y), view.Bits() + (3 - y) * bitmap->Stride());
  EXPECT_THROW(bitmap->ScanLine(4), EInvalidGraphic);
  EXPECT_THROW(bitmap->ScanLine(-1), EInvalidGraphic);
  EXPECT_EQ(bitmap->Pixel(3, 0), kInvalidColor);
  EXPECT_EQ(bitmap->Pixel(0, -1), kInvalidColor);
}

// Assign shares the pixels; whichever bitmap writes first gets its own copy.
void AssignSharesThePixelsUntilOneWrites(TPixelFormat format) {
  auto original = PatternBitmap(format, 5, 3);
  TBitmap copy;
  copy.Assign(*original);
  const TBitmap& a = *original;
  const TBitmap& b = copy;
  EXPECT_EQ(a.Bits(), b.Bits());

  // Flipping all bits of a byte changes it whatever it held, so a write that reached the shared
  // block would show in the original.
  copy.ScanLine(0)[0] ^= 0xFF;
  EXPECT_NE(a.Bits(), b.Bits());
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 5, 3), *original));

  // A new sharer is needed because the copy now has pixels of its own. The original is the writer
  // this time, first through its canvas and then by a change of format.
  TBitmap third;
  third.Assign(*original);
  original->Canvas().FillRect({0, 0, 5, 3}, RGBColor(9, 9, 9));
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 5, 3), third)) << "drawing unshares the target";
  // The target must differ from the current format, or nothing would be converted: pf8bit goes to
  // 24 bits, the rest to 8.
  original->SetPixelFormat(format == TPixelFormat::pf8bit ? TPixelFormat::pf24bit : TPixelFormat::pf8bit);
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 5, 3), third));
}

TEST(BitmapOfEachFormat, ResizingKeepsTheTopLeftPixelsAndClearsNewOnes) {
  for (TPixelFormat format : kAllFormats) {
    SCOPED_TRACE(FormatName(format));
    ResizingKeepsTheTopLeftPixelsAndClearsNewOnes(format);
  }
}

TEST(BitmapOfEachFormat, ScanLineAndBitsAreTheBottomUpPixelBlock) {
  for (TPixelFormat format : kAllFormats) {
    SCOPED_TRACE(FormatName(format));
    ScanLineAndBitsAreTheBottomUpPixelBlock(format);
  }
}

TEST(BitmapOfEachFormat, AssignSharesThePixelsUntilOneWrites) {
  for (TPixelFormat format : kAllFormats) {
    SCOPED_TRACE(FormatName(format));
    AssignSharesThePixelsUntilOneWrites(format);
  }
}

// NewImageForWriting writes over the old pixels only when no other bitmap
// sees them.
void NewImageForWritingKeepsOnlyStorageNoOneElseHolds(TPixelFormat format) {
  const std::vector<TRGBQuad> palette = PatternBitmap(format, 5, 3)->Palette();
  auto original = PatternBitmap(format, 5, 3);

  TBitmap shared;
  shared.Assign(*original);
  // Size, format and palette all match, so only the sharing can be the reason for a new block.
  shared.NewImageForWriting(5, 3, format, palette);
  const TBitmap& view = shared;
  EXPECT_NE(view.Bits(), static_cast<const TBitmap&>(*original).Bits());
  EXPECT_EQ(shared.Palette(), palette);
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 5, 3), *original)) << "the other holder keeps its pixels";

  // Unshared and of the same shape: the same block.
  std::uint8_t* bits = original->Bits();
  // The original is the only holder again, since the other bitmap moved to a new block. The
  // pattern is still there afterwards: kept storage is not cleared, and a caller has to write
  // every pixel.
  original->NewImageForWriting(5, 3, format, palette);
  EXPECT_EQ(original->Bits(), bits);
  EXPECT_TRUE(SameImage(*PatternBitmap(format, 5, 3), *original));

  // One column less changes the stride at 24 bits, from 16 to 12, but not at 1 bit, where both
  // widths take 4; the width must be right in either case.
  original->NewImageForWriting(4, 3, format, palette);
  EXPECT_EQ(original->Width(), 4);
  EXPECT_EQ(original->Stride(), DIBStride(4, BitsPerPixel(format)));
}

TEST(BitmapOfEachFormat, NewImageForWritingKeepsOnlyStorageNoOneElseHolds) {
  for (TPixelFormat format : kAllFormats) {
    SCOPED_TRACE(FormatName(format));
    NewImageForWritingKeepsOnlyStorageNoOneElseHolds(format);
  }
}

TEST(Bitmap, NewImageForWritingTakesThePalette) {
  TBitmap bitmap;
  // Counts the three calls that succeed, including the last, which keeps its storage and changes
  // only the palette.
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };
  bitmap.NewImageForWriting(3, 2, TPixelFormat::pf4bit, {});
  EXPECT_EQ(bitmap.Palette().size(), 16u) << "the default table";
  bitmap.NewImageForWriting(3, 2, TPixelFormat::pf4bit, {{1, 2, 3, 0}, {4, 5, 6, 0}});
  EXPECT_EQ(bitmap.Palette().size(), 2u);
  bitmap.NewImageForWriting(3, 2, TPixelFormat::pf4bit, {});
  EXPECT_EQ(bitmap.Palette().size(), 16u) << "kept storage takes the default table too";
  EXPECT_EQ(changes, 3);
  EXPECT_THROW(bitmap.NewImageForWriting(-1, 2, TPixelFormat::pf24bit, {}), EInvalidGraphic);
  // 100000 pixels of 3 bytes by 100000 rows is 30 thousand million bytes. A negative size is an
  // invalid graphic instead, whatever memory there is.
  EXPECT_THROW(bitmap.NewImageForWriting(100000, 100000, TPixelFormat::pf24bit, {}), EOutOfMemory);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf4bit) << "a refusal changes nothing";
}

TEST(Bitmap, ExchangeSwapsImagesAndSharersKeepTheirs) {
  auto a = PatternBitmap(TPixelFormat::pf24bit, 3, 2);
  auto b = PatternBitmap(TPixelFormat::pf8bit, 4, 5);
  // Takes a share of a's pixels before the swap, so that afterwards it shares with b.
  TBitmap sharer;
  sharer.Assign(*a);
  int changes = 0;
  // One handler serves both bitmaps, so a count of 2 means that each side of the exchange
  // announced it.
  a->OnChange = b->OnChange = [&](TObject*) { ++changes; };
  a->Exchange(*b);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(SameImage(*PatternBitmap(TPixelFormat::pf8bit, 4, 5), *a));
  EXPECT_TRUE(SameImage(*PatternBitmap(TPixelFormat::pf24bit, 3, 2), *b));
  // b now holds the pixels the sharer sees: reshaping b must not touch them.
  b->NewImageForWriting(3, 2, TPixelFormat::pf24bit, {});
  b->ScanLine(0)[0] ^= 0xFF;
  EXPECT_TRUE(SameImage(*PatternBitmap(TPixelFormat::pf24bit, 3, 2), sharer));
}

// The bitmap still shares its pixels with the original when the sizes are refused. INT32_MAX
// columns of 24 bits over the 2 rows kept come to nearly 13 thousand million bytes.
TEST(Bitmap, SizesThatCannotBeHadAreRefusedAndChangeNothing) {
  auto original = PatternBitmap(TPixelFormat::pf24bit, 3, 2);
  TBitmap bitmap;
  bitmap.Assign(*original);
  EXPECT_THROW(bitmap.SetSize(-1, 2), EInvalidGraphic);
  EXPECT_THROW(bitmap.SetHeight(-5), EInvalidGraphic);
  EXPECT_THROW(bitmap.SetSize(100000, 100000), EOutOfMemory);
  EXPECT_THROW(bitmap.SetWidth(INT32_MAX), EOutOfMemory);
  EXPECT_TRUE(SameImage(*original, bitmap));
}

// The refusal has to come before the old image is let go, as the bitmap must still show it.
// NewEmpty returns a base pointer, so the cast checks that a bitmap makes another bitmap.
TEST(Bitmap, AssignFromAnotherKindOfGraphicIsRefused) {
  TNote other;
  auto original = PatternBitmap(TPixelFormat::pf8bit, 3, 2);
  TBitmap bitmap;
  bitmap.Assign(*original);
  EXPECT_THROW(bitmap.Assign(other), EInvalidGraphic);
  EXPECT_TRUE(SameImage(*original, bitmap));
  auto empty = bitmap.NewEmpty();
  ASSERT_NE(dynamic_cast<TBitmap*>(empty.get()), nullptr);
  EXPECT_TRUE(empty->Empty());
}

TEST(Bitmap, ChangesAreAnnouncedAndReadingIsNot) {
  TBitmap bitmap;
  int changes = 0;
  bitmap.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &bitmap);
    ++changes;
  };
  // The four notices counted below come from this call, the format, the palette and the Assign;
  // repeating the same size adds none.
  bitmap.SetSize(3, 3);
  bitmap.SetSize(3, 3);  // no change
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  bitmap.SetPalette({{1, 2, 3, 0}});
  auto other = PatternBitmap(TPixelFormat::pf24bit, 2, 2);
  bitmap.Assign(*other);
  EXPECT_EQ(changes, 4);
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  bitmap.Pixel(0, 0);
  EXPECT_EQ(changes, 4);
  // Saving leaves the position at the end of the stream, and loading reads from the current
  // position.
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(changes, 5);
}

// Colours through each deep format: 16 bits keep the top 5 bits of a channel
// and widen them back by repeating their top bits.
TEST(Bitmap, DeepFormatsConvertChannelByChannel) {
  // In 16 bits, 128 keeps 16 as its top five bits and widens to 128 + 4 = 132; 100 keeps 12 and
  // becomes 96 + 3 = 99; 7 keeps nothing and becomes 0. Going back to 24 bits must not change the
  // value again.
  struct Case {
    TPixelFormat through;
    TColor in, out;
  };
  for (Case c : {Case{TPixelFormat::pf32bit, RGBColor(1, 128, 255), RGBColor(1, 128, 255)},
                 Case{TPixelFormat::pf16bit, RGBColor(255, 128, 7), RGBColor(255, 132, 0)},
                 Case{TPixelFormat::pf16bit, RGBColor(8, 16, 100), RGBColor(8, 16, 99)}}) {
    auto bitmap = FlatBitmap(TPixelFormat::pf24bit, 3, 2, c.in);
    bitmap->SetPixelFormat(c.through);
    EXPECT_EQ(bitmap->Pixel(2, 1), c.out);
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap->Pixel(2, 1), c.out);
  }
}

// Going indexed uses the palette the bitmap carries when it fits, else the
// default table of the depth; each pixel takes the nearest entry.
TEST(Bitmap, IndexedFormatsTakeTheNearestPaletteEntry) {
  // Two pixels with different jobs: a strong colour, and a grey whose nearest entry in the
  // 256-colour table is a grey one step away.
  auto bitmap = FlatBitmap(TPixelFormat::pf24bit, 2, 1, RGBColor(250, 5, 100));
  bitmap->Canvas().SetPixel(1, 0, RGBColor(92, 92, 92));
  TBitmap withDefault;
  withDefault.Assign(*bitmap);
  withDefault.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(withDefault.Palette().size(), 256u);
  EXPECT_EQ(withDefault.Pixel(0, 0), RGBColor(255, 0, 102));  // the colour cube
  EXPECT_EQ(withDefault.Pixel(1, 0), RGBColor(93, 93, 93));   // one of the greys between
  // 256 entries do not fit 1 bit, so the black and white table replaces them. The conversion
  // starts from the 8-bit result (255, 0, 102), which lies nearer to black than to white.
  withDefault.SetPixelFormat(TPixelFormat::pf1bit);
  EXPECT_EQ(withDefault.Palette(), (std::vector<TRGBQuad>{{0, 0, 0, 0}, {255, 255, 255, 0}}));
  EXPECT_EQ(withDefault.Pixel(0, 0), RGBColor(0, 0, 0));
  withDefault.SetPixelFormat(TPixelFormat::pf4bit);
  EXPECT_EQ(withDefault.Palette().size(), 2u) << "the black and white table still fits";

  // Entries are given blue first: {100, 0, 200} is red 200, green 0, blue 100, the nearest to the
  // first pixel.
  bitmap->SetPalette({{0, 0, 0, 0}, {100, 0, 200, 0}, {80, 80, 80, 0}});  // carried, not used by 24 bits
  EXPECT_EQ(bitmap->Pixel(0, 0), RGBColor(250, 5, 100));
  bitmap->SetPixelFormat(TPixelFormat::pf4bit);
  EXPECT_EQ(bitmap->Palette().size(), 3u);
  EXPECT_EQ(bitmap->Pixel(0, 0), RGBColor(200, 0, 100));
  EXPECT_EQ(bitmap->Pixel(1, 0), RGBColor(80, 80, 80));
  // Two pixels share a byte at 4 bits, the left one in the high half: index 1, then index 2.
  EXPECT_EQ(bitmap->ScanLine(0)[0], 0x12);

  // Between indexed depths with the same palette the indices stay.
  bitmap->SetPixelFormat(TPixelFormat::pf8bit);
  // At 8 bits each index has a byte to itself, so 0x12 is spread over two.
  EXPECT_EQ(bitmap->ScanLine(0)[0], 1);
  EXPECT_EQ(bitmap->ScanLine(0)[1], 2);
}

// Four bits can number 16 entries, so 17 are refused. An empty list asks for the default table,
// and an indexed bitmap is not left without colours.
TEST(Bitmap, IndexedPalettesHoldAtLeastOneAndAtMostTwoToTheBitsEntries) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(TPixelFormat::pf4bit);
  EXPECT_THROW(bitmap.SetPalette(std::vector<TRGBQuad>(17)), EInvalidGraphic);
  bitmap.SetPalette(std::vector<TRGBQuad>(16));
  EXPECT_EQ(bitmap.Palette().size(), 16u);
  bitmap.SetPalette({});
  EXPECT_EQ(bitmap.Palette().size(), 16u) << "the default table";

  // An index beyond a short palette reads as black.
  bitmap.SetPalette({{255, 255, 255, 0}});
  bitmap.SetSize(2, 1);
  // The high half is index 0, the white entry; the low half is index 5, past the single entry.
  bitmap.ScanLine(0)[0] = 0x05;
  EXPECT_EQ(bitmap.Pixel(0, 0), RGBColor(255, 255, 255));
  EXPECT_EQ(bitmap.Pixel(1, 0), 0u);
}

}  // namespace
