/*
 * Checks BMP writing and reading on bitmaps and on files assembled byte by byte. Pattern bitmaps
 * are saved, their header fields and rows compared with values worked out here, and loaded again.
 * HandMadeBMP turns a set of fields into file bytes, which go through a TMemoryStream into
 * LoadFromStream, or through ReadBMPLayout into LoadInPlace, and the resulting colours are
 * compared. The same builder supplies the faulty files: one field broken, the end cut off, or a
 * byte replaced. A refusal has to arrive as EInvalidGraphic and, where ExpectRefused checks it,
 * leave the bitmap, the stream position and the change count untouched.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/bitmap.h"
#include "platform/core/bmp_file.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "tests/support/bitmap_samples.h"

namespace {

// RoundTripCases crosses these with its widths, so a format added here is tested at each width
// without further changes.
constexpr TPixelFormat kAllFormats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                        TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit};

// One format and width of the round trip; the height is fixed in the check itself.
struct RoundTripCase {
  TPixelFormat format;
  int width;
};

// Odd widths catch row padding faults; the raw bytes of each row (without the
// padding) must come back exactly, and the headers must describe the file.
void WritesAConsistentFileAndReadsBackTheSamePixels(const RoundTripCase& c) {
  auto [format, width] = c;
  const int height = 3;
  auto original = PatternBitmap(format, width, height);
  std::vector<std::uint8_t> bytes = BMPBytes(*original);

  int bits = BitsPerPixel(format);
  // Deeper formats carry no colour table, so their pixels start at 14 + 40 = 54. A full 8-bit
  // table of 256 entries moves them to 54 + 1024 = 1078.
  std::size_t entries = bits <= 8 ? original->Palette().size() : 0;
  // Rows are rounded up to whole 32-bit words. Width 5 at 24 bits is 120 bits: (120 + 31) / 32 = 4
  // words, so 16 bytes, of which 15 hold pixels.
  std::size_t stride = std::size_t((width * bits + 31) / 32 * 4);
  std::size_t offset = 14 + 40 + 4 * entries;
  // This has to stop the check on a mismatch, because the reads below index the buffer at fixed
  // offsets and a short one would be overrun.
  ASSERT_EQ(bytes.size(), offset + stride * height);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // The offsets count from the start of the file: 2 is the file size and 10 the pixel offset, both
  // in the 14-byte file header. The info header starts at 14, so its width is at 18, height at 22,
  // planes at 26, bit count at 28, compression at 30 and image size at 34.
  EXPECT_EQ(ReadU32LE(bytes, 2), bytes.size());
  EXPECT_EQ(ReadU32LE(bytes, 10), offset);
  EXPECT_EQ(ReadU32LE(bytes, 14), 40u);
  EXPECT_EQ(ReadU32LE(bytes, 18), std::uint32_t(width));
  // A positive height marks the rows as stored bottom-up, which the row check below relies on.
  EXPECT_EQ(ReadU32LE(bytes, 22), std::uint32_t(height));
  EXPECT_EQ(ReadU16LE(bytes, 26), 1u);
  EXPECT_EQ(ReadU16LE(bytes, 28), std::uint32_t(bits));
  EXPECT_EQ(ReadU32LE(bytes, 30), 0u);
  EXPECT_EQ(ReadU32LE(bytes, 34), stride * height);
  // The colour count is stored when the table is shorter than the bit count allows, and is 0 for a
  // full table or none. An 8-bit table of 256 entries gives 0, one of 100 gives 100.
  EXPECT_EQ(ReadU32LE(bytes, 46), bits <= 8 && entries < (1u << bits) ? entries : 0u);
  for (int y = 0; y < height; ++y) {
    // Bytes that hold pixels, the last one perhaps in part: width 3 at 4 bits is 12 bits, (12 + 7)
    // / 8 = 2 bytes. The spare half of that second byte is compared too.
    std::size_t used = std::size_t(width * bits + 7) / 8;
    // The bottom row comes first in the file, so row 0 lies height - 1 = 2 strides past the pixel
    // offset.
    const std::uint8_t* row = &bytes[offset + stride * std::size_t(height - 1 - y)];
    EXPECT_EQ(std::memcmp(row, original->ScanLine(y), used), 0) << "row " << y;
    // Padding has to be written as zeros, not as whatever the bitmap's memory happens to hold
    // there.
    for (std::size_t i = used; i < stride; ++i) EXPECT_EQ(row[i], 0) << "padding of row " << y;
  }

  TMemoryStream stream;
  FillStream(stream, bytes);
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  // The reader has to consume exactly one image, neither stopping before the final padding nor
  // running past it.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_TRUE(SameImage(*original, loaded));
  // Raw bytes are compared as well as the image, since a comparison of colours alone could miss
  // bits that do not show, such as the fourth byte of a 32-bit pixel.
  for (int y = 0; y < height; ++y)
    EXPECT_EQ(std::memcmp(loaded.ScanLine(y), original->ScanLine(y), std::size_t(width * bits + 7) / 8), 0);
}

// Six formats by four widths make 24 cases. At 1 bit the widths use 1, 1, 1 and 3 bytes of a
// 4-byte row; at 24 bits they use 3, 9, 15 and 51 bytes of rows of 4, 12, 16 and 52.
std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (TPixelFormat format : kAllFormats)
    for (int width : {1, 3, 5, 17}) cases.push_back({format, width});
  return cases;
}

TEST(BMPRoundTrip, WritesAConsistentFileAndReadsBackTheSamePixels) {
  for (const RoundTripCase& c : RoundTripCases()) {
    // One test runs the whole list, so the trace is what tells which case failed. A fatal
    // assertion in the check returns from that function alone, and the loop goes on with the next
    // case.
    SCOPED_TRACE(FormatName(c.format) + " width " + std::to_string(c.width));
    WritesAConsistentFileAndReadsBackTheSamePixels(c);
  }
}

// Both images are written without a rewind between them, and the second load starts where the
// first one left the stream. It fails if the first load reads on to the end of the stream, or
// stops short of its own padding. The pair differs in size, depth and colour table, so nothing can
// be carried over from one to the other unnoticed.
TEST(BMPFile, ImagesFollowEachOtherInOneStream) {
  auto first = PatternBitmap(TPixelFormat::pf8bit, 5, 2);
  auto second = PatternBitmap(TPixelFormat::pf24bit, 3, 4);
  TMemoryStream stream;
  first->SaveToStream(stream);
  second->SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap a, b;
  a.LoadFromStream(stream);
  b.LoadFromStream(stream);
  EXPECT_TRUE(SameImage(*first, a));
  EXPECT_TRUE(SameImage(*second, b));
  EXPECT_EQ(stream.Position(), stream.Size());
}

// A stream with no bytes left is not an error: it empties the bitmap. The bitmap gets a size
// first, so that a load that did nothing would be noticed. From one byte on, an incomplete file is
// refused instead, as the truncation test shows.
TEST(BMPFile, NothingLeftInTheStreamGivesAnEmptyBitmap) {
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  TMemoryStream stream;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_TRUE(bitmap.Empty());
}

// The pixel format has to survive even though there are no pixels. The target starts as 3 x 3 to
// show that its old size is dropped.
TEST(BMPFile, EmptyBitmapRoundTripsAsEmpty) {
  TBitmap empty;
  empty.SetPixelFormat(TPixelFormat::pf24bit);
  TMemoryStream stream;
  empty.SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap loaded;
  loaded.SetSize(3, 3);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Width(), 0);
  EXPECT_EQ(loaded.Height(), 0);
  EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// ---- files of other writers, and broken ones ----------------------------------

// A BMP file image put together field by field: the variants other writers
// produce, and the broken files the reader must refuse.
struct HandMadeBMP {
  char signature[2] = {'B', 'M'};
  // Selects the header layout that Bytes() writes: 12 gives the core header with 16-bit
  // dimensions, more than 40 puts the masks inside the header, and any other value gives the
  // 40-byte layout, whatever number is stored in the field.
  std::uint32_t infoSize = 40;
  std::int32_t width = 2;
  // Negative for rows stored top-down; the image then has -height rows.
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  // 0 stands for a full table at 8 bits or less. The core header has no such field, so Bytes()
  // leaves it out there.
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;  // inside a larger info header, else after the 40 bytes
  std::vector<TRGBQuad> palette;     // written as it is, whatever coloursUsed says
  std::size_t gap = 0;               // bytes between the headers and the pixels
  std::vector<std::uint8_t> pixels;  // as stored in the file
  std::int64_t fileSizeField = -1;   // -1: the true size
  std::int64_t offsetField = -1;     // -1: the true offset

  // The info header, masks, colour table and gap are built first, because the pixel offset in the
  // file header depends on their total length. The parts are then joined as file header, info and
  // pixels. Nothing is checked for consistency, which is what lets the tests make contradictory
  // files.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> info;
    // Writes into the info part; any byte count other than 2 writes four bytes.
    auto put = [&info](std::uint32_t v, int bytes) {
      bytes == 2 ? AppendU16LE(info, std::uint16_t(v)) : AppendU32LE(info, v);
    };
    put(infoSize, 4);
    // The core header has no compression, masks, sizes or colour count, so those members have no
    // effect on the file when infoSize is 12.
    if (infoSize == 12) {
      put(std::uint32_t(width), 2);
      put(std::uint32_t(height), 2);
      put(planes, 2);
      put(bits, 2);
    } else {
      // A negative number is stored as its two's complement: a height of -2 becomes 0xFFFFFFFE.
      put(std::uint32_t(width), 4);
      put(std::uint32_t(height), 4);
      put(planes, 2);
      put(bits, 2);
      put(compression, 4);
      put(std::uint32_t(pixels.size()), 4);
      // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
      put(2835, 4);
      put(2835, 4);
      put(coloursUsed, 4);
      put(0, 4);
      if (infoSize > 40) {
        for (std::uint32_t mask : masks) put(mask, 4);
        // Pads the header with zeros to its stated size. The cap of 200 keeps the case with a size
        // of 0xFFFFFFFF from allocating 4 GB; the largest valid size used here, 124, stays below
        // it.
        info.resize(std::min<std::size_t>(infoSize, 200), 0);
      } else {
        // Here the masks follow the 40 bytes and push the pixels back: three of them move the
        // offset from 54 to 66.
        for (std::uint32_t mask : masks) put(mask, 4);
      }
    }
    for (const TRGBQuad& c : palette) {
      // Colours are stored as blue, green, red. The core header's entries are these three bytes;
      // the other headers add a fourth, written as zero.
      info.insert(info.end(), {c.Blue, c.Green, c.Red});
      if (infoSize != 12) info.push_back(0);
    }
    info.resize(info.size() + gap, 0);
    std::vector<std::uint8_t> file{std::uint8_t(signature[0]), std::uint8_t(signature[1])};
    auto put32 = [&file](std::int64_t v) { AppendU32LE(file, std::uint32_t(v)); };
    // The file header takes 14 bytes: signature 2, size 4, reserved 4, offset 4. For ValidEightBit
    // the info part is 40 + 3 * 4 = 52 bytes, so the pixels start at 66 and the file ends at 66 +
    // 8 = 74.
    std::int64_t offset = 14 + std::int64_t(info.size());
    // Negative means "work it out", so 0 remains usable as a deliberately wrong value, here and
    // for the offset.
    put32(fileSizeField >= 0 ? fileSizeField : offset + std::int64_t(pixels.size()));
    put32(0);
    put32(offsetField >= 0 ? offsetField : offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }
};

// Rows as a file stores them, each padded to 4 bytes.
std::vector<std::uint8_t> Rows(const std::vector<std::vector<std::uint8_t>>& rows) {
  std::vector<std::uint8_t> bytes;
  for (const auto& row : rows) {
    bytes.insert(bytes.end(), row.begin(), row.end());
    // Rounding the whole buffer pads just the row added last, because the earlier ones already end
    // on a multiple of 4. Two rows of 6 bytes grow the buffer to 6, 8, 14 and then 16.
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
  }
  return bytes;
}

constexpr TColor kRed = RGBColor(255, 0, 0), kGreen = RGBColor(0, 255, 0), kBlue = RGBColor(0, 0, 255);
constexpr TColor kWhite = RGBColor(255, 255, 255), kBlack = 0;

struct VariantCase {
  const char* name;
  // Builds the file description anew at each call; the check calls it once for the ordinary load
  // and once for the in-place one.
  std::function<HandMadeBMP()> make;
  TPixelFormat format;
  std::vector<TColor> expected;  // 2 x 2, top row first
};

// Loads the variant from a stream and compares size, format and colours, then works out whether
// the file qualifies for reading in place. If it does, the in-place bitmap has to show the same
// image as the loaded one; if not, ReadBMPLayout has to return nothing.
void IsReadWithItsColoursTheRightWayUp(const VariantCase& c) {
  TMemoryStream stream;
  FillStream(stream, c.make().Bytes());
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  // Fatal, since the loops below read a 2 x 2 block of pixels.
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.PixelFormat(), c.format);
  std::vector<TColor> colours;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) colours.push_back(bitmap.Pixel(x, y));
  EXPECT_EQ(colours, c.expected);

  // Read in place: bottom-up rows in a layout a bitmap holds as it is (no
  // masks, or the standard ones) are shown where they lie, the same colours.
  const HandMadeBMP bmp = c.make();
  const std::vector<std::uint32_t> standard16{0x7C00, 0x03E0, 0x001F}, standard32{0xFF0000, 0x00FF00, 0x0000FF};
  // An alpha mask in fourth place is left out of the comparison, so alphaBitFields32, with four
  // masks, still counts as a standard layout.
  std::vector<std::uint32_t> rgbMasks(bmp.masks.begin(),
                                      bmp.masks.begin() + std::min<std::size_t>(3, bmp.masks.size()));
  // Trace: topDown24 fails on its height of -2. bitFields565 fails because 0xF800 is not 0x7C00,
  // and bitFields32RedLowInV4Header because red and blue are swapped. bitFields555InV5Header has
  // the standard masks and passes.
  const bool inPlace = bmp.height > 0 && (bmp.masks.empty() || rgbMasks == (bmp.bits == 16 ? standard16 : standard32));
  stream.SetPosition(0);
  // A layout that cannot be shown in place is reported as an empty optional, not as an exception,
  // and the stream is only looked at: its position stays put.
  std::optional<TBMPLayout> layout = ReadBMPLayout(stream);
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_EQ(layout.has_value(), inPlace);
  if (!inPlace) return;
  // The shared pointer goes in beside the raw address: one says where the file bytes are, the
  // other keeps them alive for as long as the bitmap shows them.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(bmp.Bytes());
  TBitmap shown;
  shown.LoadInPlace(*layout, bytes->data(), bytes);
  EXPECT_TRUE(SameImage(bitmap, shown));
}

HandMadeBMP Deep(std::uint16_t bits, std::uint32_t infoSize, std::int32_t height,
                 std::vector<std::vector<std::uint8_t>> rows) {
  // Rows are given in file order, so the caller has to arrange them to suit the sign of the
  // height. Width stays at the default 2 unless changed afterwards.
  HandMadeBMP bmp;
  bmp.bits = bits;
  bmp.infoSize = infoSize;
  bmp.height = height;
  bmp.pixels = Rows(rows);
  return bmp;
}

// 24-bit rows of blue-green-red: the bottom row first unless stated.
const std::vector<std::vector<std::uint8_t>> kBottomUp24{{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
// The same two rows in the opposite order; read with a negative height, they give the same picture
// as the bottom-up ones.
const std::vector<std::vector<std::uint8_t>> kTopDown24{{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}};
// Top row first. The stored row 255,0,0, 255,255,255 is blue and white, and 0,0,255, 0,255,0 is
// red and green.
const std::vector<TColor> kExpected24{kBlue, kWhite, kRed, kGreen};

HandMadeBMP Fields(std::uint16_t bits, std::uint32_t infoSize, std::uint32_t compression,
                   std::vector<std::uint32_t> masks, std::vector<std::vector<std::uint8_t>> rows) {
  // Height is fixed at 2, so bit-field files are bottom-up. Compression 3 announces red, green and
  // blue masks, 6 the same with alpha after them.
  HandMadeBMP bmp = Deep(bits, infoSize, 2, std::move(rows));
  bmp.compression = compression;
  bmp.masks = std::move(masks);
  return bmp;
}

TEST(BMPVariant, IsReadWithItsColoursTheRightWayUp) {
  for (const VariantCase& c : std::vector<VariantCase>{
           VariantCase{"bottomUp24", [] { return Deep(24, 40, 2, kBottomUp24); }, TPixelFormat::pf24bit, kExpected24},
           VariantCase{"topDown24", [] { return Deep(24, 40, -2, kTopDown24); }, TPixelFormat::pf24bit, kExpected24},
           VariantCase{"v2Header", [] { return Deep(24, 52, 2, kBottomUp24); }, TPixelFormat::pf24bit, kExpected24},
           VariantCase{"v4Header", [] { return Deep(24, 108, 2, kBottomUp24); }, TPixelFormat::pf24bit, kExpected24},
           VariantCase{"v5HeaderTopDown", [] { return Deep(24, 124, -2, kTopDown24); }, TPixelFormat::pf24bit,
                       kExpected24},
           VariantCase{"coreHeader", [] { return Deep(24, 12, 2, kBottomUp24); }, TPixelFormat::pf24bit, kExpected24},
           VariantCase{"gapBeforePixels",
                       [] {
                         // Moves the pixels from 54 to 64, so a reader that starts right after the
                         // headers instead of following the offset field gets the wrong bytes.
                         HandMadeBMP bmp = Deep(24, 40, 2, kBottomUp24);
                         bmp.gap = 10;
                         return bmp;
                       },
                       TPixelFormat::pf24bit, kExpected24},
           VariantCase{"deepWithColourTable",
                       [] {
                         // A 24-bit file may carry a table its pixels do not use. These 8 bytes
                         // lie between header and pixels and must not be read as pixels.
                         HandMadeBMP bmp = Deep(24, 40, 2, kBottomUp24);
                         bmp.coloursUsed = 2;
                         bmp.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
                         return bmp;
                       },
                       TPixelFormat::pf24bit, kExpected24},
           VariantCase{"topDown8ShortTable",
                       [] {
                         // Top-down, so {2, 0} is the top row: entry 2 is white and entry 0 black.
                         // Entry 1 is stored as 0, 0, 255, which is red.
                         HandMadeBMP bmp = Deep(8, 40, -2, {{2, 0}, {1, 1}});
                         bmp.coloursUsed = 3;
                         bmp.palette = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
                         return bmp;
                       },
                       TPixelFormat::pf8bit,
                       {kWhite, kBlack, kRed, kRed}},
           VariantCase{"fourBitsTwoColours",
                       [] {
                         // The high half of a byte is the left pixel. The top row 0x10 holds
                         // indices 1 and 0, green and blue; the bottom row 0x01 holds them the
                         // other way round.
                         HandMadeBMP bmp = Deep(4, 40, 2, {{0x01}, {0x10}});
                         bmp.coloursUsed = 2;
                         bmp.palette = {{255, 0, 0, 0}, {0, 255, 0, 0}};
                         return bmp;
                       },
                       TPixelFormat::pf4bit,
                       {kGreen, kBlue, kBlue, kGreen}},
           VariantCase{"coreHeader1bit",
                       [] {
                         // The highest bit is the leftmost pixel: 0x80 gives 1, 0 for the top row
                         // and 0x40 gives 0, 1 for the bottom one. The two palette entries take 3
                         // bytes each under this header.
                         HandMadeBMP bmp = Deep(1, 12, 2, {{0x40}, {0x80}});
                         bmp.palette = {{0, 0, 0, 0}, {0, 255, 0, 0}};
                         return bmp;
                       },
                       TPixelFormat::pf1bit,
                       {kGreen, kBlack, kBlack, kGreen}},
           // 5-6-5: red, green, blue, and a mid grey of 16/31, 32/63, 16/31.
           VariantCase{"bitFields565",
                       [] {
                         // The bytes 0x10, 0x84 are the little-endian value 0x8410: red 16, green
                         // 32, blue 16. Scaled to 255 they become 16 * 255 / 31 = 132 and 32 * 255
                         // / 63 = 130. The expected format is 24 bits, not 16.
                         return Fields(16, 40, 3, {0xF800, 0x07E0, 0x001F},
                                       {{0x1F, 0x00, 0x10, 0x84}, {0x00, 0xF8, 0xE0, 0x07}});
                       },
                       TPixelFormat::pf24bit,
                       {kRed, kGreen, kBlue, RGBColor(132, 130, 132)}},
           VariantCase{"bitFields555InV5Header",
                       [] {
                         // Masks equal to the standard 5-5-5 ones leave the pixels in their 16-bit
                         // format; 0x7FFF has all 15 colour bits set and is white.
                         return Fields(16, 124, 3, {0x7C00, 0x03E0, 0x001F},
                                       {{0x1F, 0x00, 0xFF, 0x7F}, {0x00, 0x7C, 0xE0, 0x03}});
                       },
                       TPixelFormat::pf16bit,
                       {kRed, kGreen, kBlue, kWhite}},
           VariantCase{"bitFields32RedLowInV4Header",
                       [] {
                         // Red is in the lowest byte here, so 10, 20, 30 is already red, green,
                         // blue. Ignoring the masks would give 30, 20, 10.
                         return Fields(32, 108, 3, {0x0000FF, 0x00FF00, 0xFF0000},
                                       {{0, 0, 255, 0, 10, 20, 30, 0}, {255, 0, 0, 0, 0, 255, 0, 0}});
                       },
                       TPixelFormat::pf32bit,
                       {kRed, kGreen, kBlue, RGBColor(10, 20, 30)}},
           VariantCase{"alphaBitFields32",
                       [] {
                         // The alpha bytes 128, 255, 255 and 7 differ on purpose: the expected
                         // colours are the plain ones whatever the alpha.
                         return Fields(32, 40, 6, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
                                       {{255, 0, 0, 128, 255, 255, 255, 255}, {0, 0, 255, 255, 0, 255, 0, 7}});
                       },
                       TPixelFormat::pf32bit,
                       {kRed, kGreen, kBlue, kWhite}},
           // 10 bits a channel: 1023 is full, 512 rounds to 128.
           VariantCase{"tenBitChannels",
                       [] {
                         // The last pixel of the first stored row is 0x20000000; shifted down by
                         // 20 bits its red is 512, and 512 * 255 / 1023 is 127.6, rounded to 128.
                         return Fields(32, 40, 3, {0x3FF00000, 0x000FFC00, 0x000003FF},
                                       {{0xFF, 0x03, 0, 0, 0, 0, 0, 0x20}, {0, 0, 0xF0, 0x3F, 0, 0xFC, 0x0F, 0}});
                       },
                       TPixelFormat::pf32bit,
                       {kRed, kGreen, kBlue, RGBColor(128, 0, 0)}}}) {
    SCOPED_TRACE(c.name);
    IsReadWithItsColoursTheRightWayUp(c);
  }
}

// Pixels shown in place are never written there: the first write gives the
// bitmap its own copy, and bitmaps it was assigned to keep the shown pixels.
TEST(BMPInPlace, SharesThePixelsUntilAWriteAndKeepsTheirHolderAlive) {
  auto original = PatternBitmap(TPixelFormat::pf24bit, 5, 3);
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(BMPBytes(*original));
  TMemoryStream stream;
  FillStream(stream, *bytes);
  const std::optional<TBMPLayout> layout = ReadBMPLayout(stream);
  ASSERT_TRUE(layout);
  // 14 + 40 bytes of headers and no colour table at 24 bits.
  EXPECT_EQ(layout->PixelOffset, 54);

  TBitmap shown;
  int changes = 0;
  shown.OnChange = [&](TObject*) { ++changes; };
  shown.LoadInPlace(*layout, bytes->data(), bytes);
  EXPECT_EQ(changes, 1);
  const std::uint8_t* pixels = bytes->data() + 54;
  // Going through std::as_const selects the const access, so asking for the address cannot itself
  // be taken for a write.
  EXPECT_EQ(std::as_const(shown).Bits(), pixels) << "not copied";
  // A separate copy, used to prove the shared bytes unchanged and later as the base of the
  // top-down file.
  const std::vector<std::uint8_t> before = *bytes;
  // A weak pointer observes the buffer without owning it. Once the local shared pointer is reset,
  // the bitmap is what keeps the buffer alive, and with it the address in pixels.
  std::weak_ptr<const std::vector<std::uint8_t>> holder = bytes;
  bytes.reset();
  EXPECT_FALSE(holder.expired()) << "the bitmap keeps what holds its pixels";

  TBitmap sharer;
  sharer.Assign(shown);
  // Writing through the non-const row moves this bitmap to its own copy, while the sharer goes on
  // showing the original address.
  shown.ScanLine(1)[0] = 0xAB;
  EXPECT_NE(std::as_const(shown).Bits(), pixels);
  EXPECT_EQ(std::as_const(sharer).Bits(), pixels);
  EXPECT_EQ(*holder.lock(), before) << "the held bytes are never written";
  EXPECT_EQ(shown.ScanLine(1)[0], 0xAB);
  EXPECT_TRUE(SameImage(*original, sharer));
  // Drawing on the canvas is a write as well. It detaches the last user of the buffer, which is
  // freed, so from here on the address in pixels must not be used.
  sharer.Canvas().FillRect(TRect{0, 0, 5, 3}, 0);
  EXPECT_EQ(sharer.Pixel(4, 2), TColor(0));
  EXPECT_TRUE(holder.expired()) << "neither bitmap holds it once both have their own pixels";

  // Rows that must be reordered or converted have no layout to show in place;
  // the stream's position stays either way.
  std::vector<std::uint8_t> topDown = before;
  // Offset 22 is the height field: 3 becomes -3, which declares the same rows top-down.
  WriteU32LE(topDown.data() + 22, std::uint32_t(-3));
  FillStream(stream, topDown);
  EXPECT_FALSE(ReadBMPLayout(stream));
  EXPECT_EQ(stream.Position(), 0);
  TMemoryStream empty;
  EXPECT_FALSE(ReadBMPLayout(empty));
  // A file cut off inside its headers is an error, unlike a stream with nothing in it or a valid
  // file that needs converting.
  FillStream(stream, {'B', 'M', 1, 2, 3});
  EXPECT_THROW(ReadBMPLayout(stream), EInvalidGraphic);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(BMPFile, TheStreamIsLeftAfterTheFileSizeWhenItCoversTrailingData) {
  struct Case {
    std::int64_t fileSizeField;
    std::int64_t expectedEnd;
  };
  HandMadeBMP bmp = Deep(24, 40, 2, kBottomUp24);
  // 14 + 40 + 2 * 8 = 70 bytes. Ten more follow, so the stream ends at 80. A size field of 76 lies
  // between the two and is obeyed. With 0, 170 (past the stream) and 65 (inside the image) the
  // stream is left at 70, the end of the pixels.
  const std::int64_t imageEnd = std::int64_t(bmp.Bytes().size());
  for (Case c : {Case{imageEnd + 6, imageEnd + 6}, Case{0, imageEnd}, Case{imageEnd + 100, imageEnd},
                 Case{imageEnd - 5, imageEnd}}) {
    bmp.fileSizeField = c.fileSizeField;
    std::vector<std::uint8_t> bytes = bmp.Bytes();
    bytes.resize(bytes.size() + 10, 0xEE);  // trailing data
    TMemoryStream stream;
    FillStream(stream, bytes);
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), c.expectedEnd) << "file size field " << c.fileSizeField;
  }
}

struct BrokenCase {
  const char* name;
  const char* reason;  // part of the message
  // Changes a valid file in place, or replaces it altogether.
  std::function<void(HandMadeBMP&)> breakIt;
};

// A valid 8-bit file of two rows with a 3-colour table, broken one way.
HandMadeBMP ValidEightBit() {
  HandMadeBMP bmp = Deep(8, 40, 2, {{0, 1}, {2, 1}});
  bmp.coloursUsed = 3;
  bmp.palette = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
  return bmp;
}

// The bitmap and the stream stay as they were, and nothing is announced.
void ExpectRefused(const std::vector<std::uint8_t>& bytes, const std::string& what, const std::string& reason = "") {
  auto original = PatternBitmap(TPixelFormat::pf4bit, 5, 3);
  TBitmap bitmap;
  // Assigned before the handler is attached, so that this change is not counted.
  bitmap.Assign(*original);
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };
  TMemoryStream stream;
  // Three bytes in front make the image start at 3. A reader that rewinds to 0 after a failure,
  // instead of to where it began, is caught.
  stream.WriteBuffer("xyz", 3);
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(3);
  try {
    bitmap.LoadFromStream(stream);
    ADD_FAILURE() << what << ": accepted";
  } catch (const EInvalidGraphic& e) {
    // rfind with position 0 matches only at the start of the message. An exception of another type
    // is not caught here and fails the test.
    EXPECT_EQ(e.Message().rfind("Bitmap image is not valid: ", 0), 0u) << what << ": " << e.Message();
    EXPECT_NE(e.Message().find(reason), std::string::npos) << what << ": " << e.Message();
  }
  EXPECT_EQ(stream.Position(), 3) << what;
  EXPECT_EQ(changes, 0) << what;
  EXPECT_TRUE(SameImage(*original, bitmap)) << what;
}

void IsRefusedAndChangesNothing(const BrokenCase& c) {
  // Each case starts from a fresh valid file, so the refusal comes from the one change made to it.
  HandMadeBMP bmp = ValidEightBit();
  c.breakIt(bmp);
  ExpectRefused(bmp.Bytes(), c.name, c.reason);
}

// The expected reason ties a refusal to the check it is meant for. In tableCutShort a count of 0
// asks for 256 entries, 1024 bytes, where the file has 12. In offsetInColourTable 62 falls inside
// the table at 54 to 66. In rowMissing three rows need 12 bytes and 8 are there. In
// hugeImageInATinyFile the headers ask for 30 GB, which has to be compared with the file's length
// before any such memory is requested.
TEST(BrokenBMP, IsRefusedAndChangesNothing) {
  for (const BrokenCase& c : std::vector<BrokenCase>{
        BrokenCase{"signature", R"(does not start with "BM")", [](HandMadeBMP& b) { b.signature[1] = 'A'; }},
        BrokenCase{"infoSize0", R"(unsupported info header size 0)", [](HandMadeBMP& b) { b.infoSize = 0; }},
        BrokenCase{"infoSize39", R"(unsupported info header size 39)", [](HandMadeBMP& b) { b.infoSize = 39; }},
        BrokenCase{"infoSize64", R"(unsupported info header size 64)", [](HandMadeBMP& b) { b.infoSize = 64; }},
        BrokenCase{"infoSizeHuge", R"(unsupported info header size)", [](HandMadeBMP& b) { b.infoSize = 0xFFFFFFFF; }},
        BrokenCase{"negativeWidth", R"(negative width)", [](HandMadeBMP& b) { b.width = -2; }},
        BrokenCase{"smallestHeight", R"(invalid height)", [](HandMadeBMP& b) { b.height = INT32_MIN; }},
        BrokenCase{"zeroPlanes", R"(plane count is 0)", [](HandMadeBMP& b) { b.planes = 0; }},
        BrokenCase{"twoPlanes", R"(plane count is 2)", [](HandMadeBMP& b) { b.planes = 2; }},
        BrokenCase{"bitCount0", R"(unsupported bit count 0)", [](HandMadeBMP& b) { b.bits = 0; }},
        BrokenCase{"bitCount2", R"(unsupported bit count 2)", [](HandMadeBMP& b) { b.bits = 2; }},
        BrokenCase{"bitCount7", R"(unsupported bit count 7)", [](HandMadeBMP& b) { b.bits = 7; }},
        BrokenCase{"bitCount64", R"(unsupported bit count 64)", [](HandMadeBMP& b) { b.bits = 64; }},
        BrokenCase{"runLength8", R"(run-length)", [](HandMadeBMP& b) { b.compression = 1; }},
        BrokenCase{"runLength4", R"(run-length)", [](HandMadeBMP& b) { b.compression = 2; }},
        BrokenCase{"embeddedJpeg", R"(unknown compression 4)", [](HandMadeBMP& b) { b.compression = 4; }},
        BrokenCase{"embeddedPng", R"(unknown compression 5)", [](HandMadeBMP& b) { b.compression = 5; }},
        BrokenCase{"unknownCompression", R"(unknown compression 99)", [](HandMadeBMP& b) { b.compression = 99; }},
        BrokenCase{"bitFieldsOn8Bits", R"(bit-field masks with 8 bits)", [](HandMadeBMP& b) { b.compression = 3; b.masks = {0xE0, 0x1C, 0x03}; }},
        BrokenCase{"bitFieldsOn24Bits", R"(bit-field masks with 24 bits)",
                   [](HandMadeBMP& b) { b = Fields(24, 40, 3, {0xFF0000, 0xFF00, 0xFF}, kBottomUp24); }},
        BrokenCase{"masksCutShort", R"(masks are cut short)",
                   [](HandMadeBMP& b) { b = Fields(16, 40, 3, {0x7C00, 0x3E0}, {}); }},
        BrokenCase{"maskWithAHole", R"(invalid bit-field masks)",
                   [](HandMadeBMP& b) { b = Fields(16, 40, 3, {0xF0F0, 0x0F00, 0x000F}, {{0, 0, 0, 0}, {0, 0, 0, 0}}); }},
        BrokenCase{"masksOverlap", R"(invalid bit-field masks)",
                   [](HandMadeBMP& b) { b = Fields(32, 40, 3, {0xFF00, 0x0FF0, 0xFF}, {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}); }},
        BrokenCase{"maskBeyond16Bits", R"(invalid bit-field masks)",
                   [](HandMadeBMP& b) { b = Fields(16, 40, 3, {0x1F0000, 0x3E0, 0x1F}, {{0, 0, 0, 0}, {0, 0, 0, 0}}); }},
        BrokenCase{"moreColoursThanIndices", R"(more colours than 8 bits)", [](HandMadeBMP& b) { b.coloursUsed = 257; }},
        BrokenCase{"colourCountHuge", R"(more colours than 8 bits)", [](HandMadeBMP& b) { b.coloursUsed = 0xFFFFFFFF; }},
        BrokenCase{"tableCutShort", R"(colour table is cut short)", [](HandMadeBMP& b) { b.coloursUsed = 0; b.pixels.clear(); }},
        BrokenCase{"offsetZero", R"(offset lies inside the headers)", [](HandMadeBMP& b) { b.offsetField = 0; }},
        BrokenCase{"offsetInInfoHeader", R"(offset lies inside the headers)", [](HandMadeBMP& b) { b.offsetField = 53; }},
        BrokenCase{"offsetInColourTable", R"(offset lies inside the headers)", [](HandMadeBMP& b) { b.offsetField = 14 + 40 + 8; }},
        BrokenCase{"offsetBeyondTheEnd", R"(shorter than its headers)", [](HandMadeBMP& b) { b.offsetField = 0x7FFFFFF0; }},
        BrokenCase{"rowMissing", R"(shorter than its headers)", [](HandMadeBMP& b) { b.height = 3; }},
        BrokenCase{"lastByteMissing", R"(shorter than its headers)", [](HandMadeBMP& b) { b.pixels.pop_back(); }},
        BrokenCase{"sizeOverflows", R"(size overflows)", [](HandMadeBMP& b) { b.bits = 32; b.width = INT32_MAX; b.height = INT32_MAX; }},
        BrokenCase{"hugeImageInATinyFile", R"(shorter than its headers)", [](HandMadeBMP& b) { b.bits = 24; b.width = 100000; b.height = 100000; }},
        BrokenCase{"hugeTopDownRows", R"(size overflows)", [](HandMadeBMP& b) { b.bits = 24; b.width = INT32_MAX; b.height = -INT32_MAX; }},
        BrokenCase{"hugeCoreHeader", R"(shorter than its headers)", [](HandMadeBMP& b) { b = Deep(24, 12, 0xFFFF, kBottomUp24); b.width = 0xFFFF; }}}) {
    SCOPED_TRACE(c.name);
    IsRefusedAndChangesNothing(c);
  }
}

// Every file cut short anywhere is refused: inside each header field, the
// masks, the colour table and the pixels.
TEST(BMPFile, EveryTruncationIsRefused) {
  std::vector<std::pair<const char*, HandMadeBMP>> files{
      {"8 bits", ValidEightBit()},
      {"24 bits", Deep(24, 40, 2, kBottomUp24)},
      {"v5 bit fields", Fields(16, 124, 3, {0xF800, 0x07E0, 0x001F}, {{1, 2, 3, 4}, {5, 6, 7, 8}})},
      {"masks after the header",
       Fields(32, 40, 3, {0xFF, 0xFF00, 0xFF0000}, {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}})},
      {"core header", Deep(8, 12, 1, {{1, 2}})}};
  // This has to hit the core-header file, so that one must stay last in the list. Its header has
  // no colour count, so the table needs 256 entries of 3 bytes, and the pixels start at 14 + 12 +
  // 768 = 794.
  files.back().second.palette.assign(256, TRGBQuad{9, 8, 7, 0});
  for (auto& [name, bmp] : files) {
    std::vector<std::uint8_t> bytes = bmp.Bytes();
    {
      TMemoryStream whole;
      FillStream(whole, bytes);
      TBitmap accepted;
      // The whole file has to load first; otherwise its shortened forms might be refused for some
      // unrelated fault and prove nothing.
      ASSERT_NO_THROW(accepted.LoadFromStream(whole)) << name;
    }
    // Starts at 1, because a stream without any bytes is valid and gives an empty bitmap.
    for (std::size_t length = 1; length < bytes.size(); ++length)
      ExpectRefused({bytes.begin(), bytes.begin() + std::ptrdiff_t(length)},
                    std::string(name) + " cut to " + std::to_string(length) + " bytes");
  }
}

// Any one byte of a file changed, the reader either reads an image whose
// pixels are all there or refuses with EInvalidGraphic; never anything else
// (the sanitizer build catches reads out of bounds).
TEST(BMPFile, AFileWithAnyByteChangedIsReadOrRefusedCleanly) {
  std::vector<HandMadeBMP> files{ValidEightBit(), Deep(24, 124, -2, kTopDown24),
                                 Fields(16, 40, 3, {0xF800, 0x07E0, 0x001F}, {{1, 2, 3, 4}, {5, 6, 7, 8}}),
                                 Deep(4, 12, 1, {{0x12}})};
  // Again for the last file: 4 bits under a core header need the full 16 entries.
  files.back().palette.assign(16, TRGBQuad{9, 8, 7, 0});
  for (const HandMadeBMP& bmp : files) {
    const std::vector<std::uint8_t> bytes = bmp.Bytes();
    for (std::size_t at = 0; at < bytes.size(); ++at)
      for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        // A fresh copy keeps the changes from piling up. The values are the extremes of a byte and
        // both sides of its sign bit; in a high byte they turn sizes, offsets and counts zero,
        // negative or huge.
        std::vector<std::uint8_t> changed = bytes;
        changed[at] = value;
        TMemoryStream stream;
        FillStream(stream, changed);
        TBitmap bitmap;
        try {
          bitmap.LoadFromStream(stream);
        } catch (const EInvalidGraphic&) {
          // A refusal is a valid outcome; any other exception escapes and fails the test.
          continue;
        }
        ASSERT_LE(stream.Position(), stream.Size());
        // Asks for each pixel the bitmap claims to have, which makes the reads that a wrong size
        // or index would send out of bounds.
        for (int y = 0; y < bitmap.Height(); ++y)
          for (int x = 0; x < bitmap.Width(); ++x) ASSERT_NE(bitmap.Pixel(x, y), kInvalidColor);
      }
  }
}

}  // namespace
