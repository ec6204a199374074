// The cursor file reader on its own: made-up files and broken ones.
#include <gtest/gtest.h>

#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"
#include "tests/support/cursor_files.h"

namespace {

// A 3 x 2 image: opaque black, opaque white, transparent / inverted, transparent, opaque white, opaque black.
const std::vector<std::uint8_t> kAnd = {0, 0, 1, 1, 0, 0};
// One byte per pixel, row by row from the top. Where the AND byte is 0 the XOR byte picks the
// colour, 0 for black and 1 for white; where both are 1, as at index 2, the screen is inverted.
const std::vector<std::uint8_t> kXor = {0, 1, 1, 0, 1, 0};

TEST(CursorFile, ReadsMasksHotSpotAndColours) {
  // Width, height and hot spot coordinates are chosen so that swapping a pair shows. The hot spot
  // (2, 1) is the last pixel of the image, the furthest one still accepted.
  TCursorImage image = ReadCursorFile(MakeCursorFile(3, 2, 2, 1, kAnd, kXor));
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 2);
  EXPECT_EQ(image.HotX, 2);
  EXPECT_EQ(image.HotY, 1);
  EXPECT_EQ(image.AndMask, kAnd);
  EXPECT_EQ(image.XorMask, kXor);
  EXPECT_EQ(image.Colors[0], 0x000000u);
  EXPECT_EQ(image.Colors[1], 0xFFFFFFu);
}

TEST(CursorFile, WideRowsAndFullSize) {
  // 40 pixels need two 4-byte words per row; 256 is the largest side.
  for (int side : {40, 256}) {
    std::vector<std::uint8_t> andMask(std::size_t(side * side), 0), xorMask(std::size_t(side * side), 0);
    // One set pixel in opposite corners of the two masks exposes flipped rows, reversed bits or a
    // wrong row length. For side 40 they are at index 39 and index 1560.
    xorMask[std::size_t(side - 1)] = 1;           // top right
    andMask[std::size_t(side * (side - 1))] = 1;  // bottom left
    TCursorImage image = ReadCursorFile(MakeCursorFile(side, side, 0, 0, andMask, xorMask));
    EXPECT_EQ(image.Width, side);
    EXPECT_EQ(image.XorMask, xorMask);
    EXPECT_EQ(image.AndMask, andMask);
  }
}

// Takes the bytes by value, so the caller's good file stays intact; at() throws if the offset lies
// outside it.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

TEST(CursorFile, BrokenFilesAreRefused) {
  const std::vector<std::uint8_t> good = MakeCursorFile(3, 2, 2, 1, kAnd, kXor);
  // A 6-byte header and one 16-byte directory entry come first.
  const std::size_t info = 22;  // the image header follows the directory
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Each case spoils a single byte of a good file. Fields are little-endian, so a patch to a
  // higher byte makes a large jump: the stored height is 4, twice the image's 2 rows because it
  // counts both masks, and setting its second byte to 4 makes it 1028.
  const Case cases[] = {
      {"icon, not cursor", Patched(good, 2, 1)},
      {"no images", Patched(good, 4, 0)},
      {"offset past the end", Patched(good, 21, 0x7F)},
      {"size past the end", Patched(good, 17, 0x10)},
      {"header size too small", Patched(good, info, 12)},
      {"zero width", Patched(good, info + 4, 0)},
      {"negative width", Patched(good, info + 7, 0x80)},
      {"odd height", Patched(good, info + 8, 3)},
      {"height over 512", Patched(good, info + 9, 4)},
      {"two planes", Patched(good, info + 12, 2)},
      {"4 bits", Patched(good, info + 14, 4)},
      {"compressed", Patched(good, info + 16, 1)},
      {"three colours", Patched(good, info + 32, 3)},
      {"hot spot right of the image", Patched(good, 10, 3)},
      {"hot spot below the image", Patched(good, 12, 2)},
  };
  for (const Case& c : cases) EXPECT_THROW(ReadCursorFile(c.bytes), EInvalidGraphic) << c.what;
  // Every cut of the file is refused, never read past.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_THROW(ReadCursorFile(std::span(good.data(), n)), EInvalidGraphic) << n << " bytes";
}

TEST(CursorFile, EveryChangedByteIsReadOrRefused) {
  const std::vector<std::uint8_t> good = StandInCursorFile(3, 4);
  // The directory takes 22 bytes and the image header 40, so these offsets cover both.
  for (std::size_t at = 0; at < 62; ++at)
    for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      // A changed byte may still give a readable file, in which case the mask must match the
      // reported size. Any exception other than EInvalidGraphic escapes and fails the test.
      try {
        TCursorImage image = ReadCursorFile(Patched(good, at, std::uint8_t(value)));
        EXPECT_EQ(image.AndMask.size(), std::size_t(image.Width * image.Height));
      } catch (const EInvalidGraphic&) {
      }
    }
}

}  // namespace
