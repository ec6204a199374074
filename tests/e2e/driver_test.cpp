// The X driver against a plain Qt window whose shape, colour and position are known.
#include <gtest/gtest.h>

#include "tests/e2e/child_process.h"
#include "tests/e2e/x_driver.h"

TEST(XDriver, FindsShapesCapturesAndClicksARealWindow) {
  XDriver x;
  ASSERT_EQ(x.ScreenWidth(), 1280);
  ChildProcess probe(KELVARO_PROBE_WINDOW, {}, {"QT_QPA_PLATFORM=xcb"});
  auto window = x.WaitForWindow("Kelvaro probe \u00ba");
  ASSERT_TRUE(window);
  EXPECT_EQ(x.Geometry(*window), (TRect{300, 200, 500, 300}));
  // Relative to the window: a 200 x 50 strip with a 100 x 50 block under its right half.
  EXPECT_EQ(x.ShapeRectangles(*window), (std::vector<TRect>{{0, 0, 200, 50}, {100, 50, 200, 100}}));

  auto painted = x.WaitForImage({300, 200, 500, 300},
                                [](const TScreenImage& image) { return image.Pixel(0, 0) == RGBColor(255, 0, 0); });
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->Pixel(199, 99), RGBColor(255, 0, 0));
  // Row 90 lies below the strip, where the shape covers only columns 100 to 199.
  EXPECT_EQ(painted->Pixel(10, 90), RGBColor(0, 0, 0)) << "outside the shape the black root shows";

  x.MovePointer(350, 220);
  EXPECT_EQ(x.Cursor().OpaquePixels, 0) << "a blank pointer over the window";
  x.MovePointer(100, 100);
  EXPECT_GT(x.Cursor().OpaquePixels, 0);

  // Window point (20, 20), inside the strip but not the block.
  x.Click(320, 220);
  EXPECT_TRUE(probe.Running()) << "a click outside the lower-right part does nothing";
  // Window point (150, 80), inside the block: the probe ends with status 7, which tells this click
  // from a crash or an ordinary exit.
  x.Click(450, 280);
  EXPECT_EQ(probe.WaitForExit(), 7);
  EXPECT_TRUE(x.WaitForNoWindow("Kelvaro probe \u00ba"));
}
