#include <gtest/gtest.h>

#include "bitmap.h"
#include "bitmap_samples.h"
#include "exceptions.h"

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);

struct ClipCase {
  const char* name;
  int x, y;
};

class CanvasDrawClip : public ::testing::TestWithParam<ClipCase> {};

// Every target pixel shows the source pixel that lands on it, or its old
// colour where none does, wherever the source is placed.
TEST_P(CanvasDrawClip, CopiesOnlyWhatLandsOnTheTarget) {
  const ClipCase& c = GetParam();
  auto source = PatternBitmap(TPixelFormat::pf24bit, 5, 4);
  auto target = FlatBitmap(TPixelFormat::pf24bit, 7, 6, kBlue);
  target->Canvas().Draw(c.x, c.y, *source);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      bool covered = x >= c.x && x < c.x + 5 && y >= c.y && y < c.y + 4;
      EXPECT_EQ(target->Pixel(x, y), covered ? source->Pixel(x - c.x, y - c.y) : kBlue) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, CanvasDrawClip,
                         ::testing::Values(ClipCase{"inside", 1, 1}, ClipCase{"origin", 0, 0},
                                           ClipCase{"leftTop", -2, -3}, ClipCase{"rightBottom", 4, 4},
                                           ClipCase{"outsideLeft", -5, 0}, ClipCase{"outsideBelow", 0, 6},
                                           ClipCase{"farAway", -2000000000, 2000000000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
