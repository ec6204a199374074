#include <climits>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_inputs.h"
#include "fuzz/readers.h"
#include "img360/region_decoder.h"
#include "img360/spin_trailer.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"

namespace {

using TRegion = TRegionDecoder::TRegion;

struct TDecoded {
  bool Done = false;
  int Warnings = 0;
  TRegion Region;
  TBitmap Pixels;
  bool Clean() const { return Done && Warnings == 0; }
};

void Decode(TRegionDecoder& decoder, std::span<const std::uint8_t> datastream, int eighths, TRegion asked,
            TDecoded& decoded) {
  decoder.OnWarning = [&](const std::string&) { ++decoded.Warnings; };
  try {
    decoded.Region = decoder.DecodeRegion(datastream, eighths, asked, decoded.Pixels);
    decoded.Done = true;
    FUZZ_CHECK(decoded.Region.Width == 0 ||
               (decoded.Pixels.Width() == decoded.Region.Width && decoded.Pixels.Height() == decoded.Region.Height));
    if (decoded.Region.Width > 0)
      TouchBytes(decoded.Pixels.Bits(), std::size_t(decoded.Pixels.Stride()) * std::size_t(decoded.Pixels.Height()));
  } catch (const Exception&) {
  }
  decoder.OnWarning = [](const std::string&) {};
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.PixelFormat() == b.PixelFormat() &&
         std::memcmp(a.Bits(), b.Bits(), std::size_t(a.Stride()) * std::size_t(a.Height())) == 0;
}

// The region's pixels are those of the whole image at `at` within it.
bool SameAsWholeAt(const TBitmap& region, const TBitmap& whole, const TRegion& at) {
  const int bytesPerPixel = region.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3;
  if (region.PixelFormat() != whole.PixelFormat()) return false;
  for (int y = 0; y < at.Height; ++y)
    if (std::memcmp(region.ScanLine(y), whole.ScanLine(at.Top + y) + std::size_t(at.Left) * bytesPerPixel,
                    std::size_t(at.Width) * bytesPerPixel) != 0)
      return false;
  return true;
}

// A region of a scaled image of width x height chosen by the bits: anywhere,
// of any size, sometimes reaching past the image's right or bottom edge.
TRegion ChosenRegion(std::uint32_t bits, int width, int height) {
  const auto pick = [&](int range) {
    const int value = int(bits % std::uint32_t(range));
    bits = bits / std::uint32_t(range) * 2654435761u + 0x9E3779B9u;
    return value;
  };
  const int left = pick(width), top = pick(height);
  return {left, top, 1 + pick(width - left + 8), 1 + pick(height - top + 8)};
}

}  // namespace

// The zoomed view's decodes of a frame at every scale, each of a region the
// input's bytes choose: a region that decodes without a warning has the
// pixels of the whole image decoded at that scale, and the same whether the
// datastream is entered at the restart marker above it or read from its top.
void ExerciseRegionDecode(const std::uint8_t* data, std::size_t size) {
  if (DeclaredPixels(data, size) > kFuzzPixelLimit) return;
  const std::span<const std::uint8_t> datastream(data, size);
  TRegionDecoder decoder(nullptr);
  decoder.OnWarning = [](const std::string&) {};
  TFrameSize natural;
  try {
    natural = decoder.ReadShape(datastream).Natural;
  } catch (const Exception&) {
  }
  const std::uint32_t seed = Crc32(datastream);
  for (int eighths = 1; natural.Width > 0 && natural.Height > 0 && eighths <= 8; ++eighths) {
    TDecoded whole, entered, fromTop;
    Decode(decoder, datastream, eighths, {0, 0, INT_MAX, INT_MAX}, whole);
    if (!whole.Clean() || whole.Region.Width == 0) continue;
    const TRegion asked =
        ChosenRegion(seed * std::uint32_t(eighths) + std::uint32_t(eighths), whole.Region.Width, whole.Region.Height);
    Decode(decoder, datastream, eighths, asked, entered);
    decoder.SetEnterAtRestarts(false);
    Decode(decoder, datastream, eighths, asked, fromTop);
    decoder.SetEnterAtRestarts(true);
    for (const TDecoded* region : {&entered, &fromTop}) {
      if (!region->Clean()) continue;
      const TRegion clipped{asked.Left, asked.Top, std::min(asked.Width, whole.Region.Width - asked.Left),
                            std::min(asked.Height, whole.Region.Height - asked.Top)};
      FUZZ_CHECK(region->Region == clipped);
      FUZZ_CHECK(SameAsWholeAt(region->Pixels, whole.Pixels, clipped));
    }
    if (entered.Clean() && fromTop.Clean()) FUZZ_CHECK(SamePixels(entered.Pixels, fromTop.Pixels));
  }
  // Whatever happened, the same decoder reads the next datastream.
  TBitmap known;
  FUZZ_CHECK(decoder.DecodeRegion(KnownDatastream(), 8, {0, 0, kKnownWidth, kKnownHeight}, known) ==
             (TRegion{0, 0, kKnownWidth, kKnownHeight}));
}
