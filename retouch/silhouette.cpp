#include "retouch/silhouette.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The outermost part of the object's area left out of its outline's ends.
constexpr double kOutlineTrim = 0.001;

// The box of the marked pixels that have at least two marked neighbours, read
// three rows at a time.
class TBoxOfMarks {
 public:
  explicit TBoxOfMarks(int width) : FWidth(width) {
    for (auto& row : FRows) row.assign(std::size_t(width) + 2, 0);
  }

  // The marks of the next row, one byte a pixel (0 or 1).
  std::uint8_t* NextRow() {
    std::rotate(FRows.begin(), FRows.begin() + 1, FRows.end());
    std::fill(FRows[2].begin(), FRows[2].end(), 0);
    return FRows[2].data() + 1;
  }
  // Row y's marks are all read once row y + 1 is: the middle row is judged.
  void Judge(int y) {
    const std::uint8_t* above = FRows[0].data() + 1;
    const std::uint8_t* row = FRows[1].data() + 1;
    const std::uint8_t* below = FRows[2].data() + 1;
    for (int x = 0; x < FWidth; ++x) {
      if (!row[x]) continue;
      const int neighbours =
          above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x + 1] + below[x - 1] + below[x] + below[x + 1];
      if (neighbours < 2) continue;
      if (FBox.Empty()) FBox = {x, y, x + 1, y + 1};
      FBox.Left = std::min(FBox.Left, x);
      FBox.Right = std::max(FBox.Right, x + 1);
      FBox.Top = std::min(FBox.Top, y);
      FBox.Bottom = std::max(FBox.Bottom, y + 1);
    }
  }
  const TPixelBox& Box() const { return FBox; }

 private:
  int FWidth;
  std::array<std::vector<std::uint8_t>, 3> FRows;
  TPixelBox FBox;
};

}  // namespace

TSilhouette FindSilhouette(TBGRRows& rows, const TBackground& background) {
  const int width = rows.Width(), height = rows.Height();
  const double object = background.ObjectDistance();
  const double plain = object / 2;
  std::vector<double> columns(std::size_t(width), 0.0);
  TChannels backgroundSum{};
  double backgroundCount = 0;
  TChannels objectSum{};
  double objectCount = 0;
  TBoxOfMarks marks(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.Row(y);
    std::uint8_t* marked = marks.NextRow();
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + 3 * x;
      const double distance = ColourDistance(pixel, background.Colour);
      if (distance <= plain) {
        for (std::size_t c = 0; c < 3; ++c) backgroundSum[c] += pixel[c];
        backgroundCount += 1;
        continue;
      }
      // Between plainly background and plainly object: the soft edge, in part.
      columns[std::size_t(x)] += std::min(1.0, (distance - plain) / (object - plain));
      marked[x] = distance > object;
      if (marked[x]) {
        for (std::size_t c = 0; c < 3; ++c) objectSum[c] += pixel[c];
        objectCount += 1;
      }
    }
    if (y > 0) marks.Judge(y - 1);
  }
  marks.NextRow();
  marks.Judge(height - 1);

  TSilhouette silhouette;
  silhouette.Box = marks.Box();
  for (double mass : columns) silhouette.Area += mass;
  if (backgroundCount > 0)
    for (std::size_t c = 0; c < 3; ++c) silhouette.BackgroundLevel[c] = backgroundSum[c] / backgroundCount;
  silhouette.BackgroundArea = backgroundCount;
  if (objectCount > 0)
    for (std::size_t c = 0; c < 3; ++c) silhouette.ObjectLevel[c] = objectSum[c] / objectCount;
  if (silhouette.Area <= 0) return silhouette;
  // Each end where the area counted from that side passes the trim, the
  // column it passes in taken in proportion.
  const double trim = std::max(0.5, kOutlineTrim * silhouette.Area);
  double counted = 0;
  for (int x = 0; x < width; ++x) {
    const double mass = columns[std::size_t(x)];
    if (counted + mass >= trim) {
      silhouette.Left = x + (trim - counted) / mass;
      break;
    }
    counted += mass;
  }
  counted = 0;
  for (int x = width - 1; x >= 0; --x) {
    const double mass = columns[std::size_t(x)];
    if (counted + mass >= trim) {
      silhouette.Right = x + 1 - (trim - counted) / mass;
      break;
    }
    counted += mass;
  }
  return silhouette;
}
