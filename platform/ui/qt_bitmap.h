// Bitmaps of the class library as Qt images, for painting.
#pragma once

#include <QImage>

#include "bitmap.h"

// A part of a bitmap (clipped to it) as a top-down 32-bit image
// (QImage::Format_RGB32), whatever the bitmap's pixel format.
QImage BitmapToQImage(const TBitmap& bitmap, const TRect& part);
inline QImage BitmapToQImage(const TBitmap& bitmap) {
  return BitmapToQImage(bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}
