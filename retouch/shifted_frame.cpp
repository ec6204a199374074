#include "retouch/shifted_frame.h"

#include <algorithm>
#include <cmath>

TShiftedRows::TShiftedRows(TBGRRows& frame, double shift, const TPixelBox& cut, const TChannels& fill,
                           const TChannels& gain)
    : FFrame(frame),
      FCut(cut),
      FWhole(int(std::floor(shift))),
      FPart(shift - std::floor(shift)),
      FGain(gain),
      FRow(std::size_t(cut.Right - cut.Left) * 3) {
  for (std::size_t c = 0; c < 3; ++c) FFill[c] = std::uint8_t(std::lround(fill[c]));
}

const std::uint8_t* TShiftedRows::Row(int y) {
  const std::uint8_t* source = FFrame.Row(FCut.Top + y);
  const int frameWidth = FFrame.Width();
  auto at = [&](int x, std::size_t c) { return x < 0 || x >= frameWidth ? FFill[c] : source[3 * std::size_t(x) + c]; };
  const int width = Width();
  for (int x = 0; x < width; ++x) {
    const int from = FCut.Left + x - FWhole;  // weighted 1 - FPart
    for (std::size_t c = 0; c < 3; ++c) {
      const double value = FGain[c] * ((1 - FPart) * at(from, c) + FPart * at(from - 1, c));
      FRow[3 * std::size_t(x) + c] = std::uint8_t(std::lround(std::clamp(value, 0.0, 255.0)));
    }
  }
  return FRow.data();
}
