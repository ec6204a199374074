// A stored frame's pixels as the encoders take them: top row first, red,
// green and blue (and alpha, opaque, for those that want four channels), on
// a canvas of one size for the whole export.
#pragma once

#include <cstdint>
#include <vector>

#include "img360/fit_size.h"
#include "platform/core/bitmap.h"
#include "platform/core/types.h"

struct TFramePixels {
  int Width = 0;
  int Height = 0;
  int Channels = 3;                   // 3: RGB; 4: RGBA
  std::vector<std::uint8_t> Samples;  // Width * Channels per row, no padding
  int Stride() const { return Width * Channels; }
};

// The frame (24-bit colour, or 8-bit through its palette: grey frames)
// centred on a canvas of the size: cut at its edges where the frame is
// larger, the backdrop around it where it is smaller, as the viewer centres
// a fitted frame. `pixels` is reused from frame to frame.
void CanvasPixels(const TBitmap& frame, TFrameSize canvas, int channels, TColor backdrop, TFramePixels& pixels);
