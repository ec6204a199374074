// Three values of a pixel or a frame, one per colour channel, in the order the
// frames hold them: blue, green, red.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

using TChannels = std::array<double, 3>;

// The brightness the eye sees in them (Rec. 601 weights).
inline double Luma(const TChannels& c) { return 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2]; }

// How far a pixel's colour lies from a colour: the largest of its channels'
// differences, in levels.
inline double ColourDistance(const std::uint8_t* bgr, const TChannels& colour) {
  return std::max({std::abs(bgr[0] - colour[0]), std::abs(bgr[1] - colour[1]), std::abs(bgr[2] - colour[2])});
}
