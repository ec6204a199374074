#include "retouch/background.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The border read: a band this part of the frame's smaller side wide, at least
// two pixels.
constexpr int kBorderParts = 50;
// Most of the border must lie this close to its median colour (in levels, or
// in multiples of its noise when that is larger).
constexpr double kNearBorder = 12;
constexpr double kNearInNoise = 3;
constexpr double kBorderShare = 0.6;
// A border noisier than this hides the object's faint parts.
constexpr double kMostNoise = 8;
// Below this brightness the object's dark parts cannot be told from it.
constexpr double kDarkest = 40;
// A background is near white when its darkest channel is at least this, and
// its channels lie this close together.
constexpr double kLeastWhite = 160;
constexpr double kMostTint = 40;

// Counts of the values 0 to 255 one channel or distance takes.
using THistogram = std::array<std::size_t, 256>;

// The value at `rank` (0 the smallest) of those counted, as a sort would put it.
int Ranked(const THistogram& counts, std::size_t rank) {
  std::size_t below = 0;
  for (int value = 0; value < 255; ++value) {
    below += counts[std::size_t(value)];
    if (below > rank) return value;
  }
  return 255;
}

}  // namespace

double TBackground::ObjectDistance() const { return std::max(16.0, 4 * Noise + 6); }

bool TBackground::NearWhite() const {
  const auto [least, most] = std::minmax({Colour[0], Colour[1], Colour[2]});
  return least >= kLeastWhite && most - least <= kMostTint;
}

TBackgroundReading ReadBackground(TBGRRows& rows) {
  const int width = rows.Width(), height = rows.Height();
  const int band = std::max(2, std::min(width, height) / kBorderParts);
  TBackgroundReading reading;
  if (width < 2 * band + 1 || height < 2 * band + 1) {
    reading.Problem = "the frame is too small to tell a background from";
    return reading;
  }
  // The border read twice, counted, not copied: a camera's frame has a
  // border of megabytes on every thread that looks.
  auto eachOfTheBorder = [&](auto&& take) {
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = rows.Row(y);
      const bool whole = y < band || y >= height - band;
      for (int x = 0; x < width; x = (whole || x != band - 1) ? x + 1 : width - band) take(row + 3 * x);
    }
  };
  std::array<THistogram, 3> channels{};
  std::size_t count = 0;
  eachOfTheBorder([&](const std::uint8_t* pixel) {
    for (std::size_t c = 0; c < 3; ++c) ++channels[c][pixel[c]];
    ++count;
  });
  TBackground background;
  for (std::size_t c = 0; c < 3; ++c) background.Colour[c] = Ranked(channels[c], count / 2);
  THistogram distances{};
  eachOfTheBorder(
      [&](const std::uint8_t* pixel) { ++distances[std::size_t(ColourDistance(pixel, background.Colour))]; });
  // The distance most of the border stays within: about one standard
  // deviation of its noise where it is background.
  background.Noise = Ranked(distances, count * 68 / 100);
  const double near = std::max(kNearBorder, kNearInNoise * background.Noise);
  std::size_t within = 0;
  for (int d = 0; d <= std::min(255, int(near)); ++d) within += distances[std::size_t(d)];
  if (double(within) < kBorderShare * double(count) || background.Noise > kMostNoise) {
    reading.Problem = "no background: the frame's border is not of one colour";
    return reading;
  }
  if (Luma(background.Colour) < kDarkest) {
    reading.Problem = "the background is too dark to tell the object from";
    return reading;
  }
  reading.Found = background;
  return reading;
}
