// BMP file images: the byte layout TBitmap streams in and out.
#pragma once

#include <memory>

#include "bitmap_image.h"
#include "streams.h"

// Reads one BMP file image from the stream's position and leaves the stream
// right after it. nullptr when the stream has nothing left. Anything the
// headers do not describe consistently raises EInvalidGraphic, with the stream
// back where it was.
std::shared_ptr<TBitmapImage> ReadBMP(TStream& stream);

// Writes the image as a BMP file image at the stream's position: file header,
// 40-byte info header, the palette of an indexed image, bottom-up rows.
void WriteBMP(const TBitmapImage& image, TStream& stream);
