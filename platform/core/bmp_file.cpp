#include "platform/core/bmp_file.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/scope_guard.h"

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kInfoHeaderSize = 40;
constexpr std::int64_t kCoreHeaderSize = 12;

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

[[noreturn]] void Refuse(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

TPixelFormat FormatOfBits(int bits) {
  switch (bits) {
    case 1:
      return TPixelFormat::pf1bit;
    case 4:
      return TPixelFormat::pf4bit;
    case 8:
      return TPixelFormat::pf8bit;
    case 16:
      return TPixelFormat::pf16bit;
    case 24:
      return TPixelFormat::pf24bit;
    default:
      return TPixelFormat::pf32bit;
  }
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  std::uint64_t Max = 0;

  explicit TChannel(std::uint32_t mask) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  // Masks must be runs of adjacent bits, or nothing.
  bool Valid() const { return (Max & (Max + 1)) == 0; }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (!Max) return 0;
    std::uint64_t v = (pixel & Mask) >> Shift;
    return std::uint8_t((v * 255 + Max / 2) / Max);
  }
};

// Turns rows of bit-field pixels into 24-bit (from 16) or 32-bit rows.
void ConvertBitFields(const std::uint8_t* raw, std::int64_t rawStride, int bits, const std::uint32_t masks[3],
                      TBitmapImage& image, bool topDown) {
  TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  int outBytes = image.Format == TPixelFormat::pf24bit ? 3 : 4;
  for (int y = 0; y < image.Height; ++y) {
    const std::uint8_t* in = raw + rawStride * (topDown ? y : image.Height - 1 - y);
    std::uint8_t* out = image.Row(y);
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t pixel = bits == 16 ? ReadU16LE(in + 2 * x) : ReadU32LE(in + 4 * x);
      std::uint8_t* p = out + outBytes * x;
      p[0] = blue.Of(pixel);
      p[1] = green.Of(pixel);
      p[2] = red.Of(pixel);
    }
  }
}

// What the headers of one BMP file image say, checked against the bytes left.
struct THeaders {
  std::int64_t FileSize = 0;
  std::int64_t PixelOffset = 0;
  int Width = 0;
  int Height = 0;
  int Bits = 0;
  bool TopDown = false;
  std::uint32_t Masks[3] = {0, 0, 0};
  std::vector<TRGBQuad> Palette;
  std::int64_t Stride = 0;
  std::int64_t PixelBytes = 0;
  // A standard layout keeps its rows as they are; other masks become 24 or 32 bits.
  bool Standard = true;
  TPixelFormat Format = TPixelFormat::pf32bit;
};

