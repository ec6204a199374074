#include "img360/upright_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the upright picture's pixel (x, y), counted from its top-left
// corner, is in the stored one: Start + x * Across + y * Down, in bytes.
struct TWalk {
  std::ptrdiff_t Start = 0;
  std::ptrdiff_t Across = 0;
  std::ptrdiff_t Down = 0;
};

TWalk StoredWalk(TFrameSize size, std::ptrdiff_t stride, int bytesPerPixel, TOrientation orientation) {
  const std::ptrdiff_t pixel = bytesPerPixel;
  // The stored pixel (x, y) from the top-left corner, in a bottom-up DIB.
  auto at = [&](int x, int y) { return std::ptrdiff_t(size.Height - 1 - y) * stride + std::ptrdiff_t(x) * pixel; };
  const int right = size.Width - 1, bottom = size.Height - 1;
  switch (orientation) {
    case TOrientation::Upright:
      return {at(0, 0), pixel, -stride};
    case TOrientation::Mirrored:
      return {at(right, 0), -pixel, -stride};
    case TOrientation::Rotated180:
      return {at(right, bottom), -pixel, stride};
    case TOrientation::Flipped:
      return {at(0, bottom), pixel, stride};
    case TOrientation::Transposed:
      return {at(0, 0), -stride, pixel};
    case TOrientation::Rotated90:
      return {at(0, bottom), stride, pixel};
    case TOrientation::Transversed:
      return {at(right, bottom), stride, -pixel};
    case TOrientation::Rotated270:
      return {at(right, 0), -stride, -pixel};
  }
  return {at(0, 0), pixel, -stride};
}

template <int BytesPerPixel>
void Turn(const std::uint8_t* stored, const TWalk& walk, TFrameSize size, std::uint8_t* upright,
          std::ptrdiff_t uprightStride) {
  const int width = size.Width, height = size.Height;
  // In tiles, so that the quarter turns, which read the stored picture down
  // its columns, reuse each cache line they fetch.
  constexpr int kTile = 64;
  for (int top = 0; top < height; top += kTile) {
    const int bottom = std::min(height, top + kTile);
    for (int left = 0; left < width; left += kTile) {
      const int right = std::min(width, left + kTile);
      for (int y = top; y < bottom; ++y) {
        std::uint8_t* out =
            upright + std::ptrdiff_t(height - 1 - y) * uprightStride + std::ptrdiff_t(left) * BytesPerPixel;
        const std::uint8_t* in =
            stored + walk.Start + std::ptrdiff_t(left) * walk.Across + std::ptrdiff_t(y) * walk.Down;
        for (int x = left; x < right; ++x, out += BytesPerPixel, in += walk.Across) std::memcpy(out, in, BytesPerPixel);
      }
    }
  }
}

}  // namespace

TFrameSize UprightSize(TFrameSize stored, TOrientation orientation) {
  return SwapsSides(orientation) ? TFrameSize{stored.Height, stored.Width} : stored;
}

void TurnUpright(const TDIBRows& stored, TOrientation orientation, int bytesPerPixel, std::uint8_t* upright,
                 std::ptrdiff_t uprightStride) {
  const TWalk walk = StoredWalk(stored.Size, stored.Stride, bytesPerPixel, orientation);
  const TFrameSize size = UprightSize(stored.Size, orientation);
  if (bytesPerPixel == 1)
    Turn<1>(stored.Bits, walk, size, upright, uprightStride);
  else
    Turn<3>(stored.Bits, walk, size, upright, uprightStride);
  const std::size_t used = std::size_t(size.Width) * std::size_t(bytesPerPixel);
  const std::size_t padding = std::size_t(uprightStride) - used;
  if (padding)
    for (int y = 0; y < size.Height; ++y) std::memset(upright + y * uprightStride + used, 0, padding);
}

TRegion StoredRegion(TRegion upright, TFrameSize stored, TOrientation orientation) {
  const TRegion& r = upright;
  // The stored picture's left edge counted from its right, and its top from its bottom.
  const int fromRight = stored.Width - r.Left - r.Width, fromBottom = stored.Height - r.Top - r.Height;
  switch (orientation) {
    case TOrientation::Upright:
      return r;
    case TOrientation::Mirrored:
      return {fromRight, r.Top, r.Width, r.Height};
    case TOrientation::Rotated180:
      return {fromRight, fromBottom, r.Width, r.Height};
    case TOrientation::Flipped:
      return {r.Left, fromBottom, r.Width, r.Height};
    case TOrientation::Transposed:
      return {r.Top, r.Left, r.Height, r.Width};
    case TOrientation::Rotated90:
      return {r.Top, stored.Height - r.Left - r.Width, r.Height, r.Width};
    case TOrientation::Transversed:
      return {stored.Width - r.Top - r.Height, stored.Height - r.Left - r.Width, r.Height, r.Width};
    case TOrientation::Rotated270:
      return {stored.Width - r.Top - r.Height, r.Left, r.Height, r.Width};
  }
  return r;
}

TRegion UprightRegion(TRegion region, TFrameSize stored, TOrientation orientation) {
  // The upright picture is stored turned the other way: only the quarter
  // turns differ from their inverse.
  const TOrientation back = orientation == TOrientation::Rotated90    ? TOrientation::Rotated270
                            : orientation == TOrientation::Rotated270 ? TOrientation::Rotated90
                                                                      : orientation;
  return StoredRegion(region, UprightSize(stored, orientation), back);
}
