// Loading a container through the store against a plain libjpeg-turbo decode
// of the same frames, and walking loaded frames as the viewer's timer does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/img360/synthetic_frames.h"
#include "bench/support/plain_decoder.h"
#include "bench/support/ratio.h"
#include "img360/area_average.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_decoder.h"
#include "tests/support/spin_trailers.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kFrames = 36;

// A set of frames and its container file, made once per run: cjpeg at
// quality 90 of a shaded, grainy scene, so entropy decoding costs what it
// costs on photographs. The trailer, when given, follows the frames.
struct TBenchSet {
  std::vector<TBytes> Frames;
  std::string Container;
  TBenchSet(std::vector<TBytes> frames, const std::string& name, const std::vector<std::uint8_t>& trailer = {})
      : Frames(std::move(frames)),
        Container((std::filesystem::temp_directory_path() /
                   ("kelvaro-bench-" + std::to_string(::getpid()) + "-" + name + ".360"))
                      .string()) {
    WriteFileBytes(Container, WithTrailer(ContainerBytes(Frames), trailer));
  }
  TBenchSet(int width, int height) : TBenchSet(SyntheticFrames(kFrames, width, height, 90), std::to_string(width)) {}
  ~TBenchSet() { std::filesystem::remove(Container); }
};

// 36 x 640 x 480, the bundled sample's size.
TBenchSet& Data() {
  static TBenchSet data(640, 480);
  return data;
}

// The same frames laid out in 3 rows of 12 by a trailer.
TBenchSet& DataInRows() {
  static TBenchSet data(Data().Frames, "640-rows", SpinTrailerBytes({3, 12, 0, false}));
  return data;
}

// 36 x 3200 x 3048, a common camera size.
TBenchSet& Camera() {
  static TBenchSet data(3200, 3048);
  return data;
}

