/*
 * Writes and parses .360 containers: a 32-bit count, then a 32-bit length and the bytes of each
 * frame. The sample functions parse the bundled file and repack its frames.
 */
#include "tests/support/containers.h"

#include <stdexcept>

#include "platform/core/little_endian.h"
#include "tests/support/test_files.h"

TBytes ContainerBytes(std::int32_t count, const std::vector<TBytes>& frames) {
  TBytes bytes = Int32Bytes(count);
  for (const TBytes& frame : frames) {
    AppendI32LE(bytes, std::int32_t(frame.size()));
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

TBytes ContainerBytes(const std::vector<TBytes>& frames) { return ContainerBytes(std::int32_t(frames.size()), frames); }

void WriteContainerFile(const std::filesystem::path& path, const std::vector<TBytes>& frames) {
  WriteFileBytes(path, ContainerBytes(frames));
}

std::vector<TBytes> ContainerFrames(const TBytes& container) {
  auto int32At = [&](std::size_t at) {
    if (at + 4 > container.size()) throw std::runtime_error("the container is cut short");
    return ReadI32LE(container.data() + at);
  };
  std::vector<TBytes> frames;
  const std::int32_t count = int32At(0);
  // Each round starts with at on a length field: the first is at 4, and a 10-byte frame puts the
  // next at 18.
  std::size_t at = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t length = int32At(at);
    at += 4;
    // A negative length must be refused before it is converted to size_t, where it would become
    // huge.
    if (length < 0 || at + std::size_t(length) > container.size()) throw std::runtime_error("bad frame length");
    frames.emplace_back(container.begin() + std::ptrdiff_t(at),
                        container.begin() + std::ptrdiff_t(at + std::size_t(length)));
    at += std::size_t(length);
  }
  return frames;
}

const std::vector<TBytes>& SampleFrames() {
  // Read once, on the first call; later calls share the same vector.
  static const std::vector<TBytes> frames =
      ContainerFrames(ReadFileBytes(std::filesystem::path(KELVARO_BIN_DIR) / "panorama.360"));
  return frames;
}

TBytes SampleContainer(int count) {
  std::vector<TBytes> frames;
  // With 36 frames, i 36 takes frame 0 again.
  for (int i = 0; i < count; ++i) frames.push_back(SampleFrames()[std::size_t(i) % SampleFrames().size()]);
  return ContainerBytes(frames);
}
