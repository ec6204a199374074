#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "tools/k360/png_file.h"

namespace {

// The pixels the header (IHDR, right after the signature) declares; 0 when
// the bytes are too short to say. Both sides are below 2^32, so their product
// fits 64 bits unsigned.
std::uint64_t DeclaredPNGPixels(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  auto be32 = [&](std::size_t at) {
    return std::uint64_t(data[at]) << 24 | std::uint64_t(data[at + 1]) << 16 | std::uint64_t(data[at + 2]) << 8 |
           std::uint64_t(data[at + 3]);
  };
  return be32(16) * be32(20);
}

// Small images go back out and in again: what was decoded encodes, and reads
// back the same.
constexpr std::int64_t kRoundTripPixels = std::int64_t(1) << 16;

}  // namespace

// k360's PNG reader (frames given to pack as PNG files). Inputs up to 64
// Mpixel declared are taken: the reader must refuse past the limits before it
// takes the memory, and take the rest only as rows arrive.
void ExercisePNGReader(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPNGPixels(data, size) > std::uint64_t(kFuzzLargePixelLimit)) return;
  TBitmap bitmap;
  try {
    DecodePNG(data, size, bitmap);
  } catch (const Exception&) {
    FUZZ_CHECK(bitmap.Empty());  // a refusal leaves the target as it was
    return;
  }
  FUZZ_CHECK(bitmap.Width() >= 1 && bitmap.Height() >= 1);
  FUZZ_CHECK(bitmap.PixelFormat() == TPixelFormat::pf24bit);
  TouchBytes(bitmap.Bits(), std::size_t(bitmap.Stride()) * std::size_t(bitmap.Height()));
  if (std::int64_t(bitmap.Width()) * bitmap.Height() > kRoundTripPixels) return;
  const std::vector<std::uint8_t> again = EncodePNG(bitmap);
  TBitmap back;
  DecodePNG(again.data(), again.size(), back);
  FUZZ_CHECK(back.Width() == bitmap.Width() && back.Height() == bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) FUZZ_CHECK(back.Pixel(x, y) == bitmap.Pixel(x, y));
}