// Reads the headers from the stream's position, with `left` bytes from there
// on; the stream is left somewhere inside the headers.
THeaders ReadHeaders(TStream& stream, std::int64_t left) {
  THeaders h;
  std::uint8_t file[kFileHeaderSize];
  if (left < kFileHeaderSize) Refuse("the file header is cut short");
  stream.ReadBuffer(file, kFileHeaderSize);
  if (file[0] != 'B' || file[1] != 'M') Refuse("it does not start with \"BM\"");
  h.FileSize = ReadU32LE(file + 2);
  const std::int64_t pixelOffset = h.PixelOffset = ReadU32LE(file + 10);

  // The info header: the 12-byte core header of OS/2 bitmaps, or the 40-byte
  // one and its larger versions (52, 56, 108, 124 bytes).
  std::uint8_t info[124] = {};
  if (left < kFileHeaderSize + 4) Refuse("the info header is cut short");
  stream.ReadBuffer(info, 4);
  std::int64_t infoSize = ReadU32LE(info);
  bool core = infoSize == kCoreHeaderSize;
  if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
    Refuse("unsupported info header size " + std::to_string(infoSize));
  if (left < kFileHeaderSize + infoSize) Refuse("the info header is cut short");
  stream.ReadBuffer(info + 4, infoSize - 4);

  std::int32_t width = core ? ReadU16LE(info + 4) : ReadI32LE(info + 4);
  std::int32_t signedHeight = core ? ReadU16LE(info + 6) : ReadI32LE(info + 8);
  int planes = core ? ReadU16LE(info + 8) : ReadU16LE(info + 12);
  int bits = core ? ReadU16LE(info + 10) : ReadU16LE(info + 14);
  std::uint32_t compression = core ? BI_RGB : ReadU32LE(info + 16);
  std::uint32_t coloursUsed = core ? 0 : ReadU32LE(info + 32);
  int entrySize = core ? 3 : 4;  // core colour tables hold blue-green-red triples
  if (width < 0) Refuse("negative width");
  if (signedHeight == INT32_MIN) Refuse("invalid height");
  bool topDown = signedHeight < 0;
  int height = topDown ? -signedHeight : signedHeight;
  if (planes != 1) Refuse("the plane count is " + std::to_string(planes) + ", not 1");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Refuse("unsupported bit count " + std::to_string(bits));

  // Bit-field masks: inside the larger headers, else right after the 40 bytes.
  std::uint32_t masks[3] = {0, 0, 0};
  std::int64_t headersEnd = kFileHeaderSize + infoSize;
  bool bitFields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
  if (compression == BI_RLE8 || compression == BI_RLE4) Refuse("run-length compression is not supported");
  if (compression != BI_RGB && !bitFields) Refuse("unknown compression " + std::to_string(compression));
  if (bitFields) {
    if (bits != 16 && bits != 32) Refuse("bit-field masks with " + std::to_string(bits) + " bits");
    if (infoSize == kInfoHeaderSize) {
      std::int64_t maskBytes = compression == BI_ALPHABITFIELDS ? 16 : 12;
      if (left < headersEnd + maskBytes) Refuse("the bit-field masks are cut short");
      stream.ReadBuffer(info + 40, maskBytes);
      headersEnd += maskBytes;
    }
    for (int i = 0; i < 3; ++i) masks[i] = ReadU32LE(info + 40 + 4 * i);
    std::uint32_t seen = 0;
    for (std::uint32_t mask : masks) {
      if (!TChannel(mask).Valid() || (seen & mask) || (bits == 16 && mask > 0xFFFF)) Refuse("invalid bit-field masks");
      seen |= mask;
    }
  }

  std::vector<TRGBQuad> palette;
  if (bits <= 8) {
    std::int64_t entries = coloursUsed ? coloursUsed : std::int64_t(1) << bits;
    if (entries > (std::int64_t(1) << bits)) Refuse("more colours than " + std::to_string(bits) + " bits can index");
    if (left < headersEnd + entrySize * entries) Refuse("the colour table is cut short");
    std::uint8_t table[256 * 4];
    stream.ReadBuffer(table, entrySize * entries);
    for (std::int64_t i = 0; i < entries; ++i) {
      const std::uint8_t* entry = table + entrySize * i;
      palette.push_back({entry[0], entry[1], entry[2], 0});
    }
    headersEnd += entrySize * entries;
  }
  if (pixelOffset < headersEnd) Refuse("the pixel data offset lies inside the headers");

  // An image without pixels is the empty 0 x 0 bitmap whatever its other side
  // claims: a zero width with two billion rows would cost every reader of the
  // bitmap two billion empty rows.
  if (width == 0 || height == 0) width = height = 0;
  std::int64_t stride = DIBStride(width, bits);
  if (height > 0 && stride > INT64_MAX / height) Refuse("the image size overflows");
  std::int64_t pixelBytes = stride * height;
  if (pixelOffset > left || pixelBytes > left - pixelOffset) Refuse("the data is shorter than its headers describe");
  if (stride > INT_MAX || pixelBytes > kMaxPixelBytes) Refuse("the image is too large");

  h.Standard = !bitFields || (bits == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) ||
               (bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
  h.Format = h.Standard ? FormatOfBits(bits) : bits == 16 ? TPixelFormat::pf24bit : TPixelFormat::pf32bit;
  h.Width = width;
  h.Height = height;
  h.Bits = bits;
  h.TopDown = topDown;
  std::copy(masks, masks + 3, h.Masks);
  h.Palette = std::move(palette);
  h.Stride = stride;
  h.PixelBytes = pixelBytes;
  return h;
}

std::shared_ptr<TBitmapImage> ReadFrom(TStream& stream, std::int64_t start, std::int64_t left,
                                       std::shared_ptr<TBitmapImage> reusable) {
  THeaders h = ReadHeaders(stream, left);
  const int width = h.Width;
  const int height = h.Height;
  const std::int64_t stride = h.Stride;
  const std::int64_t pixelBytes = h.PixelBytes;
  const bool standard = h.Standard;
  const TPixelFormat format = h.Format;
  // The standard layouts read every byte of the pixel block from the file, so
  // it need not be cleared first (this runs for every frame the viewer shows).
  // Pixels read whole from memory into an image of the same size and layout
  // write it over: that read cannot stop halfway, so a failure still leaves
  // the image as it was.
  std::shared_ptr<TBitmapImage> image;
  if (reusable && standard && reusable->Width == width && reusable->Height == height && reusable->Format == format &&
      dynamic_cast<TMemoryStream*>(&stream)) {
    image = std::move(reusable);
    image->Palette = std::move(h.Palette);
  } else {
    image = NewBitmapImage(width, height, format, std::move(h.Palette), /*cleared=*/!standard);
  }

  stream.Seek(start + h.PixelOffset, TSeekOrigin::soBeginning);
  if (standard) {
    stream.ReadBuffer(image->Bits.data(), pixelBytes);
    if (h.TopDown)
      for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image->Row(y), image->Row(y) + stride, image->Row(height - 1 - y));
  } else {
    auto raw = AllocateOrFail([&] { return std::vector<std::uint8_t>(std::size_t(pixelBytes)); });
    stream.ReadBuffer(raw.data(), pixelBytes);
    ConvertBitFields(raw.data(), stride, h.Bits, h.Masks, *image, h.TopDown);
  }

  // A file size beyond the pixels covers trailing data of the file (such as a
  // colour profile); it is skipped when it is there.
  std::int64_t end = h.PixelOffset + pixelBytes;
  if (h.FileSize > end && h.FileSize <= left) end = h.FileSize;
  stream.Seek(start + end, TSeekOrigin::soBeginning);
  return image;
}

}  // namespace

