// Hostile cursor files (see hostile_table.h).
#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"
#include "tests/fuzz/hostile_table.h"

namespace {

// A 1-bit cursor of side x side pixels with its hot spot, the image header
// claiming `width` x `height`, cut to `size` bytes when that is not 0.
TBytes Cursor(int side, int hotX, int hotY, std::int32_t width, std::int32_t height, std::size_t size = 0) {
  // Rows of one bit per pixel are padded to whole 32-bit words: 32 pixels take 4 bytes, 33 would
  // take 8.
  std::uint32_t rowBytes = std::uint32_t((side + 31) / 32 * 4);
  // Info header, two palette entries and two masks of equal size: side 32 gives 40 + 8 + 2 * 4 *
  // 32 = 304 bytes.
  std::uint32_t imageBytes = 40 + 8 + 2 * rowBytes * std::uint32_t(side);
  TBytes b;
  AppendU16LE(b, 0);
  AppendU16LE(b, 2);
  AppendU16LE(b, 1);
  b.push_back(std::uint8_t(side));
  b.push_back(std::uint8_t(side));
  b.push_back(2);
  b.push_back(0);
  AppendU16LE(b, std::uint32_t(hotX));
  AppendU16LE(b, std::uint32_t(hotY));
  AppendU32LE(b, imageBytes);
  // The image follows the 6-byte file header and one 16-byte directory entry.
  AppendU32LE(b, 22);
  AppendU32LE(b, 40);
  AppendU32LE(b, std::uint32_t(width));
  // The stored height covers both masks, hence the doubling. The largest height a row passes,
  // 0x3FFFFFFF, doubles to 0x7FFFFFFE and still fits a signed 32-bit integer.
  AppendU32LE(b, std::uint32_t(2 * height));
  AppendU16LE(b, 1);
  AppendU16LE(b, 1);
  for (int i = 0; i < 6; ++i) AppendU32LE(b, 0);
  AppendU32LE(b, 0);
  AppendU32LE(b, 0xFFFFFF);
  b.resize(22 + imageBytes, 0xF0);
  // The directory entry keeps its full length after the cut: at 200 bytes it still claims 304
  // bytes from offset 22, which is what the last row relies on.
  if (size) b.resize(size);
  return b;
}

std::string Read(const TBytes& bytes) {
  try {
    TCursorImage image = ReadCursorFile(bytes);
    return std::to_string(image.Width) + " x " + std::to_string(image.Height);
  } catch (const Exception& e) {
    return "refused: " + e.Message();
  }
}

TEST(HostileInput, CursorFiles) {
  // The sound cursor comes first and must be read, which shows that the refusals below come from
  // the one thing each row changes.
  RunHostileTable({
      {"a sound 32 x 32 cursor", [] { return Read(Cursor(32, 5, 5, 32, 32)); }, "32 x 32"},
      {"a hot spot outside the image", [] { return Read(Cursor(32, 40, 3, 32, 32)); },
       "refused: Invalid cursor file: hot spot outside the image"},
      {"a hot spot at 65535, 65535", [] { return Read(Cursor(32, 65535, 65535, 32, 32)); },
       "refused: Invalid cursor file: hot spot outside the image"},
      {"an image header claiming 2^31 - 1 pixels a side", [] { return Read(Cursor(32, 0, 0, 0x7FFFFFFF, 0x3FFFFFFF)); },
       "refused: Invalid cursor file: bad width"},
      {"masks cut short", [] { return Read(Cursor(32, 0, 0, 32, 32, 200)); },
       "refused: Invalid cursor file: image outside the file"},
  });
}

}  // namespace
