#include "area_average.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The source pixels target pixel i covers along one axis and their weights,
// which add up to 1: target pixel i of `count` covers [i * size / count,
// (i + 1) * size / count) of the source's `size` pixels.
struct TSpans {
  std::vector<int> First;                // per target pixel
  std::vector<int> Start;                // where its weights begin in Weights
  std::vector<float> Weights;
};

TSpans Spans(int size, int count) {
  TSpans spans;
  spans.First.resize(std::size_t(count));
  spans.Start.resize(std::size_t(count) + 1);
  for (int i = 0; i < count; ++i) {
    // In units of 1/count of a source pixel, so the bounds are exact.
    std::int64_t start = std::int64_t(i) * size, end = start + size;
    int first = int(start / count), last = int((end + count - 1) / count);  // last exclusive
    spans.First[std::size_t(i)] = first;
    spans.Start[std::size_t(i)] = int(spans.Weights.size());
    for (int j = first; j < last; ++j) {
      std::int64_t part = std::min(end, std::int64_t(j + 1) * count) - std::max(start, std::int64_t(j) * count);
      spans.Weights.push_back(float(part) / float(size));
    }
  }
  spans.Start[std::size_t(count)] = int(spans.Weights.size());
  return spans;
}

}  // namespace

void AreaAverage(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                 std::uint8_t* target, int targetWidth, int targetHeight, int targetStride, int channels) {
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const TSpans columns = Spans(sourceWidth, targetWidth);
  const TSpans rows = Spans(sourceHeight, targetHeight);
  const std::size_t rowLength = std::size_t(sourceWidth) * std::size_t(channels);
  const std::size_t used = std::size_t(targetWidth) * std::size_t(channels);
  std::vector<float> down(rowLength);  // one target row, averaged down the source rows
  for (int y = 0; y < targetHeight; ++y) {
    std::fill(down.begin(), down.end(), 0.0f);
    for (int k = rows.Start[std::size_t(y)]; k < rows.Start[std::size_t(y) + 1]; ++k) {
      const float weight = rows.Weights[std::size_t(k)];
      const std::uint8_t* in =
          source + std::size_t(rows.First[std::size_t(y)] + k - rows.Start[std::size_t(y)]) * std::size_t(sourceStride);
      for (std::size_t i = 0; i < rowLength; ++i) down[i] += weight * float(in[i]);
    }
    std::uint8_t* out = target + std::size_t(y) * std::size_t(targetStride);
    for (int x = 0; x < targetWidth; ++x) {
      float sum[3] = {0.0f, 0.0f, 0.0f};
      const float* in = down.data() + std::size_t(columns.First[std::size_t(x)]) * std::size_t(channels);
      for (int k = columns.Start[std::size_t(x)]; k < columns.Start[std::size_t(x) + 1]; ++k, in += channels) {
        const float weight = columns.Weights[std::size_t(k)];
        for (int c = 0; c < channels; ++c) sum[c] += weight * in[c];
      }
      for (int c = 0; c < channels; ++c)
        out[std::size_t(x) * std::size_t(channels) + std::size_t(c)] =
            std::uint8_t(std::min(255.0f, sum[c] + 0.5f));
    }
    std::memset(out + used, 0, std::size_t(targetStride) - used);
  }
}
