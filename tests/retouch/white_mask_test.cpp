// Which pixels making white takes, in a frame painted here: a dark ring on a
// grey ground, light inside as the ground is, with a soft edge outside.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/bitmap.h"
#include "retouch/background.h"
#include "retouch/bgr_rows.h"
#include "retouch/silhouette.h"
#include "retouch/white_mask.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr std::uint8_t kGround = 200;
const TPixelBox kRing{40, 30, 120, 90};
constexpr int kRingWidth = 6;

bool InRing(int x, int y) {
  const bool outer = x >= kRing.Left && x < kRing.Right && y >= kRing.Top && y < kRing.Bottom;
  const bool inner = x >= kRing.Left + kRingWidth && x < kRing.Right - kRingWidth && y >= kRing.Top + kRingWidth &&
                     y < kRing.Bottom - kRingWidth;
  return outer && !inner;
}

std::uint8_t Level(int x, int y) {
  if (InRing(x, y)) return 30;
  if (x >= kRing.Left && x < kRing.Right && y >= kRing.Top && y < kRing.Bottom) return kGround + 4;  // its light part
  if (x == kRing.Left - 1 && y >= kRing.Top && y < kRing.Bottom) return kGround - 12;                // its soft edge
  return kGround;
}

struct MaskCase {
  const char* name;
  int x, y;
  int weight;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class WhiteMaskOf : public testing::TestWithParam<MaskCase> {};

TEST_P(WhiteMaskOf, APaintedRing) {
  TBitmap frame;
  frame.NewImageForWriting(kWidth, kHeight, TPixelFormat::pf24bit, {});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) std::fill_n(frame.ScanLine(y) + 3 * x, 3, Level(x, y));
  TBGRRows rows(frame);
  const TBackground ground{{kGround, kGround, kGround}, 0};
  const std::vector<std::uint8_t> mask = WhiteMask(rows, ground);
  ASSERT_EQ(mask.size(), std::size_t(kWidth * kHeight));
  EXPECT_EQ(mask[std::size_t(GetParam().y * kWidth + GetParam().x)], GetParam().weight);
}

// Plain ground at up to 8 levels from the ground's colour, none from 16:
// the soft edge's pixel, 12 away, is half of each.
INSTANTIATE_TEST_SUITE_P(Pixels, WhiteMaskOf,
                         testing::Values(MaskCase{"GroundAtTheCorner", 0, 0, kWhollyBackground},
                                         MaskCase{"GroundBesideTheRing", kRing.Right, 60, kWhollyBackground},
                                         MaskCase{"SoftEdge", kRing.Left - 1, 60, (kWhollyBackground + 1) / 2},
                                         MaskCase{"TheRing", kRing.Left + 2, 60, 0},
                                         MaskCase{"LightPartInsideTheRing", 80, 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
