// The reference decoder of the benchmarks: libjpeg-turbo on its own, one
// decompressor for every frame, rows straight into one bottom-up
// blue-green-red buffer kept between frames, as many rows per call as the
// library gives. As little as a decoder of these frames can do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>  // after the C headers it needs

class TPlainDecoder {
 public:
  TPlainDecoder();
  ~TPlainDecoder();
  TPlainDecoder(const TPlainDecoder&) = delete;
  TPlainDecoder& operator=(const TPlainDecoder&) = delete;

  // Decodes the datastream at the library's scale eighths / 8. The library's
  // own error handling applies: a bad datastream ends the process.
  void Decode(const std::uint8_t* data, std::size_t size, unsigned eighths = 8);
  const std::uint8_t* Pixels() const { return FPixels.data(); }

 private:
  jpeg_decompress_struct FInfo{};
  jpeg_error_mgr FError{};
  std::vector<std::uint8_t> FPixels;
  std::vector<JSAMPROW> FRows;
};
