#include "platform/core/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/bitmap_image.h"
#include "platform/core/exceptions.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/pixels.h"

namespace {

// The source pixels one target pixel covers along one axis, with the length
// of each one's part. Lengths are counted in 1/count of a source pixel, so
// that they are exact integers and equal coverings give equal results. The
// parts themselves sit in a list shared by the spans of a band.
struct TSourceSpan {
  int First = 0;
  int Count = 0;
  std::size_t Part = 0;    // index of the first's part in the list
  std::int64_t Total = 0;  // 0: the target pixel covers no source pixel
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0 && a > 0); }

// Target pixel i of `count` covers [from + i * length / count, from + (i + 1)
// * length / count) of the source axis; only source pixels 0 .. size - 1 take
// part. Their parts are appended to `parts`.
TSourceSpan SourceSpan(std::int64_t from, std::int64_t length, int size, int count, int i,
                       std::vector<std::int64_t>& parts) {
  std::int64_t start = from * count + i * length, end = start + length;
  std::int64_t first = std::max<std::int64_t>(0, FloorDiv(start, count));
  std::int64_t last = std::min<std::int64_t>(size, CeilDiv(end, count));  // exclusive
  TSourceSpan span;
  span.First = int(std::min<std::int64_t>(first, size));
  span.Part = parts.size();
  for (std::int64_t j = first; j < last; ++j) {
    std::int64_t part = std::min(end, (j + 1) * count) - std::max(start, j * count);
    parts.push_back(part);
    span.Total += part;
  }
  span.Count = int(parts.size() - span.Part);
  return span;
}

// Target columns are worked in bands of this many, so that the work memory
// is bounded by the band and the source row, whatever the target's width.
constexpr int kBandColumns = 4096;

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

  AllocateOrFail([&] {
    std::vector<TSourceSpan> columns;
    std::vector<std::int64_t> columnParts, rowParts;
    std::vector<TRGBQuad> colours;
    std::vector<std::int64_t> down;  // the band's source columns summed down a target row's span
    for (int bandStart = 0; bandStart < width; bandStart += kBandColumns) {
      const int bandEnd = std::min(width, bandStart + kBandColumns);
      columns.clear();
      columnParts.clear();
      int bandLeft = right, bandRight = left;  // the source columns the band covers
      for (int x = bandStart; x < bandEnd; ++x) {
        columns.push_back(SourceSpan(sourceRect.Left, rectWidth, source.Width(), width, x, columnParts));
        const TSourceSpan& span = columns.back();
        if (span.Count == 0) continue;
        bandLeft = std::min(bandLeft, span.First);
        bandRight = std::max(bandRight, span.First + span.Count);
      }
      if (bandLeft >= bandRight) continue;
      const std::size_t bandWidth = std::size_t(bandRight - bandLeft);
      colours.resize(bandWidth);
      down.resize(3 * bandWidth);
      for (int y = 0; y < height; ++y) {
        rowParts.clear();
        TSourceSpan rows = SourceSpan(sourceRect.Top, rectHeight, source.Height(), height, y, rowParts);
        if (rows.Total == 0) continue;
        // Sums of part times level down the rows, exact in integers.
        std::fill(down.begin(), down.end(), 0);
        for (int k = 0; k < rows.Count; ++k) {
          DecodePixels(source.PixelFormat(), source.Palette(), source.ScanLine(rows.First + k), bandLeft,
                       int(bandWidth), colours.data());
          const std::int64_t part = rowParts[std::size_t(k)];
          std::int64_t* sum = down.data();
          for (const TRGBQuad& c : colours) {
            *sum++ += part * c.Blue;
            *sum++ += part * c.Green;
            *sum++ += part * c.Red;
          }
        }
        // Then across, each target pixel the average over the area it covers.
        std::uint8_t* out = result->ScanLine(y);
        for (int x = bandStart; x < bandEnd; ++x) {
          const TSourceSpan& span = columns[std::size_t(x - bandStart)];
          if (span.Total == 0) continue;
          double sum[3] = {};
          for (int k = 0; k < span.Count; ++k) {
            const double part = double(columnParts[span.Part + std::size_t(k)]);
            const std::int64_t* in = &down[3 * (std::size_t(span.First - bandLeft) + std::size_t(k))];
            for (int channel = 0; channel < 3; ++channel) sum[channel] += part * double(in[channel]);
          }
          const double area = double(rows.Total) * double(span.Total);
          for (int channel = 0; channel < 3; ++channel)
            out[4 * x + channel] = std::uint8_t(std::clamp(std::lround(sum[channel] / area), 0L, 255L));
        }
      }
    }
  });
  return result;
}

TDIB ReadBitmapDIB(const TBitmap& bitmap) {
  TDIB dib;
  dib.Width = bitmap.Width();
  dib.Height = bitmap.Height();
  TPixelFormat format = bitmap.PixelFormat();
  dib.BitsPerPixel = IsIndexed(format) ? BitsPerPixel(format) : 24;
  std::size_t stride = std::size_t(DIBStride(dib.Width, dib.BitsPerPixel));
  AllocateOrFail([&] {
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
  });
  return dib;
}
