/*
 * Builds each window's outline as a union of point tests and turns it into rectangles. RoundRect
 * and Ridges return predicates, Trace samples them at pixel centres and merges the row spans into
 * bands, and the outline functions supply the pieces with the result they must give. The
 * rectangles then serve painting through Region and single-pixel tests through Contains.
 */
#include "tools/assetgen/shapes.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/core/shape_record.h"

namespace {

using Inside = std::function<bool(double x, double y)>;

// A rectangle with its own radius at each corner: top-left, top-right,
// bottom-right, bottom-left.
Inside RoundRect(double left, double top, double right, double bottom, double tl, double tr, double br, double bl) {
  // Captured by value, because the predicate outlives this call.
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const bool l = x < (left + right) / 2, t = y < (top + bottom) / 2;
    const double r = t ? (l ? tl : tr) : (l ? bl : br);
    // Outside the corner squares the clamp returns the point's own coordinate, so that distance is
    // 0. The main plate's top-left arc has its centre at (74, 68): pixel (12, 6) is 61.5 away on
    // both axes, and 7564.5 is above 62 * 62 = 3844, so it is out.
    const double cx = l ? std::max(x, left + r) : std::min(x, right - r);
    const double cy = t ? std::max(y, top + r) : std::min(y, bottom - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

Inside RoundRect(double left, double top, double right, double bottom, double r) {
  return RoundRect(left, top, right, bottom, r, r, r, r);
}

// `count` ridges `height` high, `gap` apart, from `top` down.
Inside Ridges(double left, double right, double top, double height, double gap, int count) {
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= top + count * (height + gap)) return false;
    // With ridges 8 high and 8 apart from 140, row 147 gives 7.5 and is in, row 148 gives 8.5 and
    // is out.
    return std::fmod(y - top, height + gap) < height;
  };
}

// Pixel centres tested against the union of the pieces, row by row.
TOutline Trace(int width, int height, const std::vector<Inside>& pieces, std::size_t expectRects,
               const TRect& expectBounds) {
  std::vector<std::vector<TSpan>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    int start = -1;
    // One step past the last column, where nothing is in, closes a run that touches the right
    // edge.
    for (int x = 0; x <= width; ++x) {
      bool in = false;
      if (x < width)
        for (const Inside& p : pieces) in = in || p(x + 0.5, y + 0.5);
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        rows[std::size_t(y)].push_back({start, x});
        start = -1;
      }
    }
  }
  TOutline outline{width, height, BandsFromRows(0, rows)};
  const TWindowShape check = ReadShapeRecord(WriteShapeRecord(outline.Rects));
  // A change to the pieces that alters the count or the bounds needs new expected values at the
  // caller, or the tool stops here.
  if (outline.Rects.size() != expectRects || !(check.Bounds == expectBounds))
    throw std::logic_error("window outline drawn with " + std::to_string(outline.Rects.size()) +
                           " rectangles or other bounds than it must have");
  return outline;
}

}  // namespace

QRegion TOutline::Region() const {
  QRegion region;
  for (const TRect& r : Rects) region += QRect(r.Left, r.Top, r.Width(), r.Height());
  return region;
}

bool TOutline::Contains(int x, int y) const {
  for (const TRect& r : Rects)
    if (r.Contains(x, y)) return true;
  return false;
}

TOutline MainOutline() {
  return Trace(742, 550,
               {RoundRect(12, 6, 734, 536, 62, 30, 16, 62),   // plate around the viewer
                RoundRect(610, 0, 740, 60, 24),               // tab of the title buttons
                RoundRect(1, 400, 100, 538, 36),              // pod of the mode buttons
                RoundRect(260, 500, 480, 538, 0, 0, 12, 12),  // foot
                Ridges(734, 740, 140, 8, 8, 12)},
               105, {1, 0, 740, 538});
}

// The plate sets the left, top and right bounds, the tab the bottom one.
TOutline CreditsOutline() {
  return Trace(300, 400,
               {RoundRect(4, 7, 298, 378, 50, 24, 30, 40),    // plate
                RoundRect(66, 350, 212, 398, 0, 0, 14, 14)},  // tab of the wide button
               65, {4, 7, 298, 398});
}
