// What converting frames from the profile they carry costs: a 36-frame spin
// of camera frames, each with an Adobe RGB profile, loaded by the store
// fitted to the viewer on every core, against the same frames without it; and
// one frame's decode at natural size, where every pixel of the camera's goes
// through the transform.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/img360/synthetic_frames.h"
#include "bench/support/ratio.h"
#include "img360/bitmap360.h"
#include "img360/frame_decoder.h"
#include "platform/core/streams.h"
#include "tests/support/colour_profiles.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kFrames = 36, kWidth = 3200, kHeight = 3048;

struct TSpin {
  std::vector<TBytes> Frames;
  std::string Container;
  TSpin(std::vector<TBytes> frames, const std::string& name)
      : Frames(std::move(frames)),
        Container((std::filesystem::temp_directory_path() /
                   ("kelvaro-bench-" + std::to_string(::getpid()) + "-colour-" + name + ".360"))
                      .string()) {
    WriteFileBytes(Container, ContainerBytes(Frames));
  }
  ~TSpin() { std::filesystem::remove(Container); }
};

TSpin& Plain() {
  static TSpin spin(SyntheticFrames(kFrames, kWidth, kHeight, 90), "plain");
  return spin;
}

TSpin& Profiled() {
  static TSpin spin(
      [] {
        TempDir dir;
        std::vector<TBytes> frames;
        for (const TBytes& frame : Plain().Frames) frames.push_back(WithICCProfile(dir, frame, AdobeRGBProfile()));
        return frames;
      }(),
      "profiled");
  return spin;
}

void StoreLoad(benchmark::State& state, TSpin& spin) {
  TBitmap360 store(nullptr);
  store.SetFitBox(kViewerBox.Width, kViewerBox.Height);
  for (auto _ : state) {
    store.LoadFromFile(spin.Container);
    benchmark::DoNotOptimize(store.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void Decode(benchmark::State& state, TSpin& spin) {
  TFrameDecoder decoder(nullptr);
  TMemoryStream frame;
  for (auto _ : state) {
    frame.SetSize(0);
    decoder.DecodeFrame(spin.Frames[0], frame);
    benchmark::DoNotOptimize(frame.Memory());
  }
}

void BM_ColourLoadFittedPlain(benchmark::State& state) { StoreLoad(state, Plain()); }
void BM_ColourLoadFittedProfiled(benchmark::State& state) { StoreLoad(state, Profiled()); }
void BM_ColourDecodeNaturalPlain(benchmark::State& state) { Decode(state, Plain()); }
void BM_ColourDecodeNaturalProfiled(benchmark::State& state) { Decode(state, Profiled()); }

}  // namespace

BENCHMARK(BM_ColourLoadFittedPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ColourLoadFittedProfiled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ColourDecodeNaturalPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ColourDecodeNaturalProfiled)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
KELVARO_RATIO("BM_ColourLoadFittedProfiled", "BM_ColourLoadFittedPlain", 1.15);
// At natural size every pixel is converted: reported, no target.
KELVARO_RATIO("BM_ColourDecodeNaturalProfiled", "BM_ColourDecodeNaturalPlain", 0);
