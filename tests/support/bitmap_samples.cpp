/*
 * Builds bitmaps with predictable pixels and compares them for the graphics tests. PatternBitmap
 * writes raw scan lines, so it does the packing of each depth itself, while ColourBitmap and
 * FlatBitmap go through the canvas. BMPBytes and FillStream carry file images out of and into
 * memory streams, and SameImage reports the first difference it finds.
 */
#include "tests/support/bitmap_samples.h"
#include "platform/core/canvas.h"

std::unique_ptr<TBitmap> PatternBitmap(TPixelFormat format, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  int bits = BitsPerPixel(format);
  std::size_t entries = 0;
  if (bits <= 8) {
    // 4 bits give 15 entries and 8 bits 255, one short of a full table.
    entries = bits == 1 ? 2 : (std::size_t(1) << bits) - 1;
    std::vector<TRGBQuad> palette;
    for (std::size_t i = 0; i < entries; ++i)
      palette.push_back({std::uint8_t(i * 37), std::uint8_t(255 - i), std::uint8_t(i * 11 + 5), 0});
    bitmap->SetPalette(palette);
  }
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      if (bits <= 8) {
        unsigned index = unsigned(x * 7 + y * 3 + 1) % entries;
        // Pixels are packed from the high end and ORed in, which relies on SetSize leaving the
        // rows zeroed: at 1 bit, x 10 is bit 5 of byte 1; at 4 bits, x 3 is the low half of byte
        // 1.
        if (bits == 1) row[x / 8] |= std::uint8_t(index << (7 - x % 8));
        if (bits == 4) row[x / 2] |= std::uint8_t(x % 2 ? index : index << 4);
        if (bits == 8) row[x] = std::uint8_t(index);
      } else {
        for (int k = 0; k < bits / 8; ++k) row[x * bits / 8 + k] = std::uint8_t(x * 31 + y * 17 + k * 71 + 3);
        if (bits == 16) row[x * 2 + 1] &= 0x7F;  // 5-5-5: the top bit is unused
      }
    }
  }
  return bitmap;
}

std::unique_ptr<TBitmap> ColourBitmap(TPixelFormat format, const std::vector<std::vector<TColor>>& rows) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  // The first row sets the width, so no later row may be longer; no rows give a 0 x 0 bitmap.
  bitmap->SetSize(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) bitmap->Canvas().SetPixel(int(x), int(y), rows[y][x]);
  return bitmap;
}

std::unique_ptr<TBitmap> FlatBitmap(TPixelFormat format, int width, int height, TColor colour) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  // An indexed format needs the colour in its palette before the fill can find it; entry 0 stays
  // black.
  if (BitsPerPixel(format) <= 8)
    bitmap->SetPalette({{0, 0, 0, 0}, {BlueOf(colour), GreenOf(colour), RedOf(colour), 0}});
  bitmap->SetSize(width, height);
  bitmap->Canvas().FillRect({0, 0, width, height}, colour);
  return bitmap;
}

std::vector<std::uint8_t> BMPBytes(TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

void FillStream(TMemoryStream& stream, const std::vector<std::uint8_t>& bytes) {
  stream.Clear();
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Writing leaves the position at the end, where a reader would find nothing.
  stream.SetPosition(0);
}

::testing::AssertionResult SameImage(const TBitmap& expected, const TBitmap& actual) {
  // Sizes must agree before the pixel loop, which uses expected's bounds for both bitmaps.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "size " << actual.Width() << " x " << actual.Height() << ", expected "
                                         << expected.Width() << " x " << expected.Height();
  if (expected.PixelFormat() != actual.PixelFormat())
    return ::testing::AssertionFailure() << "format " << FormatName(actual.PixelFormat()) << ", expected "
                                         << FormatName(expected.PixelFormat());
  if (BitsPerPixel(expected.PixelFormat()) <= 8 && expected.Palette() != actual.Palette())
    return ::testing::AssertionFailure() << "palette of " << actual.Palette().size() << " entries differs";
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.Pixel(x, y) != actual.Pixel(x, y))
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex << actual.Pixel(x, y)
                                             << ", expected " << expected.Pixel(x, y);
  return ::testing::AssertionSuccess();
}

std::string FormatName(TPixelFormat format) { return std::to_string(BitsPerPixel(format)) + "bit"; }
