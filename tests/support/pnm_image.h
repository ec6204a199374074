// Netpbm images (binary PGM and PPM, as djpeg -pnm writes them), the
// reference pixels that bitmaps are compared with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct TPNMImage {
  int Width = 0;
  int Height = 0;
  int Channels = 0;                   // 1 grey (P5) or 3 red-green-blue (P6)
  std::vector<std::uint8_t> Samples;  // top row first, Channels per pixel

  // Red, green and blue of a pixel; grey gives three equal values.
  std::uint8_t Red(int x, int y) const { return At(x, y, 0); }
  std::uint8_t Green(int x, int y) const { return At(x, y, Channels == 3 ? 1 : 0); }
  std::uint8_t Blue(int x, int y) const { return At(x, y, Channels == 3 ? 2 : 0); }

 private:
  std::uint8_t At(int x, int y, int channel) const {
    return Samples.at((std::size_t(y) * std::size_t(Width) + std::size_t(x)) * std::size_t(Channels) +
                      std::size_t(channel));
  }
};

// Throws std::runtime_error when the file is not an 8-bit P5 or P6 image.
TPNMImage ReadPNM(const std::filesystem::path& path);
