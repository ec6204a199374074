// Reading cursor files (.cur): the first image of the file, 1 bit per pixel
// with its AND (transparency) and XOR (colour) masks and the hot spot.
// No window system needed, so that broken files can be tried quickly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TCursorImage {
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
  // One byte per pixel, 0 or 1, top row first.
  std::vector<std::uint8_t> AndMask;  // 1: screen shows through (or is inverted)
  std::vector<std::uint8_t> XorMask;  // index into the two-colour palette
  // Palette entries as 0x00BBGGRR: XOR index 0 and 1.
  std::uint32_t Colors[2] = {0x000000, 0xFFFFFF};
};

// Raises EInvalidGraphic, naming what is wrong, for anything that is not a
// well-formed 1-bit cursor image of 1 to 256 pixels a side.
TCursorImage ReadCursorFile(std::span<const std::uint8_t> bytes);
