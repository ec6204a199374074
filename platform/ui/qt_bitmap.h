// Bitmaps of the class library as Qt images, for painting.
#pragma once

#include <QImage>

class QPainter;

#include "platform/core/bitmap.h"

// A part of a bitmap (clipped to it) as a top-down 32-bit image
// (QImage::Format_RGB32), whatever the bitmap's pixel format. The second form
// writes into `target`, reusing its pixels when it has the size already and
// shares them with no other image: a painter repainting every frame then
// allocates nothing.
QImage BitmapToQImage(const TBitmap& bitmap, const TRect& part);
void BitmapToQImage(const TBitmap& bitmap, const TRect& part, QImage& target);

// Draws a part of a bitmap (bitmap coordinates) placed with the bitmap's
// top-left corner at x, y of the painter, writing the pixels straight into the image the painter paints on, when it
// can: a 32-bit image and a translation at most. Returns false, having drawn
// nothing, when it cannot.
bool DrawBitmapDirect(QPainter& painter, const TBitmap& bitmap, const TRect& part, int x, int y);

inline QImage BitmapToQImage(const TBitmap& bitmap) {
  return BitmapToQImage(bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}
