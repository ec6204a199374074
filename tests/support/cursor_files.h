// Cursor files (.cur) made in memory, for stand-in and broken cursors.
#pragma once

#include <cstdint>
#include <vector>

// A 1-bit cursor file of one image. The masks hold one byte (0 or 1) per
// pixel, top row first; AND 1 lets the screen through, XOR picks palette
// entry 0 (black) or 1 (white).
std::vector<std::uint8_t> MakeCursorFile(int width, int height, int hotX, int hotY,
                                         const std::vector<std::uint8_t>& andMask,
                                         const std::vector<std::uint8_t>& xorMask);

// A 32 x 32 stand-in: a white square with a black border in the middle, the
// rest transparent.
std::vector<std::uint8_t> StandInCursorFile(int hotX, int hotY);
