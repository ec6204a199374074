#include "retouch/background.h"

#include <algorithm>
#include <vector>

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

double Median(std::vector<double>& values) {
  auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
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
  std::vector<std::uint8_t> border;
  auto take = [&](const std::uint8_t* row, int from, int to) {
    border.insert(border.end(), row + 3 * from, row + 3 * to);
  };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.Row(y);
    if (y < band || y >= height - band) {
      take(row, 0, width);
    } else {
      take(row, 0, band);
      take(row, width - band, width);
    }
  }
  const std::size_t count = border.size() / 3;
  TBackground background;
  std::vector<double> values(count);
  for (int c = 0; c < 3; ++c) {
    for (std::size_t i = 0; i < count; ++i) values[i] = border[3 * i + std::size_t(c)];
    background.Colour[std::size_t(c)] = Median(values);
  }
  for (std::size_t i = 0; i < count; ++i) values[i] = ColourDistance(&border[3 * i], background.Colour);
  // The distance most of the border stays within: about one standard
  // deviation of its noise where it is background.
  std::vector<double> distances = values;
  std::nth_element(distances.begin(), distances.begin() + std::ptrdiff_t(count * 68 / 100), distances.end());
  background.Noise = distances[count * 68 / 100];
  const double near = std::max(kNearBorder, kNearInNoise * background.Noise);
  const auto within = std::count_if(values.begin(), values.end(), [&](double d) { return d <= near; });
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
