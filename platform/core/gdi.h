// What the window system's graphics device interface yields, as plain functions
// on bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/bitmap.h"

// Bitmaps made compatible with the screen take the display's format.
constexpr TPixelFormat kDisplayPixelFormat = TPixelFormat::pf32bit;

// Copies the source rectangle of a bitmap onto a new display-format bitmap of
// width x height, averaging the source pixels each target pixel covers, each
// by the share of its area it covers (halftone). The result carries the
// source's palette. A negative width or height raises EInvalidGraphic; a zero
// one gives an empty bitmap. Only the part of the rectangle inside the source
// counts: a target pixel that covers none of it stays black, as does the whole
// result for an empty or inverted rectangle.
std::unique_ptr<TBitmap> HalftoneStretch(const TBitmap& source, int width, int height, const TRect& sourceRect);

// A bitmap's pixels as a device-independent bitmap: 1, 4 and 8 bits stay,
// with a colour table of 2^bits entries (those the palette lacks are zero);
// deeper bitmaps are read as 24 bits. Padding is zero. EOutOfMemory when the
// copy cannot be had.
struct TDIB {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;
  std::vector<TRGBQuad> ColorTable;
  std::vector<std::uint8_t> Bits;  // bottom-up rows of DIBStride(Width, BitsPerPixel)
};
TDIB ReadBitmapDIB(const TBitmap& bitmap);
