#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/bitmap360.h"
#include "platform/core/exceptions.h"
#include "tools/k360/first_frame.h"

// k360 thumbnail's reading of frame 0 and its decode fitted to the
// thumbnail's square, under the thumbnailer's limits.
void ExerciseFirstFrame(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzLargePixelLimit) return;
  const std::string& path = WriteFuzzFile(data, size);
  constexpr TFrameSize box{256, 256};
  TMemoryStream datastream;
  try {
    ReadFirstFrame(path, kThumbnailLimits, box, datastream);
  } catch (const Exception&) {
    return;
  }
  // Never more than frame 0's record holds.
  FUZZ_CHECK(datastream.Size() + 8 <= std::int64_t(size));
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  store.SetInputLimits(kThumbnailLimits);
  try {
    store.ReplaceFrame(datastream, true, 0);
  } catch (const Exception&) {
    FUZZ_CHECK(store.Count() == 0);
    return;
  }
  TPicture picture;
  store.CopyCurrentTo(picture);
  FUZZ_CHECK(picture.Width() >= 1 && picture.Width() <= box.Width);
  FUZZ_CHECK(picture.Height() >= 1 && picture.Height() <= box.Height);
}
