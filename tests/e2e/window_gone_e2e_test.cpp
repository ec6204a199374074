// The real program under Xvfb with its window destroyed from outside, as
// `xdotool windowclose` or a window manager killing a client's window does:
// the process ends once its last window is gone, the skinned window's or the
// stage's alike; the stage shown from the skinned window goes alone.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "img360/fit_size.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

const std::string kTitle = "spin.360 - Kelvaro 360\u00ba";

class WindowGoneTest : public ::testing::Test {
 protected:
  WindowGoneTest() {
    // Frames that differ from one another, so that a turn shows.
    std::vector<TBytes> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(CjpegFrame(320 + 16 * i, 240));
    WriteContainerFile(Spin(), frames);
  }
  fs::path Spin() const { return FDir / "spin.360"; }
  static void Destroy(XWindowId window) { ASSERT_EQ(RunCommand("xdotool windowclose " + std::to_string(window)), 0); }

  TempDir FDir;
  XDriver FX;
};

struct GoneCase {
  const char* Name;
  std::vector<std::string> Options;
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.Name; }

class OnlyWindowGone : public WindowGoneTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(OnlyWindowGone, EndsTheProcess) {
  std::vector<std::string> arguments = GetParam().Options;
  arguments.push_back(Spin().string());
  ChildProcess program(ProgramPath(), arguments, {"QT_QPA_PLATFORM=xcb"});
  const std::optional<XWindowId> window = FX.WaitForWindow(kTitle, 60s);
  ASSERT_TRUE(window) << program.StandardError();
  Destroy(*window);
  EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
}

INSTANTIATE_TEST_SUITE_P(Windows, OnlyWindowGone,
                         ::testing::Values(GoneCase{"skinned", {}}, GoneCase{"stage", {"--stage"}},
                                           GoneCase{"full_screen_stage", {"--fullscreen"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowGoneTest, TheStageShownFromTheSkinnedWindowGoesAloneAndTheSkinnedWindowThenEndsTheProcess) {
  ChildProcess program(ProgramPath(), {Spin().string()}, {"QT_QPA_PLATFORM=xcb"});
  const std::optional<XWindowId> skinned = FX.WaitForWindow(kTitle, 60s);
  ASSERT_TRUE(skinned) << program.StandardError();
  const TRect frame = FX.Geometry(*skinned);
  // The middle of the picture, once frame 0 shows there.
  const TRect middle{frame.Left + 79 + 320, frame.Top + 45 + 240, frame.Left + 79 + 321, frame.Top + 45 + 241};
  const std::optional<TScreenImage> first = FX.WaitForImage(
      middle, [](const TScreenImage& image) { return image.Pixel(0, 0) != kViewerBackdrop; }, 60s);
  ASSERT_TRUE(first);
  FX.MovePointer(middle.Left, middle.Top);
  FX.PressKey("F11");
  std::vector<XWindowId> windows;
  const bool stageShown =
      FX.WaitForImage(
            middle, [&](const TScreenImage&) { return (windows = FX.FindWindows(kTitle)).size() == 2; }, 20s)
          .has_value();
  ASSERT_TRUE(stageShown) << program.StandardError();
  const XWindowId stage = windows[0] == *skinned ? windows[1] : windows[0];
  Destroy(stage);
  EXPECT_EQ(FX.FindWindows(kTitle), std::vector<XWindowId>{*skinned});

  // The skinned window still takes keys: Right turns to the next frame.
  FX.PressKey("Right");
  const bool turned = FX.WaitForImage(
                            middle, [&](const TScreenImage& image) { return !(image == *first); }, 20s)
                          .has_value();
  EXPECT_TRUE(turned) << "the skinned window goes on";
  EXPECT_TRUE(program.Running());

  Destroy(*skinned);
  EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
}

}  // namespace
