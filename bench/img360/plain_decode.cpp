// The whole-process reference for k360: every frame of a container decoded at
// full size by the benchmarks' reference decoder, on one thread.
//   bench_plain_decode FILE.360
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/support/plain_decoder.h"

namespace {

std::uint32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
         (std::uint32_t(bytes[at + 3]) << 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_plain_decode FILE.360\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
