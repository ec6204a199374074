/*
 * Turns a stored frame into the tightly packed RGB or RGBA samples an encoder takes. It brings
 * unusual pixel formats to 24 bits, finds the part of the canvas the frame covers, fills the
 * canvas with the backdrop if some of it stays bare, and copies the covered part row by row.
 */
#include "publish/frame_pixels.h"

#include <algorithm>

void CanvasPixels(const TBitmap& frame, TFrameSize canvas, int channels, TColor backdrop, TFramePixels& pixels) {
  TBitmap converted;
  const TBitmap* source = &frame;
  if (frame.PixelFormat() != TPixelFormat::pf24bit && frame.PixelFormat() != TPixelFormat::pf8bit) {
    // Converted in a copy, since the caller's frame is const.
    converted.Assign(frame);
    converted.SetPixelFormat(TPixelFormat::pf24bit);
    source = &converted;
  }
  pixels.Width = canvas.Width;
  pixels.Height = canvas.Height;
  pixels.Channels = channels;
  const std::size_t stride = std::size_t(pixels.Stride());
  // Old samples survive the resize when the buffer is reused, so each one must be overwritten
  // below, by the backdrop or by the frame.
  pixels.Samples.resize(stride * std::size_t(canvas.Height));

  // Where the frame lies on the canvas: centred, either way.
  const int left = (canvas.Width - source->Width()) / 2, top = (canvas.Height - source->Height()) / 2;
  // The covered columns. A frame 600 wide on a canvas of 800 has left 100 and covers 100 to 699;
  // one 1000 wide has left -100, covers 0 to 799 and is read from its column 100.
  const int x0 = std::max(0, left), x1 = std::min(canvas.Width, left + source->Width());
  const int y0 = std::max(0, top), y1 = std::min(canvas.Height, top + source->Height());
  const bool covered = x0 == 0 && y0 == 0 && x1 == canvas.Width && y1 == canvas.Height;
  if (!covered) {
    for (std::size_t i = 0; i < pixels.Samples.size(); i += std::size_t(channels)) {
      pixels.Samples[i] = RedOf(backdrop);
      pixels.Samples[i + 1] = GreenOf(backdrop);
      pixels.Samples[i + 2] = BlueOf(backdrop);
      if (channels == 4) pixels.Samples[i + 3] = 255;
    }
  }
  const bool indexed = source->PixelFormat() == TPixelFormat::pf8bit;
  const std::vector<TRGBQuad>& palette = source->Palette();
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = source->ScanLine(y - top);
    std::uint8_t* out = pixels.Samples.data() + std::size_t(y) * stride + std::size_t(x0) * std::size_t(channels);
    for (int x = x0; x < x1; ++x, out += channels) {
      const int from = x - left;
      if (indexed) {
        const std::uint8_t index = row[from];
        // An index past the palette's end takes a default entry instead of reading beyond the
        // array.
        const TRGBQuad entry = index < palette.size() ? palette[index] : TRGBQuad{};
        out[0] = entry.Red;
        out[1] = entry.Green;
        out[2] = entry.Blue;
      } else {
        // 24-bit rows hold blue, green, red, so the order is turned round.
        out[0] = row[3 * from + 2];
        out[1] = row[3 * from + 1];
        out[2] = row[3 * from];
      }
      if (channels == 4) out[3] = 255;
    }
  }
}
