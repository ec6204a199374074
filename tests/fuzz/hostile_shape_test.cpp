// Hostile window shape records (see hostile_table.h).
#include "platform/core/exceptions.h"
#include "platform/core/shape_record.h"
#include "tests/fuzz/hostile_table.h"

namespace {

// A record of the rectangles, each field given as it is to be written.
TBytes Record(std::uint32_t byteCount, std::uint32_t rectCount, std::uint32_t rectBytes, const TRect& bounds,
              const std::vector<TRect>& rects) {
  TBytes b;
  // byteCount leaves itself out: four more fields of 4 bytes, 16 bytes of bounds and 16 per
  // rectangle make 16 + 16 + 32 = 64 for two rectangles, the value the sound record passes. None
  // of the arguments is checked against the others here, so a case can make just one of them lie.
  AppendU32LE(b, byteCount);
  AppendU32LE(b, 32);
  AppendU32LE(b, 1);
  AppendU32LE(b, rectCount);
  AppendU32LE(b, rectBytes);
  for (const TRect& r : std::vector<TRect>{bounds}) {
    AppendU32LE(b, std::uint32_t(r.Left));
    AppendU32LE(b, std::uint32_t(r.Top));
    AppendU32LE(b, std::uint32_t(r.Right));
    AppendU32LE(b, std::uint32_t(r.Bottom));
  }
  for (const TRect& r : rects) {
    AppendU32LE(b, std::uint32_t(r.Left));
    AppendU32LE(b, std::uint32_t(r.Top));
    AppendU32LE(b, std::uint32_t(r.Right));
    AppendU32LE(b, std::uint32_t(r.Bottom));
  }
  return b;
}

// Folds both endings into one string the table can compare. What is not an Exception passes
// through uncaught.
std::string Read(const TBytes& bytes) {
  try {
    TWindowShape shape = ReadShapeRecord(bytes);
    return std::to_string(shape.Rects.size()) + " rectangles";
  } catch (const Exception& e) {
    return "refused: " + e.Message();
  }
}

TEST(HostileInput, ShapeRecords) {
  const TRect bounds{0, 0, 10, 4};
  const std::vector<TRect> two{{0, 0, 10, 2}, {2, 2, 8, 4}};
  const std::string prefix = "refused: Invalid window shape data: ";
  // The sound record comes first, and the others each spoil one value of it, so a refusal can be
  // traced to that value. In the wrapping case 0x10000002 * 16 is 0x100000020, whose low 32 bits
  // are 0x20 = 32, exactly the rectBytes given: a product taken in 32 bits would agree with it.
  RunHostileTable({
      {"a sound record", [&] { return Read(Record(64, 2, 32, bounds, two)); }, "2 rectangles"},
      {"a rectangle count of a million in a record of two", [&] { return Read(Record(64, 1000000, 32, bounds, two)); },
       prefix + "the rectangle count does not match the byte count"},
      {"a rectangle count that wraps 32 bits when multiplied by 16",
       [&] { return Read(Record(64, 0x10000002, 32, bounds, two)); },
       prefix + "the rectangle count does not match the byte count"},
      {"a byte count of four gigabytes", [&] { return Read(Record(0xFFFFFFF0, 2, 32, bounds, two)); },
       prefix + "the byte count does not match the data"},
      {"a byte count of the rectangles that disagrees with their number",
       [&] { return Read(Record(64, 2, 0xFFFFFFF0, bounds, two)); },
       prefix + "the rectangles' byte count does not match their number"},
      {"a rectangle outside the bounding rectangle",
       [&] {
         // Count and sizes agree here, so only the coordinates can be refused: 80000 lies far
         // right of the bounds' 10. The message numbers rectangles from 0.
         return Read(Record(64, 2, 32, bounds, {{0, 0, 10, 2}, {2, 2, 80000, 4}}));
       },
       prefix + "rectangle 1 is out of range"},
  });
}

}  // namespace
