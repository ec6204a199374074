#include "tools/k360/png_file.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "img360/fit_size.h"
#include "platform/core/bitmap_image.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "platform/core/scope_guard.h"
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

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// The bytes a PNG's image data inflates to by its header: a filter byte and
// the packed samples of every row, of every pass when it is interlaced.
std::int64_t InflatedImageBytes(std::int64_t width, std::int64_t height, int bitDepth, int colourType,
                                bool interlaced) {
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const auto rows = [&](std::int64_t passWidth, std::int64_t passHeight) {
    return passWidth > 0 && passHeight > 0 ? passHeight * (1 + (passWidth * channels * bitDepth + 7) / 8) : 0;
  };
  if (!interlaced) return rows(width, height);
  // Adam7: each pass's first column and row, and its steps.
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::int64_t bytes = 0;
  for (const auto& pass : kPasses)
    bytes += rows((width - pass[0] + pass[2] - 1) / pass[2], (height - pass[1] + pass[3] - 1) / pass[3]);
  return bytes;
}

// libpng takes a buffer of a chunk's declared length before it reads the
// chunk, image data aside: a few bytes may declare gigabytes. Such a chunk
// is refused before libpng sees it.
void CheckChunkLengths(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 8; at + 12 <= size;) {
    const std::size_t length = BigEndian32(data + at);
    if (length > size - at - 12) {
      if (std::memcmp(data + at + 4, "IDAT", 4) == 0) return;  // cut short: libpng says so
      throw EInvalidGraphic("not a readable PNG image: a chunk declares " + std::to_string(length) +
                            " bytes, more than the file holds");
    }
    at += 12 + length;
  }
}

// libpng inflates every byte of the image data, also what follows the last
// row, before it says there was too much: a few megabytes may inflate to
// gigabytes behind an image of a few pixels. The image data is inflated
// here first, into a small buffer and no further than the header lets it
// go (with room for the odd encoder's few bytes too many, which libpng only
// warns of), and refused when it goes on. Anything else wrong is left for
// libpng to say.
void CheckInflatedImageData(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSignatureBytes = 8;
  if (size < kSignatureBytes + 8 + 13 || std::memcmp(data + kSignatureBytes + 4, "IHDR", 4) != 0) return;
  const std::uint8_t* header = data + kSignatureBytes + 8;
  const std::int64_t width = BigEndian32(header), height = BigEndian32(header + 4);
  const std::int64_t declared = InflatedImageBytes(width, height, header[8], header[9], header[12] != 0);
  const std::int64_t most = declared + declared / 8 + 64 * 1024;
  z_stream zlib{};
  if (inflateInit(&zlib) != Z_OK) return;
  auto end = OnScopeExit([&] { inflateEnd(&zlib); });
  std::vector<std::uint8_t> scratch(64 * 1024);
  std::int64_t inflated = 0;
  for (std::size_t at = kSignatureBytes; at + 12 <= size;) {
    const std::size_t length = BigEndian32(data + at);
    if (length > size - at - 12) return;
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
      zlib.next_in = const_cast<std::uint8_t*>(data + at + 8);
      zlib.avail_in = uInt(length);
      while (zlib.avail_in > 0) {
        zlib.next_out = scratch.data();
        zlib.avail_out = uInt(scratch.size());
        const int result = inflate(&zlib, Z_NO_FLUSH);
        inflated += std::int64_t(scratch.size() - zlib.avail_out);
        if (inflated > most)
          throw EInvalidGraphic("not a readable PNG image: its image data inflates to more than its " +
                                std::to_string(width) + "x" + std::to_string(height) + " pixels hold");
        if (result != Z_OK) return;
      }
    }
    at += 12 + length;
  }
}

