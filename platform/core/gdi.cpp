#include "gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "bitmap_image.h"
#include "exceptions.h"
#include "pixels.h"

namespace {

// The source pixels one target pixel covers along one axis, with the share of
// each in the target pixel's area.
struct TSpan {
  int First = 0;
  std::vector<double> Weights;
};

// Target pixel i of `count` covers [from + i * length / count, from + (i + 1)
// * length / count) of the source axis; only source pixels 0 .. size - 1 take
// part, their shares scaled to add up to 1.
std::vector<TSpan> Spans(int from, int length, int size, int count) {
  std::vector<TSpan> spans(static_cast<std::size_t>(count));
  double step = double(length) / count;
  for (int i = 0; i < count; ++i) {
    double start = from + i * step, end = from + (i + 1) * step;
    int first = std::max(0, int(std::floor(start)));
    int last = std::min(size, int(std::ceil(end)));  // exclusive
    TSpan& span = spans[std::size_t(i)];
    span.First = first;
    double total = 0;
    for (int j = first; j < last; ++j) {
      double share = std::min(end, j + 1.0) - std::max(start, double(j));
      span.Weights.push_back(std::max(0.0, share));
      total += span.Weights.back();
    }
    if (total > 0)
      for (double& w : span.Weights) w /= total;
    else
      span.Weights.clear();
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
  if (width == 0 || height == 0 || sourceRect.Width() <= 0 || sourceRect.Height() <= 0) return result;

  std::vector<TSpan> columns = Spans(sourceRect.Left, sourceRect.Width(), source.Width(), width);
  std::vector<TSpan> rows = Spans(sourceRect.Top, sourceRect.Height(), source.Height(), height);
  // Source rows the rectangle reaches, each averaged across first.
  int top = std::max(0, sourceRect.Top), bottom = std::min(source.Height(), sourceRect.Bottom);
  int left = std::max(0, sourceRect.Left), right = std::min(source.Width(), sourceRect.Right);
  if (top >= bottom || left >= right) return result;
  try {
    std::vector<float> across(std::size_t(bottom - top) * std::size_t(width) * 3);
    std::vector<TRGBQuad> colours(std::size_t(right - left));
    for (int y = top; y < bottom; ++y) {
      DecodePixels(source.PixelFormat(), source.Palette(), source.ScanLine(y), left, right - left, colours.data());
      float* out = &across[std::size_t(y - top) * std::size_t(width) * 3];
      for (const TSpan& span : columns) {
        double b = 0, g = 0, r = 0;
        for (std::size_t k = 0; k < span.Weights.size(); ++k) {
          const TRGBQuad& c = colours[std::size_t(span.First - left) + k];
          b += span.Weights[k] * c.Blue;
          g += span.Weights[k] * c.Green;
          r += span.Weights[k] * c.Red;
        }
        *out++ = float(b);
        *out++ = float(g);
        *out++ = float(r);
      }
    }
    auto level = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    std::vector<double> sum(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
      const TSpan& span = rows[std::size_t(y)];
      std::fill(sum.begin(), sum.end(), 0.0);
      for (std::size_t k = 0; k < span.Weights.size(); ++k) {
        const float* in = &across[std::size_t(span.First - top + int(k)) * std::size_t(width) * 3];
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += span.Weights[k] * in[i];
      }
      std::uint8_t* out = result->ScanLine(y);
      for (int x = 0; x < width; ++x) {
        out[4 * x] = level(sum[3 * std::size_t(x)]);
        out[4 * x + 1] = level(sum[3 * std::size_t(x) + 1]);
        out[4 * x + 2] = level(sum[3 * std::size_t(x) + 2]);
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
