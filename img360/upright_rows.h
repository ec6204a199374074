// A frame's decoded rows turned the way its Exif Orientation says, so that
// every path shows the picture upright: the store's decoder, the region
// decoder, and through them the tools. One place for the geometry of the
// eight orientations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "img360/fit_size.h"
#include "jpeg/exif_orientation.h"
#include "jpeg/jpeg_decompressor.h"

// The size of the stored picture shown upright: its sides swapped by the
// quarter turns and the diagonal mirrors.
TFrameSize UprightSize(TFrameSize stored, TOrientation orientation);

// Rows of a DIB, bottom row first, of 1 (gray) or 3 (blue-green-red) bytes a
// pixel.
struct TDIBRows {
  const std::uint8_t* Bits = nullptr;
  TFrameSize Size;
  std::ptrdiff_t Stride = 0;
};

// Writes the stored rows upright into the rows at `upright`, of
// UprightSize(stored.Size) and `uprightStride` bytes each: every pixel, and
// zeros in the padding at the end of each row. The two must not overlap.
void TurnUpright(const TDIBRows& stored, TOrientation orientation, int bytesPerPixel, std::uint8_t* upright,
                 std::ptrdiff_t uprightStride);

using TRegion = TJPEGDecompressor::TRegion;

// Where a region of the upright picture lies in the stored one (both of the
// stored picture's size `stored` in stored pixels): turning the stored region
// upright gives the upright one.
TRegion StoredRegion(TRegion upright, TFrameSize stored, TOrientation orientation);
// Where a region of the stored picture (of size `stored`) lies upright: the
// inverse of StoredRegion.
TRegion UprightRegion(TRegion region, TFrameSize stored, TOrientation orientation);
