/*
 * Folds the shifted boxes of a row's frames into one union, then widens it by the margin and clips
 * it to the frame.
 */
#include "retouch/row_crop.h"

#include <algorithm>
#include <cmath>

TPixelBox RowCrop(const std::vector<TPixelBox>& boxes, const std::vector<double>& shifts, double marginPercent,
                  int width, int height) {
  TPixelBox all;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TPixelBox& box = boxes[i];
    if (box.Empty()) continue;
    // With `shifts` empty, as for a row left uncentred, the boxes stay in place.
    const double shift = i < shifts.size() ? shifts[i] : 0;
    // A shifted pixel spreads into its neighbour on the side it moved to.
    const TPixelBox moved{int(std::floor(box.Left + shift)), box.Top, int(std::ceil(box.Right + shift)), box.Bottom};
    if (all.Empty()) {
      all = moved;
      continue;
    }
    all = {std::min(all.Left, moved.Left), std::min(all.Top, moved.Top), std::max(all.Right, moved.Right),
           std::max(all.Bottom, moved.Bottom)};
  }
  // A union 210 wide with a margin of 5 % gives 10.5, so 11 pixels a side; from Left 4 the clip
  // stops at 0.
  const int dx = int(std::ceil((all.Right - all.Left) * marginPercent / 100));
  const int dy = int(std::ceil((all.Bottom - all.Top) * marginPercent / 100));
  return {std::max(0, all.Left - dx), std::max(0, all.Top - dy), std::min(width, all.Right + dx),
          std::min(height, all.Bottom + dy)};
}
