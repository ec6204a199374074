#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "img360/spin_trailer.h"
#include "platform/core/little_endian.h"

// The input: a frame count (4 bytes), then the tail of a file that holds
// that many frames.
void ExerciseTrailerReader(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return;
  const std::int32_t frames = ReadI32LE(data);
  const TTrailerReading reading = ReadSpinTrailer({data + 4, size - 4}, frames);
  if (!reading.Layout) return;
  // A layout read is one the frames fill, and it writes back as it was read.
  const TSpinLayout& layout = *reading.Layout;
  FUZZ_CHECK(reading.Note.empty());
  FUZZ_CHECK(layout.Rows >= 1 && layout.FramesPerRow >= 1);
  FUZZ_CHECK(std::int64_t(layout.Rows) * layout.FramesPerRow == frames);
  FUZZ_CHECK(layout.StartRow >= 0 && layout.StartRow < layout.Rows);
  const TTrailerReading again = ReadSpinTrailer(SpinTrailerBytes(layout), frames);
  FUZZ_CHECK(again.Layout == layout && again.Warning.empty());
}
