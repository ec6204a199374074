#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/colour_rows.h"
#include "img360/frame_decoder.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

namespace {

// A frame that carries the bytes as its profile, in APP2 chunks of at most
// 65519 bytes numbered in turn, before the known datastream's own markers.
std::vector<std::uint8_t> WithProfile(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t>& known = KnownDatastream();
  constexpr std::size_t kChunk = 65519;
  const std::size_t chunks = size == 0 ? 0 : (size + kChunk - 1) / kChunk;
  std::vector<std::uint8_t> out(known.begin(), known.begin() + 2);
  if (chunks > 255) return known;
  for (std::size_t i = 0; i < chunks; ++i) {
    const std::size_t part = std::min(kChunk, size - i * kChunk), length = 2 + 14 + part;
    static const char signature[] = "ICC_PROFILE";
    out.insert(out.end(), {0xFF, 0xE2, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), signature, signature + 12);
    out.push_back(std::uint8_t(i + 1));
    out.push_back(std::uint8_t(chunks));
    out.insert(out.end(), data + i * kChunk, data + i * kChunk + part);
  }
  out.insert(out.end(), known.begin() + 2, known.end());
  return out;
}

}  // namespace

// The reading of a frame's colour profile: the bytes as a datastream (its own
// chunks, numbered as they are), as the profile a sound frame carries, and as
// the display's. A profile is used or ignored, never a failure of a frame
// that decodes without it, and the frame keeps its size and layout.
void ExerciseColourProfile(const std::uint8_t* data, std::size_t size) {
  TFrameDecoder decoder(nullptr);
  decoder.OnWarning = [](const std::string&) {};
  if (DeclaredPixels(data, size) <= kFuzzPixelLimit) {
    TMemoryStream frame;
    try {
      decoder.ColourProfile({data, size});
      decoder.DecodeFrame({data, size}, frame);
    } catch (const Exception&) {
      FUZZ_CHECK(frame.Size() == 0);
    }
  }
  const std::vector<std::uint8_t> profiled = WithProfile(data, size);
  const auto display = std::make_shared<const TColourTarget>(std::span<const std::uint8_t>(data, size));
  for (const auto& target : {TColourTarget::SRGB(), display}) {
    decoder.SetColourTarget(target);
    TMemoryStream frame;
    decoder.DecodeFrame(profiled, frame);
    frame.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(frame);
    FUZZ_CHECK(bitmap.Width() == kKnownWidth && bitmap.Height() == kKnownHeight);
    FUZZ_CHECK(bitmap.PixelFormat() == TPixelFormat::pf24bit);
    TouchBytes(bitmap.Bits(), std::size_t(bitmap.Stride()) * std::size_t(bitmap.Height()));
  }
}
