/*
 * Builds the test inputs in memory: containers joined from little-endian integers and frame bytes,
 * and JPEG frames that cjpeg makes from a generated gradient. A JPEG is made on the first request
 * for its size and arguments, through temporary files, and then kept in a static map. Later calls
 * return a reference to the same bytes.
 */
#include "containers.h"

#include <map>
#include <stdexcept>

#include "test_files.h"

TBytes Int32Bytes(std::int32_t value) {
  auto v = std::uint32_t(value);
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

TBytes Concat(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The count is written as given and not compared with the number of frames.
TBytes ContainerBytes(std::int32_t count, const std::vector<TBytes>& frames) {
  TBytes bytes = Int32Bytes(count);
  for (const TBytes& frame : frames) {
    bytes = Concat(std::move(bytes), Int32Bytes(std::int32_t(frame.size())));
    bytes = Concat(std::move(bytes), frame);
  }
  return bytes;
}

TBytes GradientPPM(int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The divisor is at least 1, so an image one pixel wide doesn't divide by zero.
      ppm.push_back(std::uint8_t(x * 255 / std::max(1, width - 1)));
      ppm.push_back(std::uint8_t(y * 255 / std::max(1, height - 1)));
      ppm.push_back(std::uint8_t((x + y) * 7));
    }
  return ppm;
}

const TBytes& CjpegFrame(int width, int height, const std::string& cjpegArgs) {
  static std::map<std::string, TBytes> made;
  std::string key = std::to_string(width) + "x" + std::to_string(height) + " " + cjpegArgs;
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  TempDir dir;
  WriteFileBytes(dir / "in.ppm", GradientPPM(width, height));
  std::string command = "cjpeg " + cjpegArgs + " -outfile " + ShellQuote((dir / "out.jpg").string()) +
                        " " + ShellQuote((dir / "in.ppm").string());
  if (RunCommand(command) != 0) throw std::runtime_error("cjpeg failed: " + command);
  // Stored only after success; map references stay valid through later insertions.
  return made[key] = ReadFileBytes(dir / "out.jpg");
}
