#include "synthetic_frames.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "container360.h"
#include "streams.h"

namespace {

std::vector<std::uint8_t> FramePPM(int index, int count, int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> ppm(header.begin(), header.end());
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
      for (int v : {r, g, b}) ppm.push_back(std::uint8_t(std::clamp(v + noise, 0, 255)));
    }
  }
  return ppm;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<TFrameBytes> SyntheticFrames(int count, int width, int height, int quality) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  const std::filesystem::path dir = pattern;
  std::vector<TFrameBytes> frames;
  for (int i = 0; i < count; ++i) {
    const auto ppm = FramePPM(i, count, width, height);
    std::ofstream((dir / "f.ppm"), std::ios::binary)
        .write(reinterpret_cast<const char*>(ppm.data()), std::streamsize(ppm.size()));
    std::string command = "cjpeg -quality " + std::to_string(quality) + " -outfile '" + (dir / "f.jpg").string() + "' '" +
                          (dir / "f.ppm").string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cjpeg failed");
    frames.push_back(ReadAll(dir / "f.jpg"));
  }
  std::filesystem::remove_all(dir);
  return frames;
}

void WriteContainerFile(const std::string& path, const std::vector<TFrameBytes>& frames) {
  TMemoryStream image;
  WriteFrameCount(image, std::int32_t(frames.size()));
  for (const TFrameBytes& frame : frames) WriteFrameRecord(image, frame.data(), std::int64_t(frame.size()));
  image.SaveToFile(path);
}
