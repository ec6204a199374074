#include <algorithm>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "jpeg/exif_orientation.h"

// The reading of a frame's Orientation: any bytes give one of the eight
// values, never a failure, and never a byte read past the input (ASan). A
// value other than the plain one needs an Exif block to have said it.
void ExerciseExifOrientation(const std::uint8_t* data, std::size_t size) {
  const TOrientation orientation = ExifOrientation({data, size});
  const int value = int(orientation);
  FUZZ_CHECK(value >= 1 && value <= 8);
  if (orientation == TOrientation::Upright) return;
  constexpr std::string_view exif("Exif\0\0", 6);
  FUZZ_CHECK(std::search(data, data + size, exif.begin(), exif.end()) != data + size);
  FUZZ_CHECK(ExifOrientation({data, size}) == orientation);
}
