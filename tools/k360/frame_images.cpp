#include "frame_images.h"

#include <cstring>

#include "exceptions.h"
#include "fit_size.h"
#include "gdi.h"
#include "jpeg_compressor.h"
#include "png_file.h"
#include "tool_dialogs.h"

TImageKind SniffImageKind(TMemoryStream& bytes) {
  const std::uint8_t* data = bytes.Memory();
  const std::size_t size = std::size_t(bytes.Size());
  if (IsPNG(data, size)) return TImageKind::PNG;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return TImageKind::BMP;
  return TImageKind::JPEG;
}

void DecodeJPEGFrame(TBitmap360& store, TMemoryStream& datastream, TPicture& picture) {
  TWarningCollector warnings;
  datastream.SetPosition(0);
  store.ReplaceFrame(datastream, true, 0);
  std::vector<std::string> seen = warnings.Take();
  if (!seen.empty()) throw EInvalidGraphic(seen.front());
  store.CopyCurrentTo(picture);
}

void DecodeImage(TBitmap360& store, TMemoryStream& bytes, TPicture& picture) {
  bytes.SetPosition(0);
  switch (SniffImageKind(bytes)) {
    case TImageKind::JPEG:
      DecodeJPEGFrame(store, bytes, picture);
      break;
    case TImageKind::PNG:
      DecodePNG(bytes.Memory(), std::size_t(bytes.Size()), picture.Bitmap());
      break;
    case TImageKind::BMP:
      picture.Bitmap().LoadFromStream(bytes);
      break;
  }
  if (picture.Width() < 1 || picture.Height() < 1) throw EInvalidGraphic("the image has no pixels");
}

std::unique_ptr<TBitmap> FitBitmap(const TBitmap& bitmap, int boxWidth, int boxHeight) {
  const TFrameSize fitted = FittedSize(bitmap.Width(), bitmap.Height(), boxWidth, boxHeight);
  if (fitted.Width == bitmap.Width() && fitted.Height == bitmap.Height()) return nullptr;
  return HalftoneStretch(bitmap, fitted.Width, fitted.Height, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}

void EncodeJPEG(const TBitmap& bitmap, int quality, TStream& target) {
  // Through 24 bits, so that an indexed image goes out in its palette's colours.
  TBitmap rows;
  rows.Assign(bitmap);
  rows.SetPixelFormat(TPixelFormat::pf24bit);
  TJPEGStreamCompressor compressor(nullptr);
  compressor.SetQuality(quality);
  compressor.CompressBitmapToStream(rows, target);
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
