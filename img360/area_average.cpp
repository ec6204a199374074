#include "img360/area_average.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Weights in fixed point: those of one target pixel add up to exactly 1.
constexpr int kWeightBits = 14;
constexpr std::uint32_t kOne = std::uint32_t(1) << kWeightBits;
// Column sums keep 8 fraction bits, so that a row of them fits 16 bits and a
// weighted sum of them 32.
constexpr int kDownShift = kWeightBits - 8;

// The source pixels target pixel i covers along one axis and their weights:
// target pixel i of `count` covers [i * size / count, (i + 1) * size / count)
// of the source's `size` pixels.
struct TSpans {
  std::vector<int> First;  // per target pixel
  std::vector<int> Start;  // where its weights begin in Weights
  std::vector<std::uint16_t> Weights;
};

TSpans Spans(int size, int count) {
  TSpans spans;
  spans.First.resize(std::size_t(count));
  spans.Start.resize(std::size_t(count) + 1);
  for (int i = 0; i < count; ++i) {
    // In units of 1/count of a source pixel, so the bounds are exact.
    const std::int64_t start = std::int64_t(i) * size, end = start + size;
    const int first = int(start / count), last = int((end + count - 1) / count);  // last exclusive
    spans.First[std::size_t(i)] = first;
    spans.Start[std::size_t(i)] = int(spans.Weights.size());
    // Each weight is the rounded cumulative share less the one before, so
    // the weights add up to exactly kOne.
    std::uint32_t before = 0;
    for (int j = first; j < last; ++j) {
      const std::int64_t covered = std::min(end, std::int64_t(j + 1) * count) - start;
      const auto upTo = std::uint32_t((covered * kOne + size / 2) / size);
      spans.Weights.push_back(std::uint16_t(upTo - before));
      before = upTo;
    }
  }
  spans.Start[std::size_t(count)] = int(spans.Weights.size());
  return spans;
}

// One target row across, from the column sums of its source rows.
template <int Channels>
void AverageAcross(const std::uint16_t* down, const TSpans& columns, int targetWidth, std::uint8_t* out) {
  for (int x = 0; x < targetWidth; ++x) {
    std::uint32_t sum[Channels] = {};
    const std::uint16_t* in = down + std::size_t(columns.First[std::size_t(x)]) * Channels;
    for (int k = columns.Start[std::size_t(x)]; k < columns.Start[std::size_t(x) + 1]; ++k, in += Channels) {
      const std::uint32_t weight = columns.Weights[std::size_t(k)];
      for (int c = 0; c < Channels; ++c) sum[c] += weight * in[c];
    }
    constexpr int shift = kWeightBits + 8;
    for (int c = 0; c < Channels; ++c)
      out[std::size_t(x) * Channels + std::size_t(c)] = std::uint8_t((sum[c] + (1u << (shift - 1))) >> shift);
  }
}

}  // namespace

void AreaAverage(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, std::uint8_t* target,
                 int targetWidth, int targetHeight, int targetStride, int channels) {
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const TSpans columns = Spans(sourceWidth, targetWidth);
  const TSpans rows = Spans(sourceHeight, targetHeight);
  const std::size_t rowLength = std::size_t(sourceWidth) * std::size_t(channels);
  const std::size_t used = std::size_t(targetWidth) * std::size_t(channels);
  std::vector<std::uint32_t> sums(rowLength);  // one target row, summed down its source rows
  std::vector<std::uint16_t> down(rowLength);  // the same with 8 fraction bits
  for (int y = 0; y < targetHeight; ++y) {
    const int first = rows.First[std::size_t(y)];
    for (int k = rows.Start[std::size_t(y)]; k < rows.Start[std::size_t(y) + 1]; ++k) {
      const std::uint32_t weight = rows.Weights[std::size_t(k)];
      const std::uint8_t* in = source + std::size_t(first + k - rows.Start[std::size_t(y)]) * std::size_t(sourceStride);
      if (k == rows.Start[std::size_t(y)])
        for (std::size_t i = 0; i < rowLength; ++i) sums[i] = weight * in[i];
      else
        for (std::size_t i = 0; i < rowLength; ++i) sums[i] += weight * in[i];
    }
    for (std::size_t i = 0; i < rowLength; ++i)
      down[i] = std::uint16_t((sums[i] + (1u << (kDownShift - 1))) >> kDownShift);
    std::uint8_t* out = target + std::size_t(y) * std::size_t(targetStride);
    if (channels == 3)
      AverageAcross<3>(down.data(), columns, targetWidth, out);
    else
      AverageAcross<1>(down.data(), columns, targetWidth, out);
    std::memset(out + used, 0, std::size_t(targetStride) - used);
  }
}
