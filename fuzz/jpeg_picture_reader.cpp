/*
 * Loads the input into a picture that already has a size and format, checks the outcome of success
 * or refusal, then loads a known datastream into the same object.
 */
#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "jpeg/jpeg_bitmap.h"
#include "platform/core/exceptions.h"

void ExerciseJPEGPicture(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzPixelLimit) return;
  TJPEGBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  // Unlike the known 9 x 7, so a refused load that changed the size would show.
  picture.SetSize(2, 3);
  TMemoryStream stream;
  FillFuzzStream(stream, data, size);
  try {
    picture.LoadFromStream(stream);
    FUZZ_CHECK(picture.Width() > 0 && picture.Height() > 0);
    TouchBytes(picture.Bits(), std::size_t(picture.Stride()) * std::size_t(picture.Height()));
  } catch (const Exception&) {
    // Refused: the image is as it was.
    FUZZ_CHECK(picture.Width() == 2 && picture.Height() == 3 && picture.PixelFormat() == TPixelFormat::pf24bit);
  }
  // Either way the picture loads the next datastream.
  FillFuzzStream(stream, KnownDatastream().data(), KnownDatastream().size());
  // No try here: an exception on the known bytes is a failure, whatever the first load left.
  picture.LoadFromStream(stream);
  FUZZ_CHECK(picture.Width() == kKnownWidth && picture.Height() == kKnownHeight);
}
