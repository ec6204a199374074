#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

void ExerciseBitmapReader(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  FillFuzzStream(stream, data, size);
  TBitmap bitmap;
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  bitmap.SetSize(3, 2);
  const std::vector<TRGBQuad> palette = bitmap.Palette();
  try {
    bitmap.LoadFromStream(stream);
  } catch (const Exception&) {
    // Refused: the bitmap and the stream's position are as they were.
    FUZZ_CHECK(stream.Position() == 0);
    FUZZ_CHECK(bitmap.Width() == 3 && bitmap.Height() == 2);
    FUZZ_CHECK(bitmap.PixelFormat() == TPixelFormat::pf8bit && bitmap.Palette() == palette);
    return;
  }
  // Read: never past the bytes there are; the pixels are all there, and what
  // was read writes out and reads back the same.
  FUZZ_CHECK(stream.Position() > 0 || size == 0);
  FUZZ_CHECK(stream.Position() <= std::int64_t(size));
  FUZZ_CHECK(bitmap.Width() >= 0 && bitmap.Height() >= 0);
  TouchBytes(bitmap.Bits(), std::size_t(bitmap.Stride()) * std::size_t(bitmap.Height()));
  TMemoryStream copy;
  bitmap.SaveToStream(copy);
  copy.SetPosition(0);
  TBitmap again;
  again.LoadFromStream(copy);
  FUZZ_CHECK(copy.Position() == copy.Size());
  FUZZ_CHECK(again.Width() == bitmap.Width() && again.Height() == bitmap.Height());
  FUZZ_CHECK(again.PixelFormat() == bitmap.PixelFormat());
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); x += 1 + bitmap.Width() / 16)
      FUZZ_CHECK(again.Pixel(x, y) == bitmap.Pixel(x, y));
}
