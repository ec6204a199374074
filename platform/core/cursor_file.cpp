/*
 * Turns the bytes of a cursor file into a TCursorImage holding the hot spot, the colours and two
 * masks unpacked to one byte per pixel. ReadCursorFile checks each size and offset before reading
 * what depends on it, and Refuse throws, so a caller gets a complete image or an exception.
 * ReadMask does no checks of its own and relies on the total size having been verified first.
 */
#include "platform/core/cursor_file.h"

#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"

namespace {

[[noreturn]] void Refuse(const std::string& why) { throw EInvalidGraphic("Invalid cursor file: " + why); }

constexpr std::size_t kDirSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 256;

// One mask of 1-bit rows, bottom row first, each padded to 4 bytes.
std::vector<std::uint8_t> ReadMask(std::span<const std::uint8_t> bits, int width, int height) {
  // Whole 32-bit units, in bytes: a width of 32 gives 4, a width of 33 gives 8.
  std::size_t stride = (std::size_t(width) + 31) / 32 * 4;
  std::vector<std::uint8_t> mask(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bits.data() + std::size_t(height - 1 - y) * stride;
    // The leftmost pixel is the high bit: x = 10 takes byte 1 shifted right by 5.
    for (int x = 0; x < width; ++x)
      mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return mask;
}

}  // namespace

TCursorImage ReadCursorFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kDirSize) Refuse("too short for its header");
  if (ReadU16LE(bytes, 0) != 0 || ReadU16LE(bytes, 2) != 2) Refuse("not a cursor");
  std::uint32_t count = ReadU16LE(bytes, 4);
  if (count == 0) Refuse("no images");
  if (bytes.size() < kDirSize + kEntrySize * count) Refuse("directory cut short");

  // The first image is the one used.
  const std::size_t entry = kDirSize;
  TCursorImage image;
  image.HotX = int(ReadU16LE(bytes, entry + 4));
  image.HotY = int(ReadU16LE(bytes, entry + 6));
  std::uint32_t size = ReadU32LE(bytes, entry + 8);
  std::uint32_t offset = ReadU32LE(bytes, entry + 12);
  // Testing the offset first keeps the subtraction from wrapping; a 32-bit offset + size could
  // wrap and pass.
  if (offset > bytes.size() || size > bytes.size() - offset) Refuse("image outside the file");
  auto data = bytes.subspan(offset, size);

  if (data.size() < kInfoHeaderSize) Refuse("image header cut short");
  std::uint32_t headerSize = ReadU32LE(data, 0);
  if (headerSize < kInfoHeaderSize || headerSize > data.size()) Refuse("bad image header size");
  std::int32_t width = ReadI32LE(data, 4);
  std::int32_t doubleHeight = ReadI32LE(data, 8);
  if (ReadU16LE(data, 12) != 1) Refuse("bad plane count");
  if (ReadU16LE(data, 14) != 1) Refuse("only 1-bit images are read");
  if (ReadU32LE(data, 16) != 0) Refuse("compressed image");
  if (width < 1 || width > kMaxSide) Refuse("bad width");
  // The height counts both masks.
  if (doubleHeight < 2 || doubleHeight > 2 * kMaxSide || doubleHeight % 2 != 0) Refuse("bad height");
  int height = doubleHeight / 2;
  std::uint32_t colorsUsed = ReadU32LE(data, 32);
  if (colorsUsed > 2) Refuse("bad colour count");
  // Zero stands for the full table of two; with one, only Colors[0] is set below.
  std::size_t colors = colorsUsed == 0 ? 2 : colorsUsed;

  std::size_t stride = (std::size_t(width) + 31) / 32 * 4;
  std::size_t maskBytes = stride * std::size_t(height);
  // For 32 x 32 with a 40-byte header and two colours: 40 + 8 + 2 * 128 = 304 bytes.
  std::size_t need = headerSize + 4 * colors + 2 * maskBytes;
  if (need > data.size()) Refuse("masks cut short");
  // Both come from unsigned 16-bit fields, so only the upper bound needs a check.
  if (image.HotX >= width || image.HotY >= height) Refuse("hot spot outside the image");

  for (std::size_t i = 0; i < colors; ++i) {
    std::size_t at = headerSize + 4 * i;  // blue, green, red, unused
    // Red ends up in the low byte: file bytes 10 20 30 (hex) become 0x102030.
    image.Colors[i] = std::uint32_t(data[at + 2]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at]) << 16;
  }
  std::size_t bitsAt = headerSize + 4 * colors;
  image.Width = width;
  image.Height = height;
  image.XorMask = ReadMask(data.subspan(bitsAt, maskBytes), width, height);
  image.AndMask = ReadMask(data.subspan(bitsAt + maskBytes, maskBytes), width, height);
  return image;
}
