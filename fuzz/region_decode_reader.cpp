#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/region_decoder.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

namespace {

using TRegion = TRegionDecoder::TRegion;

struct TDecoded {
  bool Done = false;
  int Warnings = 0;
  TRegion Region;
  TBitmap Pixels;
};

void DecodeLowerHalf(TRegionDecoder& decoder, const std::uint8_t* data, std::size_t size, TFrameSize natural,
                     TDecoded& decoded) {
  decoder.OnWarning = [&](const std::string&) { ++decoded.Warnings; };
  const TRegion lower{natural.Width / 4, natural.Height / 2, natural.Width / 2, natural.Height - natural.Height / 2};
  try {
    decoded.Region = decoder.DecodeRegion({data, size}, 8, lower, decoded.Pixels);
    decoded.Done = true;
    FUZZ_CHECK(decoded.Region.Width == 0 ||
               (decoded.Pixels.Width() == decoded.Region.Width && decoded.Pixels.Height() == decoded.Region.Height));
    if (decoded.Region.Width > 0)
      TouchBytes(decoded.Pixels.Bits(), std::size_t(decoded.Pixels.Stride()) * std::size_t(decoded.Pixels.Height()));
  } catch (const Exception&) {
  }
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.PixelFormat() == b.PixelFormat() &&
         std::memcmp(a.Bits(), b.Bits(), std::size_t(a.Stride()) * std::size_t(a.Height())) == 0;
}

}  // namespace

// The zoomed view's decode of the lower half of a frame, entered at the
// restart marker above it where it has them, and read from its top: a
// datastream that decodes without a warning either way must give the same
// pixels both ways.
void ExerciseRegionDecode(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzPixelLimit) return;
  TRegionDecoder decoder(nullptr);
  decoder.OnWarning = [](const std::string&) {};
  TFrameSize natural;
  try {
    natural = decoder.ReadShape({data, size}).Natural;
  } catch (const Exception&) {
  }
  if (natural.Width > 0 && natural.Height > 0) {
    TDecoded entered, fromTop;
    DecodeLowerHalf(decoder, data, size, natural, entered);
    decoder.SetEnterAtRestarts(false);
    DecodeLowerHalf(decoder, data, size, natural, fromTop);
    if (entered.Done && fromTop.Done && entered.Warnings == 0 && fromTop.Warnings == 0) {
      FUZZ_CHECK(entered.Region == fromTop.Region);
      FUZZ_CHECK(entered.Region.Width == 0 || SamePixels(entered.Pixels, fromTop.Pixels));
    }
    decoder.SetEnterAtRestarts(true);
  }
  // Whatever happened, the same decoder reads the next datastream.
  TBitmap known;
  decoder.OnWarning = [](const std::string&) {};
  FUZZ_CHECK(decoder.DecodeRegion(KnownDatastream(), 8, {0, 0, kKnownWidth, kKnownHeight}, known) ==
             (TRegion{0, 0, kKnownWidth, kKnownHeight}));
}
