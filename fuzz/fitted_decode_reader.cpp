#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/frame_decoder.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

namespace {

constexpr TFrameSize kBox{64, 48};

// The frame is a BMP image that fits the box, every pixel there.
void CheckFitted(TMemoryStream& frame) {
  frame.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(frame);
  FUZZ_CHECK(bitmap.Width() >= 1 && bitmap.Width() <= kBox.Width);
  FUZZ_CHECK(bitmap.Height() >= 1 && bitmap.Height() <= kBox.Height);
  TouchBytes(bitmap.Bits(), std::size_t(bitmap.Stride()) * std::size_t(bitmap.Height()));
}

}  // namespace

// The store's decode of a frame fitted to a box: DCT scaling, then area
// averaging, under the store's input limits. Inputs up to 64 Mpixel declared
// are taken: a small one that makes the fitted decode run long or take much
// memory is a finding.
void ExerciseFittedDecode(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzLargePixelLimit) return;
  TFrameDecoder decoder(nullptr);
  decoder.OnWarning = [](const std::string&) {};
  decoder.SetFitBox(kBox.Width, kBox.Height);
  TMemoryStream frame;
  try {
    decoder.DecodeFrame({data, size}, frame);
    CheckFitted(frame);
  } catch (const Exception&) {
    FUZZ_CHECK(frame.Size() == 0);  // cut back to where it began
  }
  // Whatever happened, the same decoder fits the next frame.
  frame.Clear();
  decoder.DecodeFrame(KnownDatastream(), frame);
  CheckFitted(frame);
}
