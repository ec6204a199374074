// BMP file images: the byte layout TBitmap streams in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/bitmap_image.h"
#include "platform/core/streams.h"

// Reads one BMP file image from the stream's position and leaves the stream
// right after it. nullptr when the stream has nothing left. Anything the
// headers do not describe consistently raises EInvalidGraphic, with the stream
// back where it was. A reusable image of the same size and layout, which the
// caller alone holds, may be filled and returned instead of a new one (when
// the stream is a memory stream, so the read cannot fail halfway).
std::shared_ptr<TBitmapImage> ReadBMP(TStream& stream, std::shared_ptr<TBitmapImage> reusable = nullptr);

// The layout of a BMP file image whose rows can be used where they lie
// (bottom-up, in a layout a bitmap holds as it is): enough to show its pixels
// without reading the headers again (TBitmap::LoadInPlace).
struct TBMPLayout : TImageShape {
  std::int64_t PixelOffset = 0;  // from the image's first byte
};

// The layout of the BMP file image at the stream's position, read from its
// headers, which are checked as ReadBMP checks them (EInvalidGraphic). nullopt
// when the stream has nothing left or the rows cannot be used as they lie
// (top-down, or bit fields other than the standard ones). The stream's
// position stays where it was.
std::optional<TBMPLayout> ReadBMPLayout(TStream& stream);

// The shape the headers of the BMP file image at the stream's position
// declare (the format its pixels are held in), checked as ReadBMP checks
// them (EInvalidGraphic), without reading a pixel: what reading them would
// cost is known before. nullopt when the stream has nothing left. The
// stream's position stays where it was.
std::optional<TImageShape> ReadBMPShape(TStream& stream);

// The file header, 40-byte info header and palette (of an indexed format)
// that begin the BMP file image of such an image; its rows follow them.
std::vector<std::uint8_t> BMPHeaders(int width, int height, int stride, TPixelFormat format,
                                     const std::vector<TRGBQuad>& palette);

// Writes the image as a BMP file image at the stream's position: file header,
// 40-byte info header, the palette of an indexed image, bottom-up rows.
void WriteBMP(const TBitmapImage& image, TStream& stream);
