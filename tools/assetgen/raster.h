// From drawn QImages to the bitmap files the program carries: 24-bit DIBs,
// 8-bit DIBs with a palette of a fixed size, and the 1-bit masks of cursors
// and icons.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/bitmap.h"

std::unique_ptr<TBitmap> ToBitmap24(const QImage& image);

// A palette of exactly `entries` colours chosen by median cut (padded with
// unused greys when the image has fewer colours). A key colour, when given,
// keeps its own exact entry at the end that no other pixel takes.
std::unique_ptr<TBitmap> ToBitmap8(const QImage& image, int entries, std::optional<QRgb> key = {});

// The median-cut palette itself, `entries` long, for the colours of the image
// other than the key.
std::vector<TRGBQuad> MedianCutPalette(const QImage& image, int entries, std::optional<QRgb> key = {});

void SaveBitmap(TBitmap& bitmap, const std::filesystem::path& path);
void SaveBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path);

// A 1-bit DIB pixel block, bottom row first, rows padded to 4 bytes: bit set
// where `on(x, y)`.
template <class F>
std::vector<std::uint8_t> MaskBits(int width, int height, F on) {
  const int stride = (width + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(std::size_t(stride * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (on(x, y)) bits[std::size_t((height - 1 - y) * stride + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
  return bits;
}
