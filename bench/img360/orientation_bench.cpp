// What holding a camera frame upright costs when its Exif block says it is
// stored turned a quarter: its decode at natural size and fitted to the
// viewer, against the same frames without the tag, in one decoder on one
// thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/img360/synthetic_frames.h"
#include "bench/support/ratio.h"
#include "img360/frame_decoder.h"
#include "platform/core/streams.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kWidth = 3200, kHeight = 3048;

// A few camera frames, tagged with the Orientation given (1: as stored).
const std::vector<TBytes>& Frames(int orientation) {
  static const std::vector<TBytes> stored = SyntheticFrames(3, kWidth, kHeight, 90);
  static const std::vector<TBytes> turned = [] {
    TempDir dir;
    std::vector<TBytes> tagged;
    for (const TBytes& frame : stored) tagged.push_back(WithExifOrientation(dir, frame, 6));
    return tagged;
  }();
  return orientation == 1 ? stored : turned;
}

void Decode(benchmark::State& state, int orientation, TFrameSize box) {
  const std::vector<TBytes>& frames = Frames(orientation);
  TFrameDecoder decoder(nullptr);
  decoder.SetFitBox(box.Width, box.Height);
  TMemoryStream frame;
  for (auto _ : state) {
    for (const TBytes& datastream : frames) {
      frame.SetSize(0);
      decoder.DecodeFrame(datastream, frame);
      benchmark::DoNotOptimize(frame.Memory());
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(frames.size()));
}

void BM_DecodeNaturalAsStored(benchmark::State& state) { Decode(state, 1, {}); }
void BM_DecodeNaturalTurned(benchmark::State& state) { Decode(state, 6, {}); }
void BM_DecodeFittedAsStored(benchmark::State& state) { Decode(state, 1, kViewerBox); }
void BM_DecodeFittedTurned(benchmark::State& state) { Decode(state, 6, kViewerBox); }

}  // namespace

BENCHMARK(BM_DecodeNaturalAsStored)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DecodeNaturalTurned)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DecodeFittedAsStored)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DecodeFittedTurned)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The rows turned once more at natural size: a pass over the frame's memory
// beside its decode. Fitted, the turn is of the small frame only.
KELVARO_RATIO("BM_DecodeNaturalTurned", "BM_DecodeNaturalAsStored", 1.4);
KELVARO_RATIO("BM_DecodeFittedTurned", "BM_DecodeFittedAsStored", 1.05);
