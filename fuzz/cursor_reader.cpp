#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"

void ExerciseCursorReader(const std::uint8_t* data, std::size_t size) {
  TCursorImage image;
  try {
    image = ReadCursorFile({data, size});
  } catch (const Exception&) {
    return;
  }
  // A cursor the window system can take: sides of 1 to 256 pixels, both masks
  // whole and of single bits, the hot spot on the image.
  FUZZ_CHECK(image.Width >= 1 && image.Width <= 256 && image.Height >= 1 && image.Height <= 256);
  std::size_t pixels = std::size_t(image.Width) * std::size_t(image.Height);
  FUZZ_CHECK(image.AndMask.size() == pixels && image.XorMask.size() == pixels);
  for (std::size_t i = 0; i < pixels; ++i) FUZZ_CHECK(image.AndMask[i] <= 1 && image.XorMask[i] <= 1);
  FUZZ_CHECK(image.HotX >= 0 && image.HotX < image.Width && image.HotY >= 0 && image.HotY < image.Height);
}
