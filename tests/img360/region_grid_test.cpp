// Which sharp region a zoomed view asks for: the part of the frame in view at
// the cheapest DCT scale not below the zoom, widened to the 64-pixel grid of
// the scaled frame and cut at its edge; none while the frame as held is sharp
// enough. The rows are worked out by hand from the view's geometry. A camera
// frame of 3200 x 3048 is held fitted to a 1920 x 1080 screen, 1134 pixels
// wide, unless a row says else.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "img360/region_grid.h"

namespace {

constexpr TFrameSize kCamera{3200, 3048};
constexpr TFrameSize kScreen{1920, 1080};
constexpr int kCameraHeld = 1134;

struct GridCase {
  const char* name;
  TFrameSize natural;
  TFrameSize view;
  int heldWidth;
  double zoom;     // about the view's centre; 0: fitted
  TViewPoint pan;  // then a drag by this much
  std::optional<TScaledRegion> expected;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

const GridCase kCases[] = {
    {"FittedIsSharpAsHeld", kCamera, kScreen, kCameraHeld, 0, {}, std::nullopt},
    {"OneHundredPercentAtTheCentre", kCamera, kScreen, kCameraHeld, 1, {}, TScaledRegion{8, {640, 960, 1920, 1152}}},
    // The whole width shows at 50 %: half scale, the rows in view.
    {"FiftyPercentAtHalfScale", kCamera, kScreen, kCameraHeld, 0.5, {}, TScaledRegion{4, {0, 192, 1600, 1152}}},
    {"FortyPercentAtHalfScale", kCamera, kScreen, kCameraHeld, 0.4, {}, TScaledRegion{4, {0, 64, 1600, 1408}}},
    // 5/8 is the smallest scale not below 60 %, but its plain-C transform
    // costs more than the SIMD one of 8/8.
    {"SixtyPercentAtTheCheaperWholeScale",
     kCamera,
     kScreen,
     kCameraHeld,
     0.6,
     {},
     TScaledRegion{8, {0, 576, 3200, 1856}}},
    {"EightHundredPercent", kCamera, kScreen, kCameraHeld, 8, {}, TScaledRegion{8, {1472, 1408, 256, 192}}},
    {"PannedToTheTopLeftCorner", kCamera, kScreen, kCameraHeld, 2, {5000, 5000}, TScaledRegion{8, {0, 0, 960, 576}}},
    // The grid's last row would pass the frame's bottom: cut at its edge.
    {"PannedToTheBottomRightCorner",
     kCamera,
     kScreen,
     kCameraHeld,
     1,
     {-5000, -5000},
     TScaledRegion{8, {1280, 1920, 1920, 1128}}},
    {"ASmallWindow", kCamera, {800, 600}, kCameraHeld, 1, {}, TScaledRegion{8, {1152, 1216, 896, 640}}},
    // Upright portrait (a frame stored turned is sized upright): 720 wide as held.
    {"APortraitFrame", {2000, 3000}, kScreen, 720, 1, {}, TScaledRegion{8, {0, 960, 1984, 1088}}},
    // Held at its own size: no decode has more pixels, however far in.
    {"AFrameHeldAtItsOwnSize", {800, 762}, kScreen, 800, 4, {}, std::nullopt},
    {"NothingHeldYet", kCamera, kScreen, 0, 1, {}, std::nullopt},
    {"NaturalSizeUnknown", {0, 0}, kScreen, kCameraHeld, 1, {}, std::nullopt},
};

class RegionGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(RegionGrid, AsksForTheRegionInView) {
  const GridCase& c = GetParam();
  TZoomView view(c.natural, c.view);
  if (c.zoom > 0) view.ZoomAbout(c.zoom, {c.view.Width / 2.0, c.view.Height / 2.0});
  view.Pan(c.pan);
  const std::optional<TScaledRegion> region = RegionInView(view, c.natural, c.heldWidth);
  ASSERT_EQ(region.has_value(), c.expected.has_value());
  if (!region) return;
  EXPECT_EQ(region->Eighths, c.expected->Eighths);
  EXPECT_EQ(region->Region, c.expected->Region) << region->Region.Left << "," << region->Region.Top << " "
                                                << region->Region.Width << "x" << region->Region.Height;
  // Whatever the grid, the region covers every frame pixel in view.
  const TFrameRect covered = FrameRectOf(*region), visible = view.Visible();
  EXPECT_LE(covered.Left, visible.Left);
  EXPECT_LE(covered.Top, visible.Top);
  EXPECT_GE(covered.Left + covered.Width, visible.Left + visible.Width - 1e-6);
  EXPECT_GE(covered.Top + covered.Height, visible.Top + visible.Height - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Views, RegionGrid, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
