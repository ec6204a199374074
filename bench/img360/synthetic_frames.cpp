/*
 * Draws each frame as a binary PPM in memory, then has cjpeg turn it into a JPEG datastream. The
 * frame's index sets both the disc's place and the grain's seed, so frames differ from each other
 * while the same arguments draw the same pixels again.
 */
#include "bench/img360/synthetic_frames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

TBytes FramePPM(int index, int count, int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  // Frame 9 of 36 is a quarter turn: its cosine is 0 and the disc stands at mid-width.
  const double turn = 2 * M_PI * index / std::max(1, count);
  const double cx = width * (0.5 + 0.3 * std::cos(turn)), cy = height * 0.5;
  const double radius = height * 0.25;
  std::uint32_t grain = 12345u + std::uint32_t(index);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      grain = grain * 1664525u + 1013904223u;
      int noise = int(grain >> 28) - 8;
      double dx = x - cx, dy = y - cy;
      bool inside = dx * dx + dy * dy < radius * radius;
      int r = inside ? 200 - int(dy * 0.4) : 230 - y * 60 / height;
      int g = inside ? 60 + int(dx * 0.3) : 230 - y * 40 / height;
      int b = inside ? 40 : 240 - x * 30 / width;
      // Tall frames need the clamp: at height 3048 dy reaches about 762, taking red to 200 - 304.
      for (int v : {r, g, b}) ppm.push_back(std::uint8_t(std::clamp(v + noise, 0, 255)));
    }
  }
  return ppm;
}

}  // namespace

std::vector<TBytes> SyntheticFrames(int count, int width, int height, int quality, const std::string& cjpegOptions) {
  TempDir dir;
  std::vector<TBytes> frames;
  for (int i = 0; i < count; ++i) {
    WriteFileBytes(dir / "f.ppm", FramePPM(i, count, width, height));
    frames.push_back(Cjpeg(dir / "f.ppm", "-quality " + std::to_string(quality) + " " + cjpegOptions));
  }
  return frames;
}
