// The size an image takes inside a box: its aspect kept, never enlarged.
#pragma once

struct TFittedSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TFittedSize&, const TFittedSize&) = default;
};

// The image's own size when it already fits the box; otherwise the largest
// size of the same aspect inside it, touching the box on the limiting side,
// the other side rounded to the nearest pixel and at least 1. Sizes below 1
// give 0 x 0.
TFittedSize FitWithin(int width, int height, int boxWidth, int boxHeight);
