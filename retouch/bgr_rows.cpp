/*
 * Hands out a bitmap's rows as blue-green-red bytes, pointing into the bitmap where it already
 * holds them and decoding through two reused buffers where it does not.
 */
#include "retouch/bgr_rows.h"

#include "platform/core/pixels.h"

TBGRRows::TBGRRows(const TBitmap& bitmap) : FBitmap(bitmap), FWidth(bitmap.Width()), FHeight(bitmap.Height()) {}

const std::uint8_t* TBGRRows::Row(int y) {
  const std::uint8_t* row = FBitmap.ScanLine(y);
  if (FBitmap.PixelFormat() == TPixelFormat::pf24bit) return row;
  // Both buffers keep their size between calls, so only the first converted row allocates.
  FColours.resize(std::size_t(FWidth));
  FConverted.resize(std::size_t(FWidth) * 3);
  DecodePixels(FBitmap.PixelFormat(), FBitmap.Palette(), row, 0, FWidth, FColours.data());
  for (std::size_t x = 0; x < FColours.size(); ++x) {
    FConverted[3 * x] = FColours[x].Blue;
    FConverted[3 * x + 1] = FColours[x].Green;
    FConverted[3 * x + 2] = FColours[x].Red;
  }
  return FConverted.data();
}
