// Start of the whole program to frame 0 on screen, on the bundled 36-frame
// sample, beside the raw libjpeg-turbo decode of the same frames. Needs an X
// server: tests/e2e/xvfb.sh build/bin/bench_app
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/support/ratio.h"
#include "img360/bitmap360.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/containers.h"

namespace {

// One frame decoded by libjpeg-turbo into blue-green-red rows, nothing else.
void RawDecode(const TBytes& jpeg, std::vector<std::uint8_t>& pixels) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t(info.output_width) * 3;
  pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

void BM_RawDecodeSample(benchmark::State& state) {
  const auto& frames = SampleFrames();
  std::vector<std::uint8_t> pixels;
  for (auto _ : state)
    for (const auto& frame : frames) {
      RawDecode(frame, pixels);
      benchmark::DoNotOptimize(pixels.data());
    }
  state.counters["frames"] = double(frames.size());
}
BENCHMARK(BM_RawDecodeSample)->Unit(benchmark::kMillisecond);

// The frame store's load of the same sample in this process: the part of the
// start that decodes.
void BM_StoreLoadSample(benchmark::State& state) {
  TBitmap360 store(nullptr);
  for (auto _ : state) store.LoadFromFile(SamplePath().string());
}
BENCHMARK(BM_StoreLoadSample)->Unit(benchmark::kMillisecond);

// From starting the process to the viewer showing frame 0, pixel-exact.
void BM_StartToFrameZero(benchmark::State& state) {
  XDriver x;
  const ReferenceFrames reference(SamplePath());
  for (auto _ : state) {
    {
      const auto start = std::chrono::steady_clock::now();
      ChildProcess process(ProgramPath(), {}, {"QT_QPA_PLATFORM=xcb"});
      std::vector<XWindowId> windows;
      while ((windows = x.FindWindows(kMainTitle)).empty()) {
      }
      for (;;) {
        const TRect frame = x.Geometry(windows.front());
        if (x.Capture({frame.Left + 79, frame.Top + 45, frame.Left + 719, frame.Top + 525}) == reference[0]) break;
        if (!process.Running()) {
          state.SkipWithError("the program ended before showing frame 0");
          return;
        }
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }  // the program is killed here
    x.WaitForNoWindow(kMainTitle);
  }
}
BENCHMARK(BM_StartToFrameZero)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From asking the shown window to close, as a window manager does, to the
// process's end.
void BM_CloseToExit(benchmark::State& state) {
  XDriver x;
  const ReferenceFrames reference(SamplePath());
  for (auto _ : state) {
    ChildProcess process(ProgramPath(), {}, {"QT_QPA_PLATFORM=xcb"});
    std::vector<XWindowId> windows;
    while ((windows = x.FindWindows(kMainTitle)).empty()) {
    }
    const TRect frame = x.Geometry(windows.front());
    if (!x.WaitForImage({frame.Left + 79, frame.Top + 45, frame.Left + 719, frame.Top + 525},
                        [&](const TScreenImage& image) { return image == reference[0]; })) {
      state.SkipWithError("the program did not show frame 0");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    x.RequestClose(windows.front());
    if (!process.WaitForExit(std::chrono::seconds(10))) {
      state.SkipWithError("the program did not end");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    x.WaitForNoWindow(kMainTitle);
  }
}
BENCHMARK(BM_CloseToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The start has no target: it is reported beside the raw decode of the same frames.
KELVARO_RATIO("BM_StoreLoadSample", "BM_RawDecodeSample", 1.2);
KELVARO_RATIO("BM_StartToFrameZero", "BM_RawDecodeSample", 0);
// Closing ends the process at once: a small part of what starting it takes.
KELVARO_RATIO("BM_CloseToExit", "BM_StartToFrameZero", 0.5);
