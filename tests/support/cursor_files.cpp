/*
 * Writes a one-image cursor file field by field in little-endian order: directory, bitmap header,
 * two-colour palette, then the XOR and AND masks. PutMask turns the byte-per-pixel masks into
 * packed bits; StandInCursorFile only draws the masks for a fixed picture.
 */
#include "tests/support/cursor_files.h"

#include "platform/core/little_endian.h"

namespace {

// Bottom row first, rows padded to 4 bytes.
void PutMask(std::vector<std::uint8_t>& out, int width, int height, const std::vector<std::uint8_t>& mask) {
  // Rounds up to whole 32-bit words: width 32 gives 4 bytes, 33 gives 8.
  int stride = (width + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(std::size_t(stride), 0);
    for (int x = 0; x < width; ++x)
      if (mask[std::size_t(y * width + x)]) row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<std::uint8_t> MakeCursorFile(int width, int height, int hotX, int hotY,
                                         const std::vector<std::uint8_t>& andMask,
                                         const std::vector<std::uint8_t>& xorMask) {
  int stride = (width + 31) / 32 * 4;
  // A 40-byte header, 8 bytes of palette and two masks: 32 x 32 gives 40 + 8 + 2 * 128 = 304.
  std::uint32_t imageSize = 40 + 8 + 2 * std::uint32_t(stride * height);
  std::vector<std::uint8_t> out;
  AppendU16LE(out, 0);                 // reserved
  AppendU16LE(out, 2);                 // cursor
  AppendU16LE(out, 1);                 // one image
  out.push_back(std::uint8_t(width));  // 256 is written as 0
  out.push_back(std::uint8_t(height));
  out.push_back(2);  // colours
  out.push_back(0);
  AppendU16LE(out, std::uint16_t(hotX));
  AppendU16LE(out, std::uint16_t(hotY));
  AppendU32LE(out, imageSize);
  // The image starts after the 6-byte file header and the one 16-byte directory entry.
  AppendU32LE(out, 6 + 16);
  AppendU32LE(out, 40);
  AppendU32LE(out, std::uint32_t(width));
  // The height counts both masks, one stored after the other.
  AppendU32LE(out, std::uint32_t(2 * height));
  AppendU16LE(out, 1);  // planes
  AppendU16LE(out, 1);  // bits
  AppendU32LE(out, 0);  // no compression
  AppendU32LE(out, 2 * std::uint32_t(stride * height));
  AppendU32LE(out, 0);
  AppendU32LE(out, 0);
  AppendU32LE(out, 2);  // colours used
  AppendU32LE(out, 0);
  AppendU32LE(out, 0x000000);  // black
  AppendU32LE(out, 0xFFFFFF);  // white
  PutMask(out, width, height, xorMask);
  PutMask(out, width, height, andMask);
  return out;
}

std::vector<std::uint8_t> StandInCursorFile(int hotX, int hotY) {
  const int side = 32;
  std::vector<std::uint8_t> andMask(side * side, 1), xorMask(side * side, 0);
  // Covers pixels 8 to 23 each way; outside it AND 1 with XOR 0 leaves the screen as it is.
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) {
      andMask[std::size_t(y * side + x)] = 0;
      bool border = x == 8 || x == 23 || y == 8 || y == 23;
      xorMask[std::size_t(y * side + x)] = border ? 0 : 1;
    }
  return MakeCursorFile(side, side, hotX, hotY, andMask, xorMask);
}
