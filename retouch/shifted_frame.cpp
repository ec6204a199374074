#include "retouch/shifted_frame.h"

#include <algorithm>
#include <cmath>

#include "retouch/white_mask.h"

TShiftedRows::TShiftedRows(TBGRRows& frame, double shift, const TPixelBox& cut, const TChannels& fill,
                           const TChannels& gain, std::span<const std::uint8_t> white)
    : FFrame(frame),
      FCut(cut),
      FWhole(int(std::floor(shift))),
      FPart(shift - std::floor(shift)),
      FGain(gain),
      FWhite(white),
      FRow(std::size_t(cut.Right - cut.Left) * 3) {
  for (std::size_t c = 0; c < 3; ++c) FFill[c] = std::uint8_t(std::lround(fill[c]));
}

const std::uint8_t* TShiftedRows::Row(int y) {
  const std::uint8_t* source = FFrame.Row(FCut.Top + y);
  const int frameWidth = FFrame.Width();
  auto at = [&](int x, std::size_t c) { return x < 0 || x >= frameWidth ? FFill[c] : source[3 * std::size_t(x) + c]; };
  const std::uint8_t* weights =
      FWhite.empty() ? nullptr : FWhite.data() + std::size_t(FCut.Top + y) * std::size_t(frameWidth);
  auto weight = [&](int x) { return x < 0 || x >= frameWidth ? kWhollyBackground : weights[x]; };
  const int width = Width();
  for (int x = 0; x < width; ++x) {
    const int from = FCut.Left + x - FWhole;  // weighted 1 - FPart
    const double white = weights ? ((1 - FPart) * weight(from) + FPart * weight(from - 1)) / kWhollyBackground : 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
      double value = FGain[c] * ((1 - FPart) * at(from, c) + FPart * at(from - 1, c));
      value += white * (255 - value);
      FRow[3 * std::size_t(x) + c] = std::uint8_t(std::lround(std::clamp(value, 0.0, 255.0)));
    }
  }
  return FRow.data();
}
