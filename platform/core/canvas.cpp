#include <algorithm>
#include <cstring>

#include "platform/core/bitmap_image.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/core/pixels.h"

namespace {

// The part of a w x h block placed at x, y that lies on a target of
// targetWidth x targetHeight: the first source pixel, the first target pixel
// and the size. Empty when nothing of it lies on the target.
struct TClip {
  int SourceX = 0, SourceY = 0, TargetX = 0, TargetY = 0, Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

TClip Clip(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, int targetWidth, int targetHeight) {
  std::int64_t sx = std::max<std::int64_t>(0, -x), sy = std::max<std::int64_t>(0, -y);
  std::int64_t tx = std::max<std::int64_t>(0, x), ty = std::max<std::int64_t>(0, y);
  std::int64_t cw = std::min(w - sx, targetWidth - tx), ch = std::min(h - sy, targetHeight - ty);
  if (cw <= 0 || ch <= 0) return {};
  return {int(sx), int(sy), int(tx), int(ty), int(cw), int(ch)};
}

}  // namespace

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  const auto* source = dynamic_cast<const TBitmap*>(&graphic);
  if (!source) throw EInvalidGraphic("Cannot draw this graphic on a bitmap");
  // Drawn onto itself, the bitmap reads its image as it was before drawing.
  TBitmap before;
  if (source == &FTarget) {
    before.Assign(*source);
    source = &before;
  }
  TClip clip = Clip(x, y, source->Width(), source->Height(), FTarget.Width(), FTarget.Height());
  if (!clip.Empty()) {
    TPixelFormat from = source->PixelFormat(), to = FTarget.PixelFormat();
    const std::vector<TRGBQuad>& palette = source->Palette();
    bool sameIndices = IsIndexed(from) && IsIndexed(to) && palette == FTarget.Palette();
    // Whole bytes of pixels copy as they are when they mean the same colours.
    int bytes = from == to && (sameIndices || !IsIndexed(from)) ? BitsPerPixel(from) / 8 : 0;
    TColorMatcher matcher(FTarget.Palette());
    std::vector<TRGBQuad> colours(std::size_t(clip.Width));
    for (int j = 0; j < clip.Height; ++j) {
      const std::uint8_t* in = source->ScanLine(clip.SourceY + j);
      std::uint8_t* out = FTarget.ScanLine(clip.TargetY + j);
      if (bytes > 0) {
        std::memcpy(out + std::size_t(clip.TargetX) * bytes, in + std::size_t(clip.SourceX) * bytes,
                    std::size_t(clip.Width) * bytes);
      } else if (sameIndices) {
        for (int i = 0; i < clip.Width; ++i) SetIndexAt(to, out, clip.TargetX + i, IndexAt(from, in, clip.SourceX + i));
      } else if (from == TPixelFormat::pf24bit && to == TPixelFormat::pf32bit) {
        // The common case of a decoded frame drawn onto a screen bitmap.
        const std::uint8_t* p = in + 3 * std::size_t(clip.SourceX);
        std::uint8_t* q = out + 4 * std::size_t(clip.TargetX);
        for (int i = 0; i < clip.Width; ++i, p += 3, q += 4) {
          q[0] = p[0];
          q[1] = p[1];
          q[2] = p[2];
          q[3] = 0;
        }
      } else {
        DecodePixels(from, palette, in, clip.SourceX, clip.Width, colours.data());
        EncodePixels(to, &matcher, out, clip.TargetX, clip.Width, colours.data());
      }
    }
  }
  FTarget.NotifyChanged();
}

void TCanvas::FillRect(const TRect& rect, TColor color) {
  TClip clip = Clip(rect.Left, rect.Top, std::int64_t(rect.Right) - rect.Left, std::int64_t(rect.Bottom) - rect.Top,
                    FTarget.Width(), FTarget.Height());
  if (!clip.Empty()) {
    TColorMatcher matcher(FTarget.Palette());
    std::vector<TRGBQuad> colours(std::size_t(clip.Width), QuadOfColor(color));
    for (int j = 0; j < clip.Height; ++j)
      EncodePixels(FTarget.PixelFormat(), &matcher, FTarget.ScanLine(clip.TargetY + j), clip.TargetX, clip.Width,
                   colours.data());
  }
  FTarget.NotifyChanged();
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (x >= 0 && y >= 0 && x < FTarget.Width() && y < FTarget.Height()) {
    TRGBQuad colour = QuadOfColor(color);
    if (IsIndexed(FTarget.PixelFormat()))
      SetIndexAt(FTarget.PixelFormat(), FTarget.ScanLine(y), x, NearestIndex(FTarget.Palette(), colour));
    else
      EncodePixels(FTarget.PixelFormat(), nullptr, FTarget.ScanLine(y), x, 1, &colour);
  }
  FTarget.NotifyChanged();
}
