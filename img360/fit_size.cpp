#include "img360/fit_size.h"

#include <algorithm>

namespace {

// numerator / denominator rounded half up, for positive values.
int RoundedRatio(std::int64_t numerator, std::int64_t denominator) {
  return int((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

bool IsFitBox(int width, int height) { return (width == 0 && height == 0) || (width > 0 && height > 0); }

TFrameSize FittedSize(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {width, height};
  if (width <= boxWidth && height <= boxHeight) return {width, height};
  // The side that meets the box first sets the scale; exact in integers.
  if (std::int64_t(width) * boxHeight >= std::int64_t(boxWidth) * height)
    return {boxWidth, std::max(1, RoundedRatio(std::int64_t(height) * boxWidth, width))};
  return {std::max(1, RoundedRatio(std::int64_t(width) * boxHeight, height)), boxHeight};
}
