#include "retouch/shifted_frame.h"

#include <cmath>
#include <cstring>

void ShiftAndCut(TBGRRows& rows, double shift, const TPixelBox& cut, const TChannels& fill, TBitmap& target) {
  const int width = cut.Right - cut.Left, height = cut.Bottom - cut.Top;
  target.NewImageForWriting(width, height, TPixelFormat::pf24bit, {});
  // Output pixel x reads the frame at x - shift: whole pixels `whole` back,
  // and the part `part` of the next pixel to the left.
  const double from = std::floor(shift);
  const int whole = int(from);
  const double part = shift - from;
  const int frameWidth = rows.Width();
  std::uint8_t fillBytes[3];
  for (std::size_t c = 0; c < 3; ++c) fillBytes[c] = std::uint8_t(std::lround(fill[c]));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = rows.Row(cut.Top + y);
    std::uint8_t* row = target.ScanLine(y);
    auto at = [&](int x, std::size_t c) {
      return x < 0 || x >= frameWidth ? fillBytes[c] : source[3 * std::size_t(x) + c];
    };
    for (int x = 0; x < width; ++x) {
      const int right = cut.Left + x - whole;  // the pixel weighted 1 - part
      for (std::size_t c = 0; c < 3; ++c) {
        const double value = (1 - part) * at(right, c) + part * at(right - 1, c);
        row[3 * std::size_t(x) + c] = std::uint8_t(std::lround(value));
      }
    }
    std::memset(row + 3 * std::size_t(width), 0, std::size_t(target.Stride()) - 3 * std::size_t(width));
  }
}
