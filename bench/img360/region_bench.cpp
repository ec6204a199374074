// A view zoomed to 100 % at the centre of a camera frame: the region a
// 1920 x 1080 screen shows, decoded from the frame's datastream, against a
// plain libjpeg-turbo decode of the whole frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/img360/synthetic_frames.h"
#include "bench/support/plain_decoder.h"
#include "bench/support/ratio.h"
#include "img360/region_decoder.h"
#include "platform/core/bitmap.h"

namespace {

constexpr int kWidth = 3200, kHeight = 3048;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// A few camera frames: baseline (argument 0), progressive (1), or baseline
// with a restart marker after each row of MCUs (2).
const std::vector<TBytes>& Frames(std::int64_t kind) {
  static const std::vector<TBytes> baseline = SyntheticFrames(4, kWidth, kHeight, 90);
  static const std::vector<TBytes> multiScan = SyntheticFrames(4, kWidth, kHeight, 90, "-progressive");
  static const std::vector<TBytes> restarts = SyntheticFrames(4, kWidth, kHeight, 90, "-restart 1");
  return kind == 1 ? multiScan : kind == 2 ? restarts : baseline;
}

// enter: whether a datastream with restart markers is entered at the marker
// above the region, or read from its top.
void RegionAtCentre(benchmark::State& state, bool enter) {
  const std::vector<TBytes>& frames = Frames(state.range(0));
  TRegionDecoder decoder(nullptr);
  decoder.SetEnterAtRestarts(enter);
  TBitmap region;
  const TRegionDecoder::TRegion centre{(kWidth - kScreenWidth) / 2, (kHeight - kScreenHeight) / 2, kScreenWidth,
                                       kScreenHeight};
  for (auto _ : state) {
    for (const TBytes& frame : frames) {
      decoder.DecodeRegion(frame, 8, centre, region);
      benchmark::DoNotOptimize(region.Bits());
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(frames.size()));
}

void BM_RegionAtCentre(benchmark::State& state) { RegionAtCentre(state, true); }
void BM_RegionFromTheTop(benchmark::State& state) { RegionAtCentre(state, false); }

void BM_PlainWholeFrame(benchmark::State& state) {
  const std::vector<TBytes>& frames = Frames(state.range(0));
  TPlainDecoder decoder;
  for (auto _ : state) {
    for (const TBytes& frame : frames) {
      decoder.Decode(frame.data(), frame.size());
      benchmark::DoNotOptimize(decoder.Pixels());
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(frames.size()));
}

BENCHMARK(BM_RegionAtCentre)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RegionFromTheTop)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainWholeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The rows above the region are entropy-decoded only and those below not at
// all; the columns beside it never leave the library. A progressive frame's
// scans are all read before any row, so it saves only the pixel work.
KELVARO_RATIO("BM_RegionAtCentre/0", "BM_PlainWholeFrame/0", 0.6);
KELVARO_RATIO("BM_RegionAtCentre/1", "BM_PlainWholeFrame/1", 1.0);
// With restart markers the rows above the marker nearest above the region
// are not read at all: against the same frames read from their top.
KELVARO_RATIO("BM_RegionAtCentre/2", "BM_PlainWholeFrame/2", 0.6);
KELVARO_RATIO("BM_RegionAtCentre/2", "BM_RegionFromTheTop/2", 0);

}  // namespace
