// Hostile BMP file images (see hostile_table.h).
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "tests/fuzz/hostile_table.h"

namespace {

// A BMP file image with a 40-byte info header, cut to `size` bytes (or padded
// with zeros to it).
TBytes BMP(std::int32_t width, std::int32_t height, int bits, std::uint32_t colours, std::size_t size) {
  TBytes b{'B', 'M'};
  // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
  // palette entry. Up to 8 bits, a colour count of 0 means the full palette: 8 bits with 256
  // colours gives 1078, while 24 bits gives 54.
  std::uint32_t offset = 14 + 40 + 4 * (bits <= 8 ? (colours ? colours : 1u << bits) : 0);
  AppendU32LE(b, 0x7FFFFFFF);  // the file size field claims two gigabytes
  AppendU32LE(b, 0);
  AppendU32LE(b, offset);
  AppendU32LE(b, 40);
  AppendU32LE(b, std::uint32_t(width));
  // A negative height keeps its two's complement bits, so -1 is stored as 0xFFFFFFFF, which marks
  // a top-down image.
  AppendU32LE(b, std::uint32_t(height));
  AppendU16LE(b, 1);
  AppendU16LE(b, std::uint32_t(bits));
  AppendU32LE(b, 0);
  AppendU32LE(b, 0);
  AppendU32LE(b, 0);
  AppendU32LE(b, 0);
  AppendU32LE(b, colours);
  AppendU32LE(b, 0);
  // The headers take 54 bytes. A smaller size cuts into them, and a larger one is filled with
  // 0x55, which serves as palette and pixels: size 94 at 8 bits leaves 40 bytes, ten palette
  // entries of the 256 promised.
  b.resize(size, 0x55);
  return b;
}

std::string LoadBitmap(const TBytes& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // Writing leaves the position at the end, so loading has to start from a rewound stream.
  stream.SetPosition(0);
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const Exception& e) {
    return "refused: " + e.Message();
  }
  return std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
}

TEST(HostileInput, BitmapFiles) {
  const std::string shorter = "refused: Bitmap image is not valid: the data is shorter than its headers describe";
  // The first row describes 30000 rows of 90000 bytes, 2.7 GB, with 246 bytes behind the headers.
  RunHostileTable({
      {"24 bits, 30000 x 30000 in 300 bytes", [] { return LoadBitmap(BMP(30000, 30000, 24, 0, 300)); }, shorter},
      {"top-down 1 bit, 2^31 - 1 wide", [] { return LoadBitmap(BMP(0x7FFFFFFF, -1, 1, 2, 400)); }, shorter},
      {"32 bits, 65535 x 65535 in 60 bytes", [] { return LoadBitmap(BMP(65535, 65535, 32, 0, 60)); }, shorter},
      {"8 bits promising 256 colours, holding 10", [] { return LoadBitmap(BMP(4, 4, 8, 256, 14 + 40 + 40)); },
       "refused: Bitmap image is not valid: the colour table is cut short"},
      {"a zero width with twenty million rows", [] { return LoadBitmap(BMP(0, 20000000, 24, 0, 200)); }, "0 x 0"},
      {"a zero height with two billion columns", [] { return LoadBitmap(BMP(0x7FFFFFFF, 0, 1, 2, 200)); }, "0 x 0"},
      {"headers cut inside the info header", [] { return LoadBitmap(BMP(8, 8, 24, 0, 30)); },
       "refused: Bitmap image is not valid: the info header is cut short"},
  });
}

}  // namespace
