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

TLevelSpread LevelSpread(const std::vector<TChannels>& gains) {
  std::vector<double> exposures, reds, blues;
  for (const TChannels& gain : gains) {
    if (gain[0] <= 0 || gain[1] <= 0 || gain[2] <= 0) continue;
    const TChannels level{1 / gain[0], 1 / gain[1], 1 / gain[2]};
    exposures.push_back(Luma(level));
    blues.push_back(level[0] / level[1]);
    reds.push_back(level[2] / level[1]);
  }
  auto range = [](const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return 100 * (*most - *least);
  };
  return {range(exposures), std::max(range(reds), range(blues))};
}
