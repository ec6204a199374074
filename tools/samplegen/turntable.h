// A small software renderer for the bundled sample: an asymmetric toy house
// on a turntable, lit from a fixed light so that every step of the turn shows.
#pragma once

#include <cstdint>
#include <vector>

struct TRenderedFrame {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> RGB;  // top row first, red-green-blue
};

// The scene turned by `degrees` about the turntable's axis (positive turns
// the front towards the viewer's right).
TRenderedFrame RenderTurntable(double degrees, int width, int height);
