#include "jpeg_inputs.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

std::int64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
  std::int64_t pixels = 0;
  for (std::size_t i = 0; i + 9 <= size; ++i) {
    if (data[i] != 0xFF) continue;
    std::uint8_t marker = data[i + 1];
    if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC) continue;
    std::int64_t height = data[i + 5] << 8 | data[i + 6];
    std::int64_t width = data[i + 7] << 8 | data[i + 8];
    pixels += width * height;
  }
  return pixels;
}

std::vector<std::uint8_t> MakeDatastream(int width, int height, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);  // its error exit ends the program: fine for our own image
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(3 * std::size_t(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = JSAMPLE(x * 28);
      row[3 * x + 1] = JSAMPLE(y * 36);
      row[3 * x + 2] = 128;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + length);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

const std::vector<std::uint8_t> &KnownDatastream() {
  static const std::vector<std::uint8_t> bytes = MakeDatastream(kKnownWidth, kKnownHeight, false);
  return bytes;
}
