// Colour tables: the default table of each indexed depth, and the search for
// the entry nearest to a colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/bitmap.h"

// The table an indexed bitmap gets when it has none of its own: black and
// white for 1 bit; the 16 standard window-system colours for 4 bits; for 8
// bits a 6 x 6 x 6 colour cube (levels 0, 51, ... 255) followed by 40 greys.
// Deeper formats have none.
std::vector<TRGBQuad> DefaultPalette(TPixelFormat format);

// The palette entry nearest to a colour: the smallest squared distance in red,
// green and blue, the lowest index among equals (so an exact colour finds its
// first entry). 0 for an empty palette.
std::uint8_t NearestIndex(const std::vector<TRGBQuad>& palette, const TRGBQuad& colour);

// NearestIndex for many pixels: colours met before are answered from a small
// cache, since images repeat their colours a lot.
class TColorMatcher {
 public:
  explicit TColorMatcher(const std::vector<TRGBQuad>& palette);
  std::uint8_t Index(const TRGBQuad& colour);

 private:
  std::vector<TRGBQuad> FPalette;
  static constexpr std::size_t kCacheSize = 4096;
  std::array<std::uint32_t, kCacheSize> FCacheKey;  // colour | kValid
  std::array<std::uint8_t, kCacheSize> FCacheIndex;
};

constexpr std::uint32_t ColorKey(const TRGBQuad& c) {
  return std::uint32_t(c.Blue) | (std::uint32_t(c.Green) << 8) | (std::uint32_t(c.Red) << 16);
}
constexpr TColor ColorOfQuad(const TRGBQuad& c) { return RGBColor(c.Red, c.Green, c.Blue); }
constexpr TRGBQuad QuadOfColor(TColor c) { return {BlueOf(c), GreenOf(c), RedOf(c), 0}; }
