#include "tools/k360/png_file.h"

#include <png.h>

#include <cstring>

#include "img360/fit_size.h"
#include "platform/core/bitmap_image.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "tools/k360/image_limits.h"

namespace {

// Frees libpng's state however the caller leaves.
struct TPNGImage {
  png_image Image;
  TPNGImage() {
    std::memset(&Image, 0, sizeof Image);
    Image.version = PNG_IMAGE_VERSION;
  }
  ~TPNGImage() { png_image_free(&Image); }
  TPNGImage(const TPNGImage&) = delete;
  TPNGImage& operator=(const TPNGImage&) = delete;
};

EInvalidGraphic Refused(const png_image& image) {
  return EInvalidGraphic(std::string("not a readable PNG image: ") + image.message);
}

}  // namespace

bool IsPNG(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

void DecodePNG(const std::uint8_t* data, std::size_t size, TBitmap& target) {
  TPNGImage png;
  if (!png_image_begin_read_from_memory(&png.Image, data, size)) throw Refused(png.Image);
  png.Image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  png.Image.format = PNG_FORMAT_BGR;  // a 24-bit DIB's byte order
  const std::int64_t width = png.Image.width, height = png.Image.height;
  CheckFrameImageSize("PNG", width, height);
  // Rows not cleared first: the memory is taken as libpng writes the rows, so
  // a file that declares a large image and ends early costs little.
  TBitmap bitmap;
  bitmap.NewImageForWriting(int(width), int(height), TPixelFormat::pf24bit, {});
  const png_color background = {RedOf(kViewerBackdrop), GreenOf(kViewerBackdrop), BlueOf(kViewerBackdrop)};
  // A negative stride: the bottom row first, as the DIB holds them.
  if (!png_image_finish_read(&png.Image, &background, bitmap.Bits(), -png_int_32(bitmap.Stride()), nullptr))
    throw Refused(png.Image);
  for (int y = 0; y < bitmap.Height(); ++y) ClearRowPadding(bitmap.ScanLine(y), bitmap.Width(), 24, bitmap.Stride());
  target.Assign(bitmap);
}

std::vector<std::uint8_t> EncodePNG(const TBitmap& source) {
  TBitmap bitmap;
  bitmap.Assign(source);
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  TPNGImage png;
  png.Image.width = png_uint_32(bitmap.Width());
  png.Image.height = png_uint_32(bitmap.Height());
  png.Image.format = PNG_FORMAT_BGR;
  const png_int_32 stride = -png_int_32(bitmap.Stride());
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png.Image, nullptr, &size, 0, bitmap.Bits(), stride, nullptr))
    throw Refused(png.Image);
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png.Image, bytes.data(), &size, 0, bitmap.Bits(), stride, nullptr))
    throw Refused(png.Image);
  bytes.resize(size);
  return bytes;
}
