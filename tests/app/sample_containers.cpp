/*
 * Takes the bundled container apart into frames and builds containers of the same layout: a 32-bit
 * count, then for each frame a 32-bit length and its bytes, low byte first. SampleFrames reads the
 * file on its first call and keeps the result, from which SampleContainer picks frames for
 * MakeContainer to pack.
 */
#include "sample_containers.h"

#include <cstring>
#include <stdexcept>

#include "test_files.h"

namespace {
std::int32_t ReadInt32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("the sample container is cut short");
  std::uint32_t value = 0;
  // Starts at the highest byte, so 24 00 00 00 in hex reads as 36.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + std::size_t(i)];
  return std::int32_t(value);
}

void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}
}  // namespace

const std::vector<TFrameBytes>& SampleFrames() {
  static const std::vector<TFrameBytes> frames = [] {
    auto bytes = ReadFileBytes(std::filesystem::path(KELVARO_BIN_DIR) / "panorama.360");
    std::vector<TFrameBytes> out;
    const std::int32_t count = ReadInt32(bytes, 0);
    std::size_t at = 4;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t length = ReadInt32(bytes, at);
      at += 4;
      // The sign is checked first, as a negative length turned into size_t would be huge.
      if (length < 0 || at + std::size_t(length) > bytes.size()) throw std::runtime_error("bad sample frame");
      out.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + std::size_t(length)));
      at += std::size_t(length);
    }
    return out;
  }();
  return frames;
}

std::vector<std::uint8_t> MakeContainer(const std::vector<TFrameBytes>& frames) {
  std::vector<std::uint8_t> bytes;
  AppendInt32(bytes, std::int32_t(frames.size()));
  for (const auto& frame : frames) {
    AppendInt32(bytes, std::int32_t(frame.size()));
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

std::vector<std::uint8_t> SampleContainer(int count) {
  std::vector<TFrameBytes> frames;
  // With 36 frames, a count of 40 ends on frames 0 to 3.
  for (int i = 0; i < count; ++i) frames.push_back(SampleFrames()[std::size_t(i) % SampleFrames().size()]);
  return MakeContainer(frames);
}