std::shared_ptr<TBitmapImage> ReadBMP(TStream& stream, std::shared_ptr<TBitmapImage> reusable) {
  std::int64_t start = stream.Position();
  std::int64_t left = stream.Size() - start;
  if (left <= 0) return nullptr;
  auto rewind = OnScopeFailure([&] { stream.Seek(start, TSeekOrigin::soBeginning); });
  return ReadFrom(stream, start, left, std::move(reusable));
}

std::optional<TBMPLayout> ReadBMPLayout(TStream& stream) {
  const std::int64_t start = stream.Position();
  const std::int64_t left = stream.Size() - start;
  if (left <= 0) return std::nullopt;
  auto rewind = OnScopeExit([&] { stream.Seek(start, TSeekOrigin::soBeginning); });
  THeaders h = ReadHeaders(stream, left);
  if (!h.Standard || h.TopDown) return std::nullopt;
  TBMPLayout layout;
  layout.Width = h.Width;
  layout.Height = h.Height;
  layout.Format = h.Format;
  layout.Palette = std::move(h.Palette);
  layout.Stride = int(h.Stride);
  layout.PixelOffset = h.PixelOffset;
  return layout;
}

std::optional<TImageShape> ReadBMPShape(TStream& stream) {
  const std::int64_t start = stream.Position();
  const std::int64_t left = stream.Size() - start;
  if (left <= 0) return std::nullopt;
  auto rewind = OnScopeExit([&] { stream.Seek(start, TSeekOrigin::soBeginning); });
  THeaders h = ReadHeaders(stream, left);
  TImageShape shape;
  shape.Width = h.Width;
  shape.Height = h.Height;
  shape.Format = h.Format;
  shape.Palette = std::move(h.Palette);
  shape.Stride = int(DIBStride(h.Width, BitsPerPixel(h.Format)));
  return shape;
}

std::vector<std::uint8_t> BMPHeaders(int width, int height, int stride, TPixelFormat format,
                                     const std::vector<TRGBQuad>& palette) {
  int bits = BitsPerPixel(format);
  std::int64_t entries = IsIndexed(format) ? std::int64_t(palette.size()) : 0;
  std::int64_t pixelBytes = std::int64_t(stride) * height;
  std::int64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * entries;
  std::vector<std::uint8_t> headers;
  headers.reserve(std::size_t(pixelOffset));
  headers.push_back('B');
  headers.push_back('M');
  AppendU32LE(headers, std::uint32_t(pixelOffset + pixelBytes));
  AppendU32LE(headers, 0);
  AppendU32LE(headers, std::uint32_t(pixelOffset));
  AppendU32LE(headers, kInfoHeaderSize);
  AppendU32LE(headers, std::uint32_t(width));
  AppendU32LE(headers, std::uint32_t(height));
  AppendU16LE(headers, 1);
  AppendU16LE(headers, std::uint16_t(bits));
  AppendU32LE(headers, BI_RGB);
  AppendU32LE(headers, std::uint32_t(pixelBytes));
  AppendU32LE(headers, 0);  // no resolution
  AppendU32LE(headers, 0);
  AppendU32LE(headers, entries < (std::int64_t(1) << std::min(bits, 24)) ? std::uint32_t(entries) : 0);
  AppendU32LE(headers, 0);
  for (std::int64_t i = 0; i < entries; ++i) {
    const TRGBQuad& c = palette[std::size_t(i)];
    headers.insert(headers.end(), {c.Blue, c.Green, c.Red, 0});
  }
  return headers;
}

void WriteBMP(const TBitmapImage& image, TStream& stream) {
  int bits = BitsPerPixel(image.Format);
  std::vector<std::uint8_t> headers = BMPHeaders(image.Width, image.Height, image.Stride, image.Format, image.Palette);
  std::int64_t pixelBytes = std::int64_t(image.Stride) * image.Height;

  // A memory stream takes the whole image into one block, sized once.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream))
    memory->SetCapacity(std::max(memory->Capacity(), memory->Position() + std::int64_t(headers.size()) + pixelBytes));
  stream.WriteBuffer(headers.data(), std::int64_t(headers.size()));

  // Padding is written as zeros whatever a writer left there.
  bool clean = true;
  for (int y = 0; y < image.Height && clean; ++y)
    clean = RowPaddingIsClear(image.Row(y), image.Width, bits, image.Stride);
  if (clean) {
    stream.WriteBuffer(image.Bits.data(), pixelBytes);
    return;
  }
  std::vector<std::uint8_t> row(std::size_t(image.Stride));
  for (int y = image.Height - 1; y >= 0; --y) {
    std::memcpy(row.data(), image.Row(y), row.size());
    ClearRowPadding(row.data(), image.Width, bits, image.Stride);
    stream.WriteBuffer(row.data(), image.Stride);
  }
}
