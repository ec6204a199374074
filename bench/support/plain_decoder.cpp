/*
 * Runs each frame through one libjpeg decompressor, made in the constructor and freed in the
 * destructor; jpeg_finish_decompress leaves it ready for the next Decode.
 */
#include "bench/support/plain_decoder.h"

TPlainDecoder::TPlainDecoder() {
  FInfo.err = jpeg_std_error(&FError);
  jpeg_create_decompress(&FInfo);
}

TPlainDecoder::~TPlainDecoder() { jpeg_destroy_decompress(&FInfo); }

void TPlainDecoder::Decode(const std::uint8_t* data, std::size_t size, unsigned eighths) {
  jpeg_mem_src(&FInfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&FInfo, TRUE);
  FInfo.out_color_space = JCS_EXT_BGR;
  FInfo.scale_num = eighths;
  FInfo.scale_denom = 8;
  jpeg_start_decompress(&FInfo);
  const std::size_t height = FInfo.output_height;
  // Rows are padded to a multiple of four bytes: a width of 9 has 27 bytes of pixels and a stride
  // of 28.
  const std::size_t stride = (std::size_t(FInfo.output_width) * 3 + 3) / 4 * 4;
  // The same size as the frame before keeps the buffer and its rows.
  if (FPixels.size() != stride * height || FRows.size() != height) {
    FPixels.resize(stride * height);
    FRows.resize(height);
    // The library gives the top row first, so row 0 points at the last stride of the buffer.
    for (std::size_t y = 0; y < height; ++y) FRows[y] = FPixels.data() + stride * (height - 1 - y);
  }
  while (FInfo.output_scanline < FInfo.output_height)
    jpeg_read_scanlines(&FInfo, &FRows[FInfo.output_scanline], FInfo.output_height - FInfo.output_scanline);
  jpeg_finish_decompress(&FInfo);
}
