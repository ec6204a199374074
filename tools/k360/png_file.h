// PNG images in and out through libpng's simplified interface, which keeps
// its error jumps inside the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/bitmap.h"

// Decodes a PNG datastream into a 24-bit bitmap. Every kind of PNG is taken:
// grey and palette images are expanded to colour, 16-bit samples reduced to
// 8 bits (samples without gamma information are taken as sRGB, as images
// are written), and transparency is flattened onto the viewer's backdrop
// (kViewerBackdrop), so that a cut-out object looks the same inside the
// viewer as around it. An image whose pixels would pass the JPEG decoder's
// limit on one image raises EOutOfMemory before it is decoded; anything libpng refuses raises
// EInvalidGraphic with its message.
void DecodePNG(const std::uint8_t* data, std::size_t size, TBitmap& target);

// The bitmap as an 8-bit RGB PNG datastream.
std::vector<std::uint8_t> EncodePNG(const TBitmap& bitmap);

// Whether the bytes start with the PNG signature.
bool IsPNG(const std::uint8_t* data, std::size_t size);