// libpng (1.6.39, as Debian 12 ships it) garbles about half the pixels of an
// interlaced image when it reduces 16-bit samples to 8 bits (it merges each
// pass into a row that holds the previous row's pass, not the image's),
// while its 16-bit output is right. So those images are read at 16 bits,
// linear as libpng gives them, and brought to 8 bits here.
bool IsInterlacedSixteenBit(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBitDepthAt = 8 + 8 + 8;  // signature, IHDR's length and type, width and height
  constexpr std::size_t kInterlaceAt = kBitDepthAt + 4;
  return size > kInterlaceAt && std::memcmp(data + 12, "IHDR", 4) == 0 && data[kBitDepthAt] == 16 &&
         data[kInterlaceAt] != 0;
}

// The 8-bit value of each 16-bit linear one, encoded back as libpng's 8-bit
// output is: its sRGB is the 2.2 power (so the 8-bit results are those of
// its 8-bit reduction, within one level).
const std::array<std::uint8_t, 65536>& EightBitOfLinear() {
  static const std::array<std::uint8_t, 65536> table = [] {
    constexpr double kEncoding = 1 / 2.2;
    std::array<std::uint8_t, 65536> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = std::uint8_t(std::lround(std::pow(double(i) / 65535, kEncoding) * 255));
    return values;
  }();
  return table;
}

// Linear output with alpha comes premultiplied, and libpng leaves the
// background to the caller there: it is laid under each pixel here, in
// linear light (libpng's own 8-bit composition comes within a few levels).
void FinishSixteenBitRead(png_image& image, const png_color& background, TBitmap& bitmap) {
  image.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_LINEAR;
  const std::size_t rowSamples = std::size_t(image.width) * 4;
  const std::size_t count = rowSamples * image.height;
  if (std::int64_t(count * sizeof(png_uint_16)) > kInputLimits.DecodeBytes)
    throw EOutOfMemory("PNG: an interlaced 16-bit image of " + std::to_string(image.width) + "x" +
                       std::to_string(image.height) + " pixels is too large");
  // Not cleared first, as the bitmap: a file that ends early costs little.
  const auto samples = std::make_unique_for_overwrite<png_uint_16[]>(count);
  if (!png_image_finish_read(&image, nullptr, samples.get(), png_int_32(rowSamples), nullptr)) throw Refused(image);
  const auto linear = [](std::uint8_t level) { return std::pow(double(level) / 255, 2.2) * 65535; };
  const double under[3] = {linear(background.blue), linear(background.green), linear(background.red)};
  const std::array<std::uint8_t, 65536>& eightBit = EightBitOfLinear();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const png_uint_16* from = samples.get() + std::size_t(y) * rowSamples;
    std::uint8_t* to = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, from += 4, to += 3) {
      const double uncovered = double(65535 - from[3]) / 65535;
      for (int c = 0; c < 3; ++c) to[c] = eightBit[std::size_t(std::lround(from[c] + under[c] * uncovered))];
    }
  }
}

}  // namespace

bool IsPNG(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

void DecodePNG(const std::uint8_t* data, std::size_t size, TBitmap& target) {
  TPNGImage png;
  if (IsPNG(data, size)) CheckChunkLengths(data, size);
  if (!png_image_begin_read_from_memory(&png.Image, data, size)) throw Refused(png.Image);
  png.Image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  png.Image.format = PNG_FORMAT_BGR;  // a 24-bit DIB's byte order
  const std::int64_t width = png.Image.width, height = png.Image.height;
  CheckFrameImageSize("PNG", width, height);
  CheckInflatedImageData(data, size);
  // Rows not cleared first: the memory is taken as libpng writes the rows, so
  // a file that declares a large image and ends early costs little.
  TBitmap bitmap;
  bitmap.NewImageForWriting(int(width), int(height), TPixelFormat::pf24bit, {});
  const png_color background = {RedOf(kViewerBackdrop), GreenOf(kViewerBackdrop), BlueOf(kViewerBackdrop)};
  if (IsInterlacedSixteenBit(data, size)) {
    FinishSixteenBitRead(png.Image, background, bitmap);
  } else {
    // A negative stride: the bottom row first, as the DIB holds them.
    if (!png_image_finish_read(&png.Image, &background, bitmap.Bits(), -png_int_32(bitmap.Stride()), nullptr))
      throw Refused(png.Image);
  }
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