// Every frame decoded by the store, from reading the file to holding the
// BMP images; per iteration, the whole container. Argument: load threads
// (0: the default, one per core).
void StoreLoad(benchmark::State& state, TBenchSet& set, int fitWidth, int fitHeight) {
  TBitmap360 store(nullptr);
  if (state.range(0) > 0) store.SetLoadThreads(int(state.range(0)));
  store.SetFitBox(fitWidth, fitHeight);
  for (auto _ : state) {
    store.LoadFromFile(set.Container);
    benchmark::DoNotOptimize(store.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_StoreLoadFromFile(benchmark::State& state) { StoreLoad(state, Data(), 0, 0); }
void BM_StoreLoadInRows(benchmark::State& state) { StoreLoad(state, DataInRows(), 0, 0); }
void BM_StoreLoadCameraFitted(benchmark::State& state) {
  StoreLoad(state, Camera(), kViewerBox.Width, kViewerBox.Height);
}

// The stage's load of the camera frames, held at the size a 1920 x 1080
// screen shows them and stored in spread order: the time from the start of
// the load until the argument's number of frames is stored (1: the first
// frame can show; 8: a frame at every 45 degrees, the spin turnable all
// round; 36: the whole load), measured by the clock in each iteration.
void BM_StageLoadUntil(benchmark::State& state) {
  TBitmap360 store(nullptr);
  store.SetFitBox(1920, 1080);
  store.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
  const int milestone = int(state.range(0));
  const std::string& container = Camera().Container;  // made before the clock runs
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int stored = 0;
    std::chrono::duration<double> until{};
    store.OnImageLoaded = [&](TObject*) {
      if (++stored == milestone) until = std::chrono::steady_clock::now() - start;
    };
    store.LoadFromFile(container);
    state.SetIterationTime(until.count());
  }
}

// The same frames with libjpeg-turbo alone, at the library's scale eighths / 8.
void PlainDecode(benchmark::State& state, TBenchSet& set, unsigned eighths = 8) {
  TPlainDecoder decoder;
  for (auto _ : state) {
    for (const TBytes& frame : set.Frames) {
      decoder.Decode(frame.data(), frame.size(), eighths);
      benchmark::DoNotOptimize(decoder.Pixels());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PlainLibjpegDecode(benchmark::State& state) { PlainDecode(state, Data()); }
void BM_PlainLibjpegDecodeCamera(benchmark::State& state) { PlainDecode(state, Camera()); }
// At 1/8 the library decodes only each block's DC value: what is left is the
// entropy decoding, which no scale spares. No decoder of these frames takes
// less, so half of it is the least two cores can take.
void BM_PlainLibjpegDecodeCameraEighth(benchmark::State& state) { PlainDecode(state, Camera(), 1); }

// The camera frames at each DCT scale M / 8 (the argument): what the fitted
// load's choice of scale weighs (kDCTScaleCost, against /8).
void BM_PlainLibjpegDecodeCameraAt(benchmark::State& state) { PlainDecode(state, Camera(), unsigned(state.range(0))); }

// The area average of every camera frame decoded whole, to the height of a
// 1920 x 1080 screen: what it adds to a fitted frame decoded at 8 / 8
// (kAverageCost, against BM_PlainLibjpegDecodeCameraAt/8).
void BM_AverageCameraFrames(benchmark::State& state) {
  constexpr int width = 3200, height = 3048;
  const TFrameSize fitted = FittedSize(width, height, 1920, 1080);
  const int stride = (width * 3 + 3) / 4 * 4, fittedStride = (fitted.Width * 3 + 3) / 4 * 4;
  TPlainDecoder decoder;
  decoder.Decode(Camera().Frames[0].data(), Camera().Frames[0].size());
  std::vector<std::uint8_t> target(std::size_t(fittedStride) * std::size_t(fitted.Height));
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      AreaAverage(decoder.Pixels(), width, height, stride, target.data(), fitted.Width, fitted.Height, fittedStride, 3);
      benchmark::DoNotOptimize(target.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// What keeping the frames costs at the least: 36 frame images of fresh
// memory from a frame heap, each written whole once, as a load writes them,
// and given back. Fresh memory is cleared by the kernel first, and where
// pages are small (or shadowed by a hypervisor) each one costs a fault.
void BM_FreshFrameMemory(benchmark::State& state) {
  const std::int64_t frameBytes = HeldFrameBytes({640, 480}, false);
  for (auto _ : state) {
    auto heap = std::make_shared<TBlockHeap>();
    std::vector<std::unique_ptr<TMemoryStream>> frames;
    for (int i = 0; i < kFrames; ++i) {
      frames.push_back(std::make_unique<TMemoryStream>(heap));
      std::memset(frames.back()->WriteInPlace(frameBytes), i, std::size_t(frameBytes));
    }
    benchmark::DoNotOptimize(frames.back()->Memory());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// One timer tick of the viewer: the next frame out of the store.
void BM_NextCopyCurrentTo(benchmark::State& state) {
  TBitmap360 store(nullptr);
  store.LoadFromFile(Data().Container);
  TPicture picture;
  for (auto _ : state) {
    store.Next();
    store.CopyCurrentTo(picture);
    benchmark::DoNotOptimize(picture.Width());
  }
  state.SetItemsProcessed(state.iterations());  // items per second: frames per second
}

// Loads are timed by the clock: their work is on the workers, not on the
// thread the benchmark would otherwise time.
BENCHMARK(BM_StoreLoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StoreLoadInRows)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainLibjpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StoreLoadCameraFitted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainLibjpegDecodeCamera)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainLibjpegDecodeCameraEighth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainLibjpegDecodeCameraAt)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AverageCameraFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StageLoadUntil)
    ->Arg(1)
    ->Arg(8)
    ->Arg(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_FreshFrameMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextCopyCurrentTo)->Unit(benchmark::kMicrosecond);

// Besides decoding, the store reads every frame from its file and writes it
// into memory of its own that it keeps, fresh from the kernel (which clears it
// first); the reference decodes from memory into one buffer it reuses. The
// load decodes on every core, so on 2 cores it takes at most 0.55 of the
// one-thread decode; camera frames fitted to the view are decoded at a smaller
// DCT scale and take at most 0.36 (the entropy decoding alone is about 0.33 on
// 2 cores). /1: one thread, for comparison, without a target.
KELVARO_RATIO("BM_StoreLoadFromFile/0", "BM_PlainLibjpegDecode", 0.55);
KELVARO_RATIO("BM_StoreLoadFromFile/1", "BM_PlainLibjpegDecode", 0);
// Rows cost the load nothing but the trailer's 32 bytes read after the last
// record: the rowed file loads as fast as the same frames in one row.
KELVARO_RATIO("BM_StoreLoadInRows/0", "BM_StoreLoadFromFile/0", 1.05);
KELVARO_RATIO("BM_StoreLoadCameraFitted/0", "BM_PlainLibjpegDecodeCamera", 0.36);
KELVARO_RATIO("BM_StoreLoadCameraFitted/1", "BM_PlainLibjpegDecodeCamera", 0);
// The stage shows frame 0 once it is decoded, at most a tenth of the whole
// load in, and turns all round (a frame every 45 degrees) at most 0.35 in.
KELVARO_RATIO("BM_StageLoadUntil/1", "BM_StageLoadUntil/36", 0.1);
KELVARO_RATIO("BM_StageLoadUntil/8", "BM_StageLoadUntil/36", 0.35);
// The part of the natural load no decoding spares: with the one-thread
// decode, half of their sum is the least two cores can take.
KELVARO_RATIO("BM_FreshFrameMemory", "BM_PlainLibjpegDecode", 0);
// The table the fitted load chooses its DCT scale by (kDCTScaleCost,
// kAverageCost): each scale's decode, and the average of a whole frame,
// against the decode at 8 / 8.
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/1", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/2", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/3", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/4", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/5", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/6", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraAt/7", "BM_PlainLibjpegDecodeCameraAt/8", 0);
KELVARO_RATIO("BM_AverageCameraFrames", "BM_PlainLibjpegDecodeCameraAt/8", 0);
// The floor under the fitted load: twice the cores would halve it at best.
KELVARO_RATIO("BM_PlainLibjpegDecodeCameraEighth", "BM_PlainLibjpegDecodeCamera", 0);

}  // namespace
