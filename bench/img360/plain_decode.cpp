// The whole-process reference for k360: every frame of a container decoded at
// full size by the benchmarks' reference decoder, on one thread.
//   bench_plain_decode FILE.360
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/support/plain_decoder.h"

namespace {

std::uint32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
         (std::uint32_t(bytes[at + 3]) << 24);
}

// The whole file in one read, as k360 reads each frame's bytes in one.
std::vector<std::uint8_t> FileBytes(const char* path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return bytes;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    std::rewind(file);
    bytes.resize(size > 0 ? std::size_t(size) : 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_plain_decode FILE.360\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = FileBytes(argv[1]);
  if (bytes.size() < 4) return 1;
  const std::uint32_t count = Int32At(bytes, 0);
  TPlainDecoder decoder;
  std::size_t at = 4;
  for (std::uint32_t i = 0; i < count && at + 4 <= bytes.size(); ++i) {
    const std::uint32_t length = Int32At(bytes, at);
    at += 4;
    if (length > bytes.size() - at) return 1;
    decoder.Decode(bytes.data() + at, length);
    at += length;
  }
  std::printf("%u frames decoded\n", count);
  return 0;
}
