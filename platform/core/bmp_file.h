// BMP file images: the byte layout TBitmap streams in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap_image.h"
#include "streams.h"

// Reads one BMP file image from the stream's position and leaves the stream
// right after it. nullptr when the stream has nothing left. Anything the
// headers do not describe consistently raises EInvalidGraphic, with the stream
// back where it was. A reusable image of the same size and layout, which the
// caller alone holds, may be filled and returned instead of a new one (when
// the stream is a memory stream, so the read cannot fail halfway).
std::shared_ptr<TBitmapImage> ReadBMP(TStream& stream, std::shared_ptr<TBitmapImage> reusable = nullptr);

// The file header, 40-byte info header and palette (of an indexed format)
// that begin the BMP file image of such an image; its rows follow them.
std::vector<std::uint8_t> BMPHeaders(int width, int height, int stride, TPixelFormat format,
                                     const std::vector<TRGBQuad>& palette);

// Writes the image as a BMP file image at the stream's position: file header,
// 40-byte info header, the palette of an indexed image, bottom-up rows.
void WriteBMP(const TBitmapImage& image, TStream& stream);
