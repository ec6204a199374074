#include "frame_decoder.h"

#include "area_average.h"

namespace {

// What the library makes of one side at scale eighths / 8.
int ScaledSide(int side, int eighths) { return int((std::int64_t(side) * eighths + 7) / 8); }

}  // namespace

int DCTScaleEighths(int width, int height, TFrameSize fitted) {
  for (int eighths = 1; eighths < 8; ++eighths)
    if (ScaledSide(width, eighths) >= fitted.Width && ScaledSide(height, eighths) >= fitted.Height) return eighths;
  return 8;
}

void TFrameDecoder::SetFitBox(int width, int height) {
  FBoxWidth = width;
  FBoxHeight = height;
}

void TFrameDecoder::ReadHeader() {
  TJPEGFileDecompressor::ReadHeader();
  jpeg_decompress_struct& info = Info();
  FTarget = FittedSize(int(info.image_width), int(info.image_height), FBoxWidth, FBoxHeight);
  int eighths = DCTScaleEighths(int(info.image_width), int(info.image_height), FTarget);
  if (eighths == 8) return;
  ResettingOnFailure([&] {
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    LibraryCall([&] { jpeg_calc_output_dimensions(&info); });
  });
}

void TFrameDecoder::DecodeFrame(TStream& datastream, TStream& frame) {
  BeginRead(datastream);
  try {
    DecompressToBitmap(FDecoded);
  } catch (...) {
    EndRead();
    throw;
  }
  EndRead();
  const TFrameSize fitted = FTarget;
  // Natural frames, and scaled ones that came out at the fitted size.
  if (fitted.Width == FDecoded.Width() && fitted.Height == FDecoded.Height()) {
    FDecoded.SaveToStream(frame);
    return;
  }
  const TBitmap& decoded = FDecoded;
  FFitted.NewImageForWriting(fitted.Width, fitted.Height, decoded.PixelFormat(), decoded.Palette());
  AreaAverage(decoded.Bits(), decoded.Width(), decoded.Height(), decoded.Stride(), FFitted.Bits(), fitted.Width,
              fitted.Height, FFitted.Stride(), decoded.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3);
  FFitted.SaveToStream(frame);
}
