// The Orientation a camera writes into a frame's Exif block (APP1): how the
// stored rows must be turned to show the picture upright. A camera held on
// its side stores the frame sideways and says so here rather than moving its
// pixels.
#pragma once

#include <cstdint>
#include <span>

// The eight Exif values: where the stored picture's first row and first
// column lie in the upright picture.
enum class TOrientation : std::uint8_t {
  Upright = 1,      // as stored
  Mirrored = 2,     // left and right swapped
  Rotated180 = 3,   // upside down
  Flipped = 4,      // top and bottom swapped
  Transposed = 5,   // mirrored about the diagonal from the top-left corner
  Rotated90 = 6,    // turned a quarter clockwise to be upright
  Transversed = 7,  // mirrored about the diagonal from the top-right corner
  Rotated270 = 8,   // turned a quarter anticlockwise to be upright
};

// Whether the upright picture's width is the stored height (5 to 8).
inline bool SwapsSides(TOrientation orientation) { return std::uint8_t(orientation) >= 5; }

// The Orientation of the first Exif block before the scan, from the first
// directory of its TIFF structure only (the one that describes the main
// picture). A datastream without one, and a block that is cut short, points
// outside itself or holds anything but a single short of 1 to 8 there, is
// Upright: a damaged tag never fails a frame. No offset but the directory's
// own is followed, so the reading ends within the block's size.
TOrientation ExifOrientation(std::span<const std::uint8_t> datastream);
