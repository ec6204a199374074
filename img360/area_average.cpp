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

// Where the compiler can, each pass is built twice, for AVX2 and for the
// baseline, and the one the processor runs is chosen at start: the same
// arithmetic, in wider registers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define KELVARO_WIDEST __attribute__((target_clones("avx2", "default")))
#else
#define KELVARO_WIDEST
#endif

constexpr int kAcrossShift = kWeightBits + 8;

// One gray target row across, from the column sums of its source rows.
KELVARO_WIDEST void AverageAcrossGray(const std::uint16_t* down, const TSpans& columns, int targetWidth,
                                      std::uint8_t* out) {
  for (int x = 0; x < targetWidth; ++x) {
    std::uint32_t sum = 0;
    const std::uint16_t* in = down + columns.First[std::size_t(x)];
    for (int k = columns.Start[std::size_t(x)]; k < columns.Start[std::size_t(x) + 1]; ++k, ++in)
      sum += std::uint32_t(columns.Weights[std::size_t(k)]) * *in;
    out[x] = std::uint8_t((sum + (1u << (kAcrossShift - 1))) >> kAcrossShift);
  }
}

// The colour pass as `Count` passes over whole rows: pass t takes the t-th
// source pixel of every target pixel (its first one moved back where the
// last would pass the side, the weight 0 where it has fewer), so that the
// multiply-adds run along the row, many to an instruction.
struct TColourTaps {
  int Count = 0;
  std::vector<int> First;              // per target pixel
  std::vector<std::uint16_t> Weights;  // per pass, per target sample
};

TColourTaps ColourTaps(const TSpans& spans, int size) {
  TColourTaps taps;
  const std::size_t count = spans.First.size();
  for (std::size_t i = 0; i < count; ++i) taps.Count = std::max(taps.Count, spans.Start[i + 1] - spans.Start[i]);
  taps.First.resize(count);
  taps.Weights.assign(std::size_t(taps.Count) * count * 3, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const int first = std::min(spans.First[i], size - taps.Count);
    taps.First[i] = first;
    for (int k = spans.Start[i]; k < spans.Start[i + 1]; ++k) {
      const std::size_t pass = std::size_t(spans.First[i] - first + k - spans.Start[i]);
      for (std::size_t c = 0; c < 3; ++c) taps.Weights[(pass * count + i) * 3 + c] = spans.Weights[std::size_t(k)];
    }
  }
  return taps;
}

// One colour target row across; `down` and `taken` hold one sample more
// than their rows, `sums` one target row.
KELVARO_WIDEST void AverageAcrossColour(const std::uint16_t* down, const TColourTaps& taps, int targetWidth,
                                        std::uint16_t* taken, std::uint32_t* sums, std::uint8_t* out) {
  const std::size_t samples = std::size_t(targetWidth) * 3;
  for (int pass = 0; pass < taps.Count; ++pass) {
    // Each pixel's three samples in one move of four; the fourth is written
    // over by the next pixel's.
    for (std::size_t x = 0; x < std::size_t(targetWidth); ++x)
      std::memcpy(taken + 3 * x, down + 3 * std::size_t(taps.First[x] + pass), 4 * sizeof *taken);
    const std::uint16_t* weights = taps.Weights.data() + std::size_t(pass) * samples;
    if (pass == 0)
      for (std::size_t i = 0; i < samples; ++i) sums[i] = std::uint32_t(weights[i]) * taken[i];
    else
      for (std::size_t i = 0; i < samples; ++i) sums[i] += std::uint32_t(weights[i]) * taken[i];
  }
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = std::uint8_t((sums[i] + (1u << (kAcrossShift - 1))) >> kAcrossShift);
}

// One target row down: its source rows weighted and summed, with 8 fraction
// bits left.
KELVARO_WIDEST void AverageDown(const std::uint8_t* first, std::size_t sourceStride, const std::uint16_t* weights,
                                int count, std::size_t rowLength, std::uint32_t* sums, std::uint16_t* down) {
  for (std::size_t i = 0; i < rowLength; ++i) sums[i] = std::uint32_t(weights[0]) * first[i];
  for (int k = 1; k < count; ++k) {
    const std::uint32_t weight = weights[k];
    const std::uint8_t* in = first + std::size_t(k) * sourceStride;
    for (std::size_t i = 0; i < rowLength; ++i) sums[i] += weight * in[i];
  }
  for (std::size_t i = 0; i < rowLength; ++i)
    down[i] = std::uint16_t((sums[i] + (1u << (kDownShift - 1))) >> kDownShift);
}

}  // namespace

void AreaAverage(const std::uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, std::uint8_t* target,
                 int targetWidth, int targetHeight, int targetStride, int channels) {
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const TSpans columns = Spans(sourceWidth, targetWidth);
  const TSpans rows = Spans(sourceHeight, targetHeight);
  const std::size_t rowLength = std::size_t(sourceWidth) * std::size_t(channels);
  const std::size_t used = std::size_t(targetWidth) * std::size_t(channels);
  const TColourTaps colourTaps = channels == 3 ? ColourTaps(columns, sourceWidth) : TColourTaps{};
  std::vector<std::uint16_t> taken(channels == 3 ? used + 1 : 0);
  std::vector<std::uint32_t> across(channels == 3 ? used : 0);
  std::vector<std::uint32_t> sums(rowLength);      // one target row, summed down its source rows
  std::vector<std::uint16_t> down(rowLength + 1);  // the same with 8 fraction bits; one spare for the last pixel
  for (int y = 0; y < targetHeight; ++y) {
    const std::size_t start = std::size_t(rows.Start[std::size_t(y)]);
    AverageDown(source + std::size_t(rows.First[std::size_t(y)]) * std::size_t(sourceStride), std::size_t(sourceStride),
                rows.Weights.data() + start, rows.Start[std::size_t(y) + 1] - int(start), rowLength, sums.data(),
                down.data());
    std::uint8_t* out = target + std::size_t(y) * std::size_t(targetStride);
    if (channels == 3)
      AverageAcrossColour(down.data(), colourTaps, targetWidth, taken.data(), across.data(), out);
    else
      AverageAcrossGray(down.data(), columns, targetWidth, out);
    std::memset(out + used, 0, std::size_t(targetStride) - used);
  }
}
