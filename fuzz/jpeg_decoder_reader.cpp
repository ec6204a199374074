/*
 * Decodes the input with one decompressor, in colour or in gray, then gives the same decompressor
 * a known datastream. An exception is an accepted answer to the input, but not to the known bytes.
 * Both decodes write to the same picture, so the final size check also shows that nothing of the
 * first remains.
 */
#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

namespace {

// A decoded picture has the decoder's layout, and every pixel is there.
void CheckDecoded(TPicture& picture, bool gray) {
  TBitmap& bitmap = picture.Bitmap();
  FUZZ_CHECK(bitmap.Width() > 0 && bitmap.Height() > 0);
  // Eight bits pass in either mode, with a palette as long as the gray one; 24 bits pass only when
  // gray was not asked for.
  if (bitmap.PixelFormat() == TPixelFormat::pf8bit) {
    FUZZ_CHECK(bitmap.Palette().size() == GrayPalette.size());
  } else {
    FUZZ_CHECK(!gray && bitmap.PixelFormat() == TPixelFormat::pf24bit);
  }
  TouchBytes(bitmap.Bits(), std::size_t(bitmap.Stride()) * std::size_t(bitmap.Height()));
}

void ExerciseDecoder(const std::uint8_t* data, std::size_t size, bool gray) {
  if (DeclaredPixels(data, size) > kFuzzPixelLimit) return;
  TJPEGFileDecompressor decompressor(nullptr);
  decompressor.SetGrayScaleOutput(gray);
  TPicture picture;
  TMemoryStream stream;
  FillFuzzStream(stream, data, size);
  try {
    decompressor.DecompressToPicture(&picture, stream);
    CheckDecoded(picture, gray);
  } catch (const Exception&) {
  }
  // Whatever happened, the same component decodes the next datastream.
  FillFuzzStream(stream, KnownDatastream().data(), KnownDatastream().size());
  // Outside the try, so that a refusal here leaves the exercise as a failure.
  decompressor.DecompressToPicture(&picture, stream);
  FUZZ_CHECK(picture.Width() == kKnownWidth && picture.Height() == kKnownHeight);
  CheckDecoded(picture, gray);
}

}  // namespace

void ExerciseDecoderDefault(const std::uint8_t* data, std::size_t size) { ExerciseDecoder(data, size, false); }
void ExerciseDecoderGray(const std::uint8_t* data, std::size_t size) { ExerciseDecoder(data, size, true); }
