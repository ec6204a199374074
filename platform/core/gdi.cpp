#include "gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "bitmap_image.h"
#include "exceptions.h"
#include "pixels.h"

namespace {

// The source pixels one target pixel covers along one axis, with the length
// of each one's part. Lengths are counted in 1/count of a source pixel, so
// that they are exact integers and equal coverings give equal results.
struct TSpan {
  int First = 0;
  std::vector<std::int64_t> Weights;
  std::int64_t Total = 0;  // 0: the target pixel covers no source pixel
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0 && a > 0); }

// Target pixel i of `count` covers [from + i * length / count, from + (i + 1)
// * length / count) of the source axis; only source pixels 0 .. size - 1 take
// part.
std::vector<TSpan> Spans(std::int64_t from, std::int64_t length, int size, int count) {
  std::vector<TSpan> spans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::int64_t start = from * count + i * length, end = start + length;
    std::int64_t first = std::max<std::int64_t>(0, FloorDiv(start, count));
    std::int64_t last = std::min<std::int64_t>(size, CeilDiv(end, count));  // exclusive
    TSpan& span = spans[std::size_t(i)];
    span.First = int(std::min<std::int64_t>(first, size));
    for (std::int64_t j = first; j < last; ++j) {
      std::int64_t part = std::min(end, (j + 1) * count) - std::max(start, j * count);
      span.Weights.push_back(part);
      span.Total += part;
    }
  }
  return spans;
}

}  // namespace

std::unique_ptr<TBitmap> HalftoneStretch(const TBitmap& source, int width, int height, const TRect& sourceRect) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
  auto result = std::make_unique<TBitmap>();
  result->SetPixelFormat(kDisplayPixelFormat);
  result->SetSize(width, height);
  result->SetPalette(source.Palette());
  std::int64_t rectWidth = std::int64_t(sourceRect.Right) - sourceRect.Left;
  std::int64_t rectHeight = std::int64_t(sourceRect.Bottom) - sourceRect.Top;
  // Source rows and columns the rectangle reaches; with none, all is black.
  int top = std::max(0, sourceRect.Top), bottom = std::min(source.Height(), sourceRect.Bottom);
  int left = std::max(0, sourceRect.Left), right = std::min(source.Width(), sourceRect.Right);
  if (width == 0 || height == 0 || rectWidth <= 0 || rectHeight <= 0 || top >= bottom || left >= right) return result;

  std::vector<TSpan> columns = Spans(sourceRect.Left, rectWidth, source.Width(), width);
  std::vector<TSpan> rows = Spans(sourceRect.Top, rectHeight, source.Height(), height);
  try {
    // Each source row averaged across first (sums of weight times level).
    std::size_t rowLength = std::size_t(width) * 3;
    std::vector<double> across(std::size_t(bottom - top) * rowLength);
    std::vector<TRGBQuad> colours(std::size_t(right - left));
    for (int y = top; y < bottom; ++y) {
      DecodePixels(source.PixelFormat(), source.Palette(), source.ScanLine(y), left, right - left, colours.data());
      double* out = &across[std::size_t(y - top) * rowLength];
      for (const TSpan& span : columns) {
        std::int64_t b = 0, g = 0, r = 0;
        for (std::size_t k = 0; k < span.Weights.size(); ++k) {
          const TRGBQuad& c = colours[std::size_t(span.First - left) + k];
          b += span.Weights[k] * c.Blue;
          g += span.Weights[k] * c.Green;
          r += span.Weights[k] * c.Red;
        }
        *out++ = double(b);
        *out++ = double(g);
        *out++ = double(r);
      }
    }
    std::vector<double> sum(rowLength);
    for (int y = 0; y < height; ++y) {
      const TSpan& span = rows[std::size_t(y)];
      std::fill(sum.begin(), sum.end(), 0.0);
      for (std::size_t k = 0; k < span.Weights.size(); ++k) {
        const double* in = &across[(std::size_t(span.First - top) + k) * rowLength];
        for (std::size_t i = 0; i < rowLength; ++i) sum[i] += double(span.Weights[k]) * in[i];
      }
      std::uint8_t* out = result->ScanLine(y);
      for (int x = 0; x < width; ++x) {
        double area = double(span.Total) * double(columns[std::size_t(x)].Total);
        if (area <= 0) continue;
        for (int channel = 0; channel < 3; ++channel)
          out[4 * x + channel] =
              std::uint8_t(std::clamp(std::lround(sum[3 * std::size_t(x) + std::size_t(channel)] / area), 0L, 255L));
      }
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  return result;
}

TDIB ReadBitmapDIB(const TBitmap& bitmap) {
  TDIB dib;
  dib.Width = bitmap.Width();
  dib.Height = bitmap.Height();
  TPixelFormat format = bitmap.PixelFormat();
  dib.BitsPerPixel = IsIndexed(format) ? BitsPerPixel(format) : 24;
  std::size_t stride = std::size_t(DIBStride(dib.Width, dib.BitsPerPixel));
  try {
    if (IsIndexed(format)) {
      dib.ColorTable = bitmap.Palette();
      dib.ColorTable.resize(std::size_t(1) << dib.BitsPerPixel);
      for (TRGBQuad& c : dib.ColorTable) c.Reserved = 0;
    }
    dib.Bits.resize(stride * std::size_t(dib.Height));
    std::vector<TRGBQuad> colours(std::size_t(dib.Width));
    for (int y = 0; y < dib.Height; ++y) {
      std::uint8_t* out = &dib.Bits[std::size_t(dib.Height - 1 - y) * stride];
      if (IsIndexed(format) || format == TPixelFormat::pf24bit) {
        std::memcpy(out, bitmap.ScanLine(y), stride);
        ClearRowPadding(out, dib.Width, dib.BitsPerPixel, int(stride));
      } else {
        DecodePixels(format, bitmap.Palette(), bitmap.ScanLine(y), 0, dib.Width, colours.data());
        EncodePixels(TPixelFormat::pf24bit, nullptr, out, 0, dib.Width, colours.data());
      }
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  return dib;
}
