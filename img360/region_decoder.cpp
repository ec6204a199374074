#include "region_decoder.h"

#include <cmath>

#include "exceptions.h"
#include "scope_guard.h"

TRegionDecoder::TRegion TRegionDecoder::DecodeRegion(std::span<const std::uint8_t> datastream, int eighths,
                                                     TRegion region, TBitmap& target) {
  if (eighths < 1 || eighths > 8) throw ERangeError();
  SetFitBox(0, 0);
  BeginBytes(datastream);
  auto end = OnScopeExit([this] { EndBytes(); });
  jpeg_decompress_struct& info = Info();
  ResettingOnFailure([&] {
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    LibraryCall([&] { jpeg_calc_output_dimensions(&info); });
  });
  return DecompressRegionToRows(region, [&](int width, int height, TPixelFormat format,
                                            const std::vector<TRGBQuad>& palette) {
    target.NewImageForWriting(width, height, format, palette);
    return target.Bits();
  });
}

int RegionScaleEighths(double zoom) {
  for (int eighths = 1; eighths < 8; ++eighths)
    if (eighths >= zoom * 8 - 1e-9) return eighths;
  return 8;
}
