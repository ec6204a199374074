// The canvas: drawing onto a bitmap.
#pragma once

#include "platform/core/bitmap.h"
#include "platform/core/object.h"

class TCanvas : public TObject {
 public:
  explicit TCanvas(TBitmap& target) : FTarget(target) {}

  // Draws the graphic with its top-left corner at x, y, clipped to the target,
  // converting to the target's pixel format (the nearest palette entry for
  // indexed targets). Only bitmaps can be drawn; other graphics raise
  // EInvalidGraphic. Each drawing call, clipped away or not, fires the
  // target's OnChange.
  void Draw(int x, int y, const TGraphic& graphic);
  void FillRect(const TRect& rect, TColor color);
  TColor Pixel(int x, int y) const { return FTarget.Pixel(x, y); }
  void SetPixel(int x, int y, TColor color);

 private:
  TBitmap& FTarget;
};
