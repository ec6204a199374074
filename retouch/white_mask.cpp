#include "retouch/white_mask.h"

#include <algorithm>
#include <utility>

namespace {

// Set on a weight once the fill from the border has reached its pixel.
constexpr std::uint8_t kReached = 0x80;

}  // namespace

std::vector<std::uint8_t> WhiteMask(TBGRRows& rows, const TBackground& background) {
  const int width = rows.Width(), height = rows.Height();
  const double object = background.ObjectDistance();
  const double plain = object / 2;
  std::vector<std::uint8_t> mask(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.Row(y);
    std::uint8_t* weights = mask.data() + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < width; ++x) {
      const double distance = ColourDistance(row + 3 * x, background.Colour);
      // Wholly background up to the plain distance, none from the object's.
      const double share = std::clamp((object - distance) / (object - plain), 0.0, 1.0);
      weights[x] = std::uint8_t(share * kWhollyBackground + 0.5);
    }
  }
  // The fill, a run of a row at a time: each run's neighbours above and below
  // are seeded once per run, so the seeds stay few however open the ground.
  auto at = [&](int x, int y) -> std::uint8_t& { return mask[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };
  auto open = [&](int x, int y) { return at(x, y) != 0 && !(at(x, y) & kReached); };
  std::vector<std::pair<int, int>> seeds;
  for (int x = 0; x < width; ++x) seeds.insert(seeds.end(), {{x, 0}, {x, height - 1}});
  for (int y = 0; y < height; ++y) seeds.insert(seeds.end(), {{0, y}, {width - 1, y}});
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    if (!open(x, y)) continue;
    int left = x, right = x;
    while (left > 0 && open(left - 1, y)) --left;
    while (right + 1 < width && open(right + 1, y)) ++right;
    for (int i = left; i <= right; ++i) at(i, y) |= kReached;
    for (const int next : {y - 1, y + 1}) {
      if (next < 0 || next >= height) continue;
      for (int i = left; i <= right; ++i)
        if (open(i, next) && (i == left || !open(i - 1, next))) seeds.emplace_back(i, next);
    }
  }
  for (std::uint8_t& weight : mask) weight = (weight & kReached) ? std::uint8_t(weight & ~kReached) : 0;
  return mask;
}
