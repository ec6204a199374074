// A frame's rows as 24-bit blue-green-red pixels, whatever format the store
// holds it in (24 bits, or 8-bit grey with its palette): what every look at a
// frame and every correction reads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/bitmap.h"

class TBGRRows {
 public:
  // The bitmap outlives the rows read from it.
  explicit TBGRRows(const TBitmap& bitmap);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Row y, 0 the top: the bitmap's own for 24 bits, else converted into a
  // buffer of its own, valid until the next call.
  const std::uint8_t* Row(int y);

 private:
  const TBitmap& FBitmap;
  int FWidth;
  int FHeight;
  std::vector<TRGBQuad> FColours;
  std::vector<std::uint8_t> FConverted;
};
