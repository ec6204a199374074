#include "tools/k360/frame_images.h"

#include <cstring>
#include <utility>

#include "img360/area_average.h"
#include "img360/fit_size.h"
#include "jpeg/jpeg_compressor.h"
#include "platform/core/bmp_file.h"
#include "platform/core/exceptions.h"
#include "tools/k360/image_limits.h"
#include "tools/k360/png_file.h"
#include "tools/k360/tool_dialogs.h"

TImageKind SniffImageKind(TMemoryStream& bytes) {
  const std::uint8_t* data = bytes.Memory();
  const std::size_t size = std::size_t(bytes.Size());
  if (IsPNG(data, size)) return TImageKind::PNG;
  // The size test comes first, so a stream of 0 or 1 bytes is not read past its end and falls
  // through to JPEG.
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return TImageKind::BMP;
  return TImageKind::JPEG;
}

void DecodeJPEGFrame(TBitmap360& store, TMemoryStream& datastream, TPicture& picture) {
  // Must exist before ReplaceFrame runs to collect its warnings. The picture is filled only when
  // there were none, though the store has been given the new frame by then.
  TWarningCollector warnings;
  datastream.SetPosition(0);
  store.ReplaceFrame(datastream, true, 0);
  std::vector<std::string> seen = warnings.Take();
  if (!seen.empty()) throw EInvalidGraphic(seen.front());
  store.CopyCurrentTo(picture);
}

namespace {

// The image area-averaged to the size it has fitted to the box, in 24 bits;
// as it is when it already fits. A 24-bit image's rows are read where they
// are, never copied.
void AverageToFit(const TBitmap& image, TFrameSize box, TBitmap& target) {
  TBitmap rows;
  rows.Assign(image);
  rows.SetPixelFormat(TPixelFormat::pf24bit);
  const TFrameSize fitted = FittedSize(rows.Width(), rows.Height(), box.Width, box.Height);
  if (fitted == TFrameSize{rows.Width(), rows.Height()}) {
    target.Assign(rows);
    return;
  }
  target.NewImageForWriting(fitted.Width, fitted.Height, TPixelFormat::pf24bit, {});
  AreaAverage(std::as_const(rows).Bits(), rows.Width(), rows.Height(), rows.Stride(), target.Bits(), fitted.Width,
              fitted.Height, target.Stride(), 3);
}

}  // namespace

void DecodeFitted(TBitmap360& store, TMemoryStream& bytes, TFrameSize box, TPicture& picture) {
  bytes.SetPosition(0);
  const TImageKind kind = SniffImageKind(bytes);
  if (kind == TImageKind::JPEG) {
    store.SetFitBox(box.Width, box.Height);
    DecodeJPEGFrame(store, bytes, picture);
    return;
  }
  TBitmap image;
  if (kind == TImageKind::PNG) {
    DecodePNG(bytes.Memory(), std::size_t(bytes.Size()), image);
  } else {
    // Its pixels are read, and converted to 24 bits below, only once their
    // size is known to be within the limits.
    if (const std::optional<TImageShape> shape = ReadBMPShape(bytes))
      CheckFrameImageSize("BMP", shape->Width, shape->Height);
    image.LoadFromStream(bytes);
  }
  if (image.Width() < 1 || image.Height() < 1) throw EInvalidGraphic("the image has no pixels");
  AverageToFit(image, box, picture.Bitmap());
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
