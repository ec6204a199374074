#include "retouch/level_gains.h"

#include <algorithm>
#include <numeric>

namespace {

const TSilhouette& MedianFrame(const std::vector<TSilhouette>& frames) {
  std::vector<std::size_t> order(frames.size());
  std::iota(order.begin(), order.end(), 0);
  auto middle = order.begin() + std::ptrdiff_t(order.size() / 2);
  std::nth_element(order.begin(), middle, order.end(), [&](std::size_t a, std::size_t b) {
    return Luma(frames[a].BackgroundLevel) < Luma(frames[b].BackgroundLevel);
  });
  return frames[*middle];
}

}  // namespace

std::vector<TChannels> LevelGains(const std::vector<TSilhouette>& frames) {
  const TSilhouette& median = MedianFrame(frames);
  std::vector<TChannels> gains;
  for (const TSilhouette& frame : frames) {
    TChannels gain{1, 1, 1};
    for (std::size_t c = 0; c < 3; ++c) {
      // g minimises m (g B - B')^2 + n (g O - O')^2, each level weighed by
      // the pixels it is the mean of: an object seen end-on, small, changes
      // its colour as it turns and says little of the light.
      const double b = frame.BackgroundLevel[c], o = frame.ObjectLevel[c];
      const double m = frame.BackgroundArea, n = frame.Area;
      const double weight = m * b * b + n * o * o;
      if (weight > 0) gain[c] = (m * b * median.BackgroundLevel[c] + n * o * median.ObjectLevel[c]) / weight;
    }
    gains.push_back(gain);
  }
  return gains;
}

TChannels NeutralGains(const std::vector<TSilhouette>& frames) {
  const TChannels& background = MedianFrame(frames).BackgroundLevel;
  const double brightest = std::max({background[0], background[1], background[2]});
  TChannels gains{1, 1, 1};
  for (std::size_t c = 0; c < 3; ++c)
    if (background[c] > 0) gains[c] = brightest / background[c];
  return gains;
}
