// The whole-process reference for k360: every frame of a container decoded at
// full size by libjpeg-turbo alone, on one thread, into one reused buffer.
//   bench_plain_decode FILE.360
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>  // after the C headers it needs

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
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  std::vector<std::uint8_t> pixels;
  std::size_t at = 4;
  for (std::uint32_t i = 0; i < count && at + 4 <= bytes.size(); ++i) {
    const std::uint32_t length = Int32At(bytes, at);
    at += 4;
    if (length > bytes.size() - at) return 1;
    jpeg_mem_src(&info, bytes.data() + at, length);
    at += length;
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const std::size_t stride = (std::size_t(info.output_width) * 3 + 3) / 4 * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + stride * (info.output_height - 1 - info.output_scanline);
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  std::printf("%u frames decoded\n", count);
  return 0;
}
