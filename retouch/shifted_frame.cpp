/*
 * Resamples one row of the cut at a time: each output pixel blends two neighbouring source pixels
 * by the shift's fraction, takes the gain, and is drawn toward white by the mask. The constructor
 * splits the shift once; Row then runs a checked path at the ends and a plain one between them,
 * with the same weights in both.
 */
#include "retouch/shifted_frame.h"

#include <algorithm>
#include <cmath>

#include "retouch/white_mask.h"

// Flooring keeps the part in [0, 1) for leftward shifts too: -1.25 becomes a whole of -2 and a
// part of 0.75.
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
  // Each channel's weights of the two pixels, the gain in them.
  double near[3], left[3];
  for (std::size_t c = 0; c < 3; ++c) {
    near[c] = FGain[c] * (1 - FPart);
    left[c] = FGain[c] * FPart;
  }
  const int width = Width();
  auto make = [&](int x) {
    const int from = FCut.Left + x - FWhole;
    const double white = weights ? ((1 - FPart) * weight(from) + FPart * weight(from - 1)) / kWhollyBackground : 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
      double value = near[c] * at(from, c) + left[c] * at(from - 1, c);
      // Comes after the gain, so a pixel wholly background ends at 255 whatever its gain was.
      value += white * (255 - value);
      // Rounded half up, as the value is not negative once clamped.
      FRow[3 * std::size_t(x) + c] = std::uint8_t(std::clamp(value, 0.0, 255.0) + 0.5);
    }
  };
  // Where both pixels read lie in the frame and nothing is whitened, the same
  // without the edge's tests: nearly every pixel of most corrections.
  const int first = weights ? width : std::clamp(1 + FWhole - FCut.Left, 0, width);
  // For an uncut frame 100 wide shifted by 2.5, FWhole is 2, `first` 3 and `last` 100: output
  // pixel 3 reads source pixels 1 and 0, the leftmost full pair.
  const int last = weights ? width : std::clamp(frameWidth + FWhole - FCut.Left, first, width);
  for (int x = 0; x < first; ++x) make(x);
  const std::uint8_t* pair = source + 3 * std::ptrdiff_t(FCut.Left + first - FWhole - 1);
  std::uint8_t* out = FRow.data() + 3 * std::size_t(first);
  for (int x = first; x < last; ++x, pair += 3, out += 3)
    for (std::size_t c = 0; c < 3; ++c)
      out[c] = std::uint8_t(std::clamp(near[c] * pair[3 + c] + left[c] * pair[c], 0.0, 255.0) + 0.5);
  for (int x = last; x < width; ++x) make(x);
  return FRow.data();
}
