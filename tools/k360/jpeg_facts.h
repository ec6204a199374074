// What a JPEG datastream's frame header says, read from its markers without
// decoding: enough to describe a frame, not to check it.
#pragma once

#include <cstddef>
#include <cstdint>

struct TJPEGFacts {
  bool Found = false;  // a frame header was reached
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Progressive = false;
  bool Arithmetic = false;
};

// Walks the markers from the start of image to the first frame header. Stops
// quietly (Found false) at anything it cannot follow.
TJPEGFacts ReadJPEGFacts(const std::uint8_t* data, std::size_t size);
