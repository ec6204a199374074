#include <zlib.h>

#include <vector>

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

// The bytes with every chunk's CRC made to match: libpng refuses a chunk
// whose CRC does not, so a mutated input would never reach the code behind
// the check. Chunks are walked from the signature while their lengths fit.
std::vector<std::uint8_t> WithMatchingCRCs(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  for (std::size_t at = 8; at + 12 <= size;) {
    const std::size_t length = std::size_t(bytes[at]) << 24 | std::size_t(bytes[at + 1]) << 16 |
                               std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length > size - at - 12) break;
    const uLong crc = crc32(0, bytes.data() + at + 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return bytes;
}

// Small images go back out and in again: what was decoded encodes, and reads
// back the same.
constexpr std::int64_t kRoundTripPixels = std::int64_t(1) << 16;

}  // namespace

// k360's PNG reader (frames given to pack as PNG files), its chunks' CRCs
// made to match. Inputs up to 64 Mpixel declared are taken: the reader must refuse past the limits before it
// takes the memory, and take the rest only as rows arrive.
void ExercisePNGReader(const std::uint8_t* input, std::size_t size) {
  if (DeclaredPNGPixels(input, size) > std::uint64_t(kFuzzLargePixelLimit)) return;
  const std::vector<std::uint8_t> mended = WithMatchingCRCs(input, size);
  const std::uint8_t* data = mended.data();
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
