// The size a frame takes when it is kept fitted to a box: the viewer's area,
// or what a tool is asked for. One rule for the store and the tools.
#pragma once

#include <cstdint>

struct TFrameSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TFrameSize&, const TFrameSize&) = default;
};

// width x height scaled down to fit boxWidth x boxHeight with its aspect kept
// (the other side rounded to the nearest pixel, at least 1). An image that
// already fits, an empty one, and the box 0 x 0 (no box) keep their size:
// fitting never enlarges.
TFrameSize FittedSize(int width, int height, int boxWidth, int boxHeight);

// Whether width x height is a box SetFitBox takes: 0 x 0, or both sides at
// least 1.
bool IsFitBox(int width, int height);
