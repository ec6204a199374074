#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "platform/core/exceptions.h"
#include "platform/core/shape_record.h"

void ExerciseShapeReader(const std::uint8_t* data, std::size_t size) {
  TWindowShape shape;
  try {
    shape = ReadShapeRecord({data, size});
  } catch (const Exception&) {
    return;
  }
  // Well-formed rectangles inside the bounds, and a record that writes back
  // and reads again as the same shape.
  for (const TRect& r : shape.Rects) {
    FUZZ_CHECK(r.Left < r.Right && r.Top < r.Bottom);
    FUZZ_CHECK(r.Left >= shape.Bounds.Left && r.Right <= shape.Bounds.Right);
    FUZZ_CHECK(r.Top >= shape.Bounds.Top && r.Bottom <= shape.Bounds.Bottom);
  }
  std::vector<std::uint8_t> record = WriteShapeRecord(shape.Rects);
  TWindowShape again = ReadShapeRecord(record);
  FUZZ_CHECK(again.Rects == shape.Rects);
}
