#include "platform/core/palette.h"

std::vector<TRGBQuad> DefaultPalette(TPixelFormat format) {
  auto rgb = [](int r, int g, int b) { return TRGBQuad{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0}; };
  switch (format) {
    case TPixelFormat::pf1bit:
      return {rgb(0, 0, 0), rgb(255, 255, 255)};
    case TPixelFormat::pf4bit:
      return {rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
              rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
              rgb(128, 128, 128), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
              rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
    case TPixelFormat::pf8bit: {
      std::vector<TRGBQuad> palette;
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) palette.push_back(rgb(r * 51, g * 51, b * 51));
      // Greys between the cube's own, for smooth grey ramps.
      for (int i = 1; i <= 40; ++i) {
        // Adding 20, half of 41, rounds to the nearest level: i = 1 gives 275 / 41 = 6 and i = 40
        // gives 10220 / 41 = 249. The 216 cube colours and these 40 greys fill exactly 256
        // entries.
        int level = (i * 255 + 20) / 41;
        palette.push_back(rgb(level, level, level));
      }
      return palette;
    }
    default:
      return {};
  }
}

std::uint8_t NearestIndex(const std::vector<TRGBQuad>& palette, const TRGBQuad& colour) {
  int best = 0;
  // Above any possible distance, which is at most 3 * 255 * 255 = 195075, so the first entry
  // always replaces it.
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
    int db = palette[i].Blue - colour.Blue, dg = palette[i].Green - colour.Green, dr = palette[i].Red - colour.Red;
    int distance = db * db + dg * dg + dr * dr;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = int(i);
    }
  }
  return std::uint8_t(best);
}

namespace {
constexpr std::uint32_t kValid = 0x80000000u;
}

TColorMatcher::TColorMatcher(const std::vector<TRGBQuad>& palette) : FPalette(palette) { FCacheKey.fill(0); }

std::uint8_t TColorMatcher::Index(const TRGBQuad& colour) {
  std::uint32_t key = ColorKey(colour);
  // The product wraps at 32 bits, and the shift keeps its top 12 bits, a slot from 0 to 4095.
  // Colours sharing a slot simply evict each other.
  std::size_t slot = ((key * 2654435761u) >> 20) & (kCacheSize - 1);
  // ColorKey fills only 24 bits, so kValid tells cached black (key 0) from an unused slot.
  // FCacheIndex starts uninitialised and is read only once its key matches.
  if (FCacheKey[slot] != (key | kValid)) {
    FCacheKey[slot] = key | kValid;
    FCacheIndex[slot] = NearestIndex(FPalette, colour);
  }
  return FCacheIndex[slot];
}
