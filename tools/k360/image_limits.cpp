/*
 * Refuses an image from its stated width and height alone, by throwing.
 */
#include "tools/k360/image_limits.h"

#include <string>

#include "platform/core/bitmap_image.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "tools/k360/options.h"

void CheckFrameImageSize(const char* kind, std::int64_t width, std::int64_t height) {
  // The side tests come first, so the product and the int cast only meet values up to kMaxSide.
  if (width > kMaxSide || height > kMaxSide || width * height > kInputLimits.FramePixels ||
      DIBStride(int(width), 24) * height > kInputLimits.DecodeBytes)
    throw EOutOfMemory(std::string(kind) + ": an image of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels is too large");
}
