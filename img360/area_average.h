// Scaling a decoded frame down by area averaging: each target pixel is the
// mean of the source pixels it covers, each weighted by the share of its area
// covered (what the halftone stretch does), kept in the source's own layout.
// The halftone stretch serves any bitmap and yields the display's 32 bits;
// this serves the decoder's two layouts on every frame of a fitted load, so
// it works on the bytes directly.
#pragma once

#include <cstdint>

// Channels of 8 bits per pixel: 3 (blue-green-red) or 1 (gray indices).
// Rows are addressed through their strides in the same order for source and
// target (bottom-up both, or top-down both); target padding is set to 0.
// The target must not be larger than the source on either side.
void AreaAverage(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, std::uint8_t* target,
                 int targetWidth, int targetHeight, int targetStride, int channels);
