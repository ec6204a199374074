// PNG files of every kind written and read by libpng itself, the reference
// for what k360 makes of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct TPNGFile {
  int Width = 0;
  int Height = 0;
  int BitDepth = 8;
  int ColorType = 2;                  // PNG_COLOR_TYPE_*
  std::vector<std::uint8_t> Rows;     // top row first, as PNG holds them (16-bit samples big-endian)
  std::vector<std::uint8_t> Palette;  // red, green, blue per entry
  std::vector<std::uint8_t> Alpha;    // tRNS: one per palette entry
};

// Throws std::runtime_error on failure.
void WritePNG(const std::filesystem::path& path, const TPNGFile& png);

// A PNG file as 8-bit RGB, top row first.
struct TRGBPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> RGB;
  const std::uint8_t* At(int x, int y) const {
    return &RGB[(std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3];
  }
};
TRGBPixels ReadPNGPixels(const std::filesystem::path& path);
