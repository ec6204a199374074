#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/load_memory.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"

// What a container would take, from its frames' headers only: any input is
// taken, since nothing is decoded.
void ExerciseMeasureContainer(const std::uint8_t* data, std::size_t size) {
  const std::string& path = WriteFuzzFile(data, size);
  TLoadMemory memory;
  try {
    memory = MeasureContainer(path, kViewerBox);
  } catch (const Exception&) {
    return;
  }
  FUZZ_CHECK(memory.Frames >= 0 && memory.Frames <= kInputLimits.SpinFrames);
  // Every measured frame has its BMP headers; fitting never enlarges.
  FUZZ_CHECK(memory.Fitted >= std::int64_t(memory.Frames) * 54);
  FUZZ_CHECK(memory.Fitted <= memory.Natural);
}
