// Loading a container through the store against a plain libjpeg-turbo decode
// of the same frames, and walking loaded frames as the viewer's timer does.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bitmap360.h"
#include "ratio.h"
#include "synthetic_frames.h"

namespace {

constexpr int kFrames = 36;

struct TBenchData {
  std::vector<TBytes> Frames = SyntheticFrames(kFrames, 640, 480);
  std::string Container = (std::filesystem::temp_directory_path() /
                           ("kelvaro-bench-" + std::to_string(::getpid()) + ".360"))
                              .string();
  TBenchData() { WriteContainerFile(Container, Frames); }
  ~TBenchData() { std::filesystem::remove(Container); }
};

TBenchData& Data() {
  static TBenchData data;
  return data;
}

// Every frame decoded by the store, from reading the file to holding the
// BMP images; per iteration, the whole container.
void BM_StoreLoadFromFile(benchmark::State& state) {
  TBitmap360 store(nullptr);
  for (auto _ : state) {
    store.LoadFromFile(Data().Container);
    benchmark::DoNotOptimize(store.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// The same frames with libjpeg-turbo alone: one decompressor, rows straight
// into one bottom-up blue-green-red buffer, as little as a decoder can do.
void BM_PlainLibjpegDecode(benchmark::State& state) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    for (const TBytes& frame : Data().Frames) {
      jpeg_mem_src(&info, frame.data(), static_cast<unsigned long>(frame.size()));
      jpeg_read_header(&info, TRUE);
      info.out_color_space = JCS_EXT_BGR;
      jpeg_start_decompress(&info);
      const std::size_t stride = (std::size_t(info.output_width) * 3 + 3) / 4 * 4;
      pixels.resize(stride * info.output_height);
      while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
      }
      jpeg_finish_decompress(&info);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  jpeg_destroy_decompress(&info);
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

BENCHMARK(BM_StoreLoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainLibjpegDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NextCopyCurrentTo)->Unit(benchmark::kMicrosecond);

// Besides decoding, the store copies every frame once into memory of its own
// that it keeps, fresh from the kernel (which clears it first); the reference
// reuses one buffer. The frames' memory comes in huge pages where the kernel
// gives them, else the page faults of that fresh memory weigh more than the
// decoding wherever a fault is dear (virtual machines).
KELVARO_RATIO("BM_StoreLoadFromFile", "BM_PlainLibjpegDecode", 1.20);

}  // namespace
