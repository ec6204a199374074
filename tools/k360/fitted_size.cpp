/*
 * Scales a size down into a box with integer arithmetic, widened to 64 bits so that the products
 * cannot overflow.
 */
#include "fitted_size.h"

#include <cstdint>

TFittedSize FitWithin(int width, int height, int boxWidth, int boxHeight) {
  if (width < 1 || height < 1 || boxWidth < 1 || boxHeight < 1) return {};
  if (width <= boxWidth && height <= boxHeight) return {width, height};
  const std::int64_t w = width, h = height;
  // The width limits when width / boxWidth >= height / boxHeight.
  if (w * boxHeight >= h * boxWidth) {
    // Adding half the divisor rounds to nearest, halves up: 1000 x 335 in 100 x 100 gives 68000 /
    // 2000 = 34. A result of 0 becomes 1.
    const std::int64_t fitted = (h * boxWidth * 2 + w) / (w * 2);
    return {boxWidth, int(fitted < 1 ? 1 : fitted)};
  }
  const std::int64_t fitted = (w * boxHeight * 2 + h) / (h * 2);
  return {int(fitted < 1 ? 1 : fitted), boxHeight};
}
