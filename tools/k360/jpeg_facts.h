// What a JPEG datastream's frame header says, read from its markers without
// decoding: enough to describe a frame, not to check it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jpeg/exif_orientation.h"

struct TJPEGFacts {
  bool Found = false;  // a frame header was reached
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Progressive = false;
  bool Arithmetic = false;
  // From the Exif block before the frame header; Upright without one.
  TOrientation Orientation = TOrientation::Upright;
};

// Walks the markers from the start of image to the first frame header. Stops
// quietly (Found false) at anything it cannot follow.
TJPEGFacts ReadJPEGFacts(const std::uint8_t* data, std::size_t size);
