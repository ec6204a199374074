// Decoding one 640 x 480 frame (4:2:0, quality 85) into a picture, against a
// plain libjpeg-turbo decode of the same bytes into a buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/plain_decoder.h"
#include "bench/support/ratio.h"
#include "jpeg/jpeg_compressor.h"
#include "jpeg/jpeg_decompressor.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A photograph-like frame: smooth shading, shapes with edges and fine grain.
const std::vector<std::uint8_t>& Frame() {
  // Drawn and encoded on the first call only; both benchmarks make that call ahead of their timed
  // loops and then decode identical bytes.
  static const std::vector<std::uint8_t> bytes = [] {
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(kWidth, kHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = picture.ScanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        // The top five bits, 0 to 31, give grain of -16 to 15.
        int grain = int(noise >> 27) - 16;
        double dx = x - 320.0, dy = y - 260.0;
        // An ellipse centred at (320, 260), 200 pixels to either side and about 118 up and down,
        // since 118 squared is close to 14000.
        bool object = dx * dx / 40000 + dy * dy / 14000 < 1;
        double shade = 0.5 + 0.5 * std::sin(x / 37.0) * std::cos(y / 23.0);
        int r = object ? int(180 * shade) + 40 : 90 + y / 6;
        int g = object ? int(60 + 90 * shade) : 110 + x / 8;
        int b = object ? 50 : 160 - y / 5;
        // A pf24bit row holds blue first, then green and red.
        row[3 * x] = std::uint8_t(std::clamp(b + grain, 0, 255));
        row[3 * x + 1] = std::uint8_t(std::clamp(g + grain, 0, 255));
        row[3 * x + 2] = std::uint8_t(std::clamp(r + grain, 0, 255));
      }
    }
    TJPEGFileCompressor compressor(nullptr);
    compressor.SetQuality(85);
    TMemoryStream stream;
    compressor.CompressBitmapToStream(picture, stream);
    // Copied out because the stream and its memory end with this lambda.
    return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
  }();
  return bytes;
}

void BM_DecompressToPicture(benchmark::State& state) {
  TMemoryStream stream;
  stream.WriteBuffer(Frame().data(), std::int64_t(Frame().size()));
  TJPEGFileDecompressor decompressor(nullptr);
  TPicture picture;
  for (auto _ : state) {
    // Writing left the position at the end, and each decode reads from the stream again, so every
    // pass starts by going back to the first byte.
    stream.SetPosition(0);
    decompressor.DecompressToPicture(&picture, stream);
    benchmark::DoNotOptimize(picture.Bitmap().ScanLine(0));
  }
  // The size of the encoded frame, not of the decoded pixels.
  state.counters["bytes"] = double(Frame().size());
}
BENCHMARK(BM_DecompressToPicture);

// The library on its own.
void BM_PlainLibjpegTurbo(benchmark::State& state) {
  const std::vector<std::uint8_t>& frame = Frame();
  TPlainDecoder decoder;
  for (auto _ : state) {
    decoder.Decode(frame.data(), frame.size());
    benchmark::DoNotOptimize(decoder.Pixels());
  }
}
BENCHMARK(BM_PlainLibjpegTurbo);

// The target allows the picture path a tenth more time than the library: 2.2 ms where the plain
// decode takes 2 ms.
KELVARO_RATIO("BM_DecompressToPicture", "BM_PlainLibjpegTurbo", 1.10);

}  // namespace
