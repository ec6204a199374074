#include "platform/ui/qt_bitmap.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVARO_X86 1
#endif

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Blue-green-red triples to opaque 0xAARRGGBB words: the byte order already
// matches, only the alpha byte is added.
void Row24Plain(const std::uint8_t* src, std::uint32_t* dst, int count) {
  int x = 0;
  // Four bytes read per pixel; the last one of the row only three.
  for (; x + 1 < count; ++x, src += 3) {
    std::uint32_t v;
    std::memcpy(&v, src, 4);
    dst[x] = v | kOpaque;
  }
  if (x < count) dst[x] = kOpaque | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
}

#ifdef KELVARO_X86
__attribute__((target("ssse3"))) void Row24Ssse3(const std::uint8_t* src, std::uint32_t* dst, int count) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(int(kOpaque));
  int x = 0;
  // 16 bytes read for 4 pixels (12 bytes): stop while 16 stay inside the row.
  for (; x + 6 <= count; x += 4, src += 12) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha));
  }
  Row24Plain(src, dst + x, count - x);
}

// Eight pixels a step: the 24 bytes are split over the two 128-bit lanes,
// then spread as above in each.
__attribute__((target("avx2"))) void Row24Avx2(const std::uint8_t* src, std::uint32_t* dst, int count) {
  const __m256i split = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i alpha = _mm256_set1_epi32(int(kOpaque));
  int x = 0;
  // 32 bytes read for 8 pixels (24 bytes): stop while 32 stay inside the row.
  for (; x + 11 <= count; x += 8, src += 24) {
    __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    __m256i out = _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(in, split), spread), alpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  Row24Ssse3(src, dst + x, count - x);
}

enum class TSimd { None, Ssse3, Avx2 };

TSimd Simd() {
  static const TSimd simd = __builtin_cpu_supports("avx2")    ? TSimd::Avx2
                            : __builtin_cpu_supports("ssse3") ? TSimd::Ssse3
                                                              : TSimd::None;
  return simd;
}
#endif

void Row24(const std::uint8_t* src, std::uint32_t* dst, int count) {
#ifdef KELVARO_X86
  switch (Simd()) {
    case TSimd::Avx2:
      return Row24Avx2(src, dst, count);
    case TSimd::Ssse3:
      return Row24Ssse3(src, dst, count);
    case TSimd::None:
      break;
  }
#endif
  Row24Plain(src, dst, count);
}

// Converts the rectangle r of the bitmap into 32-bit rows, the first at
// `dest`, one every `stride` bytes.
void ConvertRows(const TBitmap& bitmap, const TRect& r, std::uint8_t* dest, qsizetype stride) {
  const int width = r.Width();
  auto destRow = [&](int y) { return reinterpret_cast<std::uint32_t*>(dest + (y - r.Top) * stride); };
  switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf32bit:
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y) + std::size_t(r.Left) * 4;
        std::uint32_t* dst = destRow(y);
        for (int x = 0; x < width; ++x) {
          std::uint32_t v;
          std::memcpy(&v, src + 4 * std::size_t(x), 4);
          dst[x] = v | kOpaque;
        }
      }
      break;
    case TPixelFormat::pf24bit:
      // Bottom row first: the source rows are then read at rising addresses,
      // one stream the processor fetches ahead, as frames shown come from
      // memory rather than the cache.
      for (int y = r.Bottom - 1; y >= r.Top; --y)
        Row24(bitmap.ScanLine(y) + std::size_t(r.Left) * 3, destRow(y), width);
      break;
    case TPixelFormat::pf8bit: {
      // Indices the palette does not reach read as black.
      std::array<std::uint32_t, 256> lut;
      lut.fill(kOpaque);
      const auto& palette = bitmap.Palette();
      for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i)
        lut[i] = kOpaque | std::uint32_t(palette[i].Red) << 16 | std::uint32_t(palette[i].Green) << 8 | palette[i].Blue;
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y) + r.Left;
        std::uint32_t* dst = destRow(y);
        for (int x = 0; x < width; ++x) dst[x] = lut[src[x]];
      }
      break;
    }
    default:
      for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t* dst = destRow(y);
        for (int x = 0; x < width; ++x) {
          TColor c = bitmap.Pixel(r.Left + x, y);
          dst[x] = kOpaque | std::uint32_t(RedOf(c)) << 16 | std::uint32_t(GreenOf(c)) << 8 | BlueOf(c);
        }
      }
      break;
  }
}

}  // namespace

void BitmapToQImage(const TBitmap& bitmap, const TRect& part, QImage& target) {
  TRect r{std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, bitmap.Width()),
          std::min(part.Bottom, bitmap.Height())};
  if (r.Width() <= 0 || r.Height() <= 0) {
    target = QImage();
    return;
  }
  if (target.size() != QSize(r.Width(), r.Height()) || target.format() != QImage::Format_RGB32)
    target = QImage(r.Width(), r.Height(), QImage::Format_RGB32);
  if (target.isNull()) return;
  ConvertRows(bitmap, r, target.bits(), target.bytesPerLine());
}

bool DrawBitmapDirect(QPainter& painter, const TBitmap& bitmap, const TRect& part, int x, int y) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0) return false;
  const int dx = int(transform.dx());
  const int dy = int(transform.dy());
  if (dx != transform.dx() || dy != transform.dy()) return false;

  // Where pixels may go, in device coordinates: any number of rectangles.
  QRegion allowed(image->rect());
  if (painter.hasClipping()) allowed &= painter.clipRegion().translated(dx, dy);
  QRegion system = engine->systemClip();
  if (!system.isEmpty()) allowed &= system;
  QRect partRect(part.Left, part.Top, part.Width(), part.Height());
  partRect &= QRect(0, 0, bitmap.Width(), bitmap.Height());
  // The bitmap's pixel (px, py) goes to device (x + dx + px, y + dy + py).
  const int offsetX = x + dx;
  const int offsetY = y + dy;
  for (const QRect& dest : allowed& partRect.translated(offsetX, offsetY)) {
    TRect source{dest.left() - offsetX, dest.top() - offsetY, dest.right() + 1 - offsetX, dest.bottom() + 1 - offsetY};
    std::uint8_t* first = image->scanLine(dest.top()) + std::size_t(dest.left()) * 4;
    ConvertRows(bitmap, source, first, image->bytesPerLine());
  }
  return true;
}

QImage BitmapToQImage(const TBitmap& bitmap, const TRect& part) {
  QImage image;
  BitmapToQImage(bitmap, part, image);
  return image;
}
