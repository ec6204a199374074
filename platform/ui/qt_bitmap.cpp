#include "qt_bitmap.h"

#include <algorithm>
#include <array>

QImage BitmapToQImage(const TBitmap& bitmap, const TRect& part) {
  TRect r{std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, bitmap.Width()),
          std::min(part.Bottom, bitmap.Height())};
  if (r.Width() <= 0 || r.Height() <= 0) return QImage();
  QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf32bit:
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y) + std::size_t(r.Left) * 4;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y - r.Top));
        for (int x = 0; x < r.Width(); ++x, src += 4)
          dst[x] = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
      }
      break;
    case TPixelFormat::pf24bit:
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y) + std::size_t(r.Left) * 3;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y - r.Top));
        for (int x = 0; x < r.Width(); ++x, src += 3)
          dst[x] = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
      }
      break;
    case TPixelFormat::pf8bit: {
      // Indices the palette does not reach read as black.
      std::array<std::uint32_t, 256> lut;
      lut.fill(0xFF000000u);
      const auto& palette = bitmap.Palette();
      for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i)
        lut[i] = 0xFF000000u | std::uint32_t(palette[i].Red) << 16 | std::uint32_t(palette[i].Green) << 8 |
                 palette[i].Blue;
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y) + r.Left;
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y - r.Top));
        for (int x = 0; x < r.Width(); ++x) dst[x] = lut[src[x]];
      }
      break;
    }
    default:
      for (int y = r.Top; y < r.Bottom; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y - r.Top));
        for (int x = 0; x < r.Width(); ++x) {
          TColor c = bitmap.Pixel(r.Left + x, y);
          dst[x] = 0xFF000000u | std::uint32_t(RedOf(c)) << 16 | std::uint32_t(GreenOf(c)) << 8 | BlueOf(c);
        }
      }
      break;
  }
  return image;
}
