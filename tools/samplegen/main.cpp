// samplegen: renders the bundled turntable sample and writes it as a .360
// container of JPEG frames encoded by the project's own compressor.
//
//   samplegen <output.360> [frames]      (36 frames by default)
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "img360/container360.h"
#include "jpeg/jpeg_compressor.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "tools/samplegen/turntable.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void ToBitmap(const TRenderedFrame& frame, TBitmap& bitmap) {
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.SetSize(frame.Width, frame.Height);
  for (int y = 0; y < frame.Height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    // The rendered rows are packed without padding: at a width of 640, row 1 begins at byte 1920.
    const std::uint8_t* rgb = &frame.RGB[std::size_t(y) * std::size_t(frame.Width) * 3];
    for (int x = 0; x < frame.Width; ++x) {
      // The renderer stores red first and the 24-bit bitmap blue first, so the outer two bytes of
      // each pixel change places.
      row[3 * x] = rgb[3 * x + 2];
      row[3 * x + 1] = rgb[3 * x + 1];
      row[3 * x + 2] = rgb[3 * x];
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: samplegen <output.360> [frames]\n");
    return 2;
  }
  // Text that is not a number gives 0 here, which the range check below refuses.
  const int frames = argc == 3 ? std::atoi(argv[2]) : 36;
  if (frames < 1 || frames > 3600) {
    std::fprintf(stderr, "samplegen: the frame count must be 1 to 3600\n");
    return 2;
  }
  try {
    TJPEGFileCompressor compressor(nullptr);
    compressor.SetQuality(90);
    TMemoryStream container, frame;
    TBitmap bitmap;
    WriteFrameCount(container, frames);
    for (int i = 0; i < frames; ++i) {
      // The full turn is divided evenly and the first view is not repeated: 36 frames step by 10
      // degrees and end at 350.
      ToBitmap(RenderTurntable(360.0 * i / frames, kWidth, kHeight), bitmap);
      frame.Clear();
      compressor.CompressBitmapToStream(bitmap, frame);
      WriteFrameRecord(container, frame.Memory(), frame.Size());
    }
    // The container is built whole in memory, so a frame that fails to render or encode ends the
    // run before the output path is touched.
    container.SaveToFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "samplegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
