// The geometry of a zoomed view: zoom about a point, its limits, panning
// clamped to the frame, and the place kept through resizes and new frames.
// A camera frame of 3200 x 3048 in a 1920 x 1080 view unless a row says else;
// the small frame of 800 x 762 fits that view at 1080 / 762, about 142 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "img360/zoom_view.h"

namespace {

constexpr TFrameSize kCamera{3200, 3048};
constexpr TFrameSize kScreen{1920, 1080};
constexpr double kFit = 1080.0 / 3048;  // the fitted zoom: the height fills the view
constexpr TFrameSize kSmall{800, 762};
constexpr double kSmallFit = 1080.0 / 762;

struct ZoomOp {
  enum { ZoomAbout, Step, Pan, SetView, SetFrame } Kind;
  double A = 0, B = 0, C = 0;  // zoom and point, steps and point, offset, size
};

struct ZoomCase {
  const char* name;
  std::vector<ZoomOp> ops;
  double zoom;
  TViewPoint centre;  // the frame point at the view's centre afterwards
  TFrameSize frame = kCamera;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

const ZoomCase kCases[] = {
    {"OpensFittedAndCentred", {}, kFit, {1600, 1524}},
    {"OneHundredPercentAtTheCentre", {{ZoomOp::ZoomAbout, 1, 960, 540}}, 1, {1600, 1524}},
    // The frame point under (900, 500) at the fitted zoom stays under it.
    {"AboutThePointer", {{ZoomOp::ZoomAbout, 1, 900, 500}}, 1, {1600 - 60 / kFit + 60, 1524 - 40 / kFit + 40}},
    {"NoFurtherInThan800Percent", {{ZoomOp::ZoomAbout, 20, 960, 540}}, 8, {1600, 1524}},
    {"NoFurtherOutThanFitted", {{ZoomOp::ZoomAbout, 2, 100, 100}, {ZoomOp::ZoomAbout, 0.1, 0, 0}}, kFit, {1600, 1524}},
    {"PanStopsAtTheTopLeftCorner", {{ZoomOp::ZoomAbout, 1, 960, 540}, {ZoomOp::Pan, 5000, 5000}}, 1, {960, 540}},
    {"PanStopsAtTheBottomRightCorner",
     {{ZoomOp::ZoomAbout, 1, 960, 540}, {ZoomOp::Pan, -5000, -5000}},
     1,
     {3200 - 960, 3048 - 540}},
    // At 50 % the frame is 1600 wide, narrower than the view: it stays
    // centred across and pans only up and down.
    {"PanAlongTheNarrowSideStaysCentred",
     {{ZoomOp::ZoomAbout, 0.5, 960, 540}, {ZoomOp::Pan, 300, 100}},
     0.5,
     {1600, 1524 - 200}},
    {"StepsInThenOutComeBack", {{ZoomOp::Step, 2, 960, 540}, {ZoomOp::Step, -2, 960, 540}}, kFit, {1600, 1524}},
    {"TwoStepsIn", {{ZoomOp::Step, 2, 960, 540}}, kFit * 1.5625, {1600, 1524}},
    {"AResizeKeepsAFittedViewFitted", {{ZoomOp::SetView, 1000, 800}}, 800.0 / 3048, {1600, 1524}},
    {"AResizeKeepsTheZoomAndThePlace",
     {{ZoomOp::ZoomAbout, 1, 900, 500}, {ZoomOp::SetView, 2560, 1440}},
     1,
     {1600 - 60 / kFit + 60, 1524 - 40 / kFit + 40}},
    {"AResizeThatWouldShowBackdropMovesThePlace",
     {{ZoomOp::ZoomAbout, 1, 960, 540}, {ZoomOp::Pan, 5000, 5000}, {ZoomOp::SetView, 2560, 1440}},
     1,
     {1280, 720}},
    // Turning to a frame of another size keeps the place relative to it.
    {"AFrameOfAnotherSizeKeepsThePlaceRelativeToIt",
     {{ZoomOp::ZoomAbout, 2, 960, 540}, {ZoomOp::Pan, 400, 0}, {ZoomOp::SetFrame, 1600, 1524}},
     2,
     {(1600 - 200) / 2.0, 762}},
    {"TurningToAFrameOfTheSameSizeChangesNothing",
     {{ZoomOp::ZoomAbout, 1, 900, 500}, {ZoomOp::SetFrame, 3200, 3048}},
     1,
     {1600 - 60 / kFit + 60, 1524 - 40 / kFit + 40}},
    // A frame smaller than the view: fitted it is enlarged, and 100 % lies
    // below the fit, as in image viewers.
    {"ASmallFrameOpensFittedAndEnlarged", {}, kSmallFit, {400, 381}, kSmall},
    {"OneHundredPercentOfASmallFrameIsCentred", {{ZoomOp::ZoomAbout, 1, 100, 900}}, 1, {400, 381}, kSmall},
    {"ASmallFrameStepsOutTo100PercentAndNoFurther", {{ZoomOp::Step, -10, 960, 540}}, 1, {400, 381}, kSmall},
    {"ASmallFrameStepsOutOfAZoomTo100Percent",
     {{ZoomOp::ZoomAbout, 4, 960, 540}, {ZoomOp::Step, -20, 300, 200}},
     1,
     {400, 381},
     kSmall},
    {"ASmallFrameStaysAt100PercentThroughAResize",
     {{ZoomOp::ZoomAbout, 1, 960, 540}, {ZoomOp::SetView, 2560, 1440}},
     1,
     {400, 381},
     kSmall},
    {"ASmallFrameStaysAt100PercentWhenTheFrameChanges",
     {{ZoomOp::ZoomAbout, 1, 960, 540}, {ZoomOp::SetFrame, 640, 480}},
     1,
     {320, 240},
     kSmall},
    // Held at its own size, a small frame goes in to 16 screen pixels for
    // each of its pixels.
    {"ASmallFrameZoomsInTo1600Percent", {{ZoomOp::ZoomAbout, 100, 960, 540}}, 16, {400, 381}, kSmall},
    // A frame a little larger than the view is held at 80 % of its size: 16
    // screen pixels per pixel held is 1280 %.
    {"AFrameHeldAt80PercentZoomsInTo1280Percent",
     {{ZoomOp::ZoomAbout, 100, 960, 540}},
     12.8,
     {1200, 675},
     {2400, 1350}},
    // So small that its fit is past every other limit: from 100 % to the fit.
    {"ATinyFrameZoomsInToItsFit", {{ZoomOp::ZoomAbout, 100, 960, 540}}, 36, {20, 15}, {40, 30}},
    {"ATinyFrameZoomsOutTo100Percent", {{ZoomOp::ZoomAbout, 0.01, 960, 540}}, 1, {20, 15}, {40, 30}},
};

class ZoomGeometry : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomGeometry, ZoomAndPlaceAfterTheSteps) {
  TZoomView view(GetParam().frame, kScreen);
  for (const ZoomOp& op : GetParam().ops) {
    switch (op.Kind) {
      case ZoomOp::ZoomAbout:
        view.ZoomAbout(op.A, {op.B, op.C});
        break;
      case ZoomOp::Step:
        view.Step(int(op.A), {op.B, op.C});
        break;
      case ZoomOp::Pan:
        view.Pan({op.A, op.B});
        break;
      case ZoomOp::SetView:
        view.SetView({int(op.A), int(op.B)});
        break;
      case ZoomOp::SetFrame:
        view.SetFrame({int(op.A), int(op.B)});
        break;
    }
  }
  EXPECT_NEAR(view.Zoom(), GetParam().zoom, 1e-9);
  EXPECT_NEAR(view.Centre().X, GetParam().centre.X, 1e-6);
  EXPECT_NEAR(view.Centre().Y, GetParam().centre.Y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomGeometry, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomGeometry, TheVisiblePartAndTheMappingBothWays) {
  TZoomView view(kCamera, kScreen);
  TFrameRect all = view.Visible();
  EXPECT_NEAR(all.Left, 0, 1e-9);
  EXPECT_NEAR(all.Width, 3200, 1e-9) << "fitted, the whole frame, though the view is wider";
  EXPECT_NEAR(all.Height, 3048, 1e-9);
  view.ZoomAbout(1, {960, 540});
  const TFrameRect centre = view.Visible();
  EXPECT_NEAR(centre.Left, 640, 1e-9);
  EXPECT_NEAR(centre.Top, 984, 1e-9);
  EXPECT_NEAR(centre.Width, 1920, 1e-9);
  EXPECT_NEAR(centre.Height, 1080, 1e-9);
  const TViewPoint there = view.ToFrame(view.ToView({1234.5, 678.25}));
  EXPECT_NEAR(there.X, 1234.5, 1e-9);
  EXPECT_NEAR(there.Y, 678.25, 1e-9);
  EXPECT_FALSE(view.Fitted());
  view.Fit();
  EXPECT_TRUE(view.Fitted());
}

// A drag pans only where the frame shown reaches past the view, and a small
// frame at 100 % is not fitted, though smaller than the view.
TEST(ZoomGeometry, FittedAndPannableAtASmallFramesZooms) {
  TZoomView view(kSmall, kScreen);
  EXPECT_TRUE(view.Fitted());
  EXPECT_FALSE(view.Pannable());
  view.ZoomAbout(1, {960, 540});
  EXPECT_FALSE(view.Fitted());
  EXPECT_FALSE(view.Pannable());
  view.Pan({300, 300});
  EXPECT_NEAR(view.Centre().X, 400, 1e-9);
  EXPECT_NEAR(view.Centre().Y, 381, 1e-9);
  view.ZoomAbout(2, {960, 540});
  EXPECT_TRUE(view.Pannable());
}

TEST(ZoomGeometry, AnEmptyFrameShowsNothing) {
  TZoomView empty({0, 0}, kScreen);
  EXPECT_NEAR(empty.Zoom(), 1, 1e-9);
  EXPECT_NEAR(empty.Visible().Width, 0, 1e-9);
}

}  // namespace
