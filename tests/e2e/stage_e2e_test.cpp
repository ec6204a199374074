// The stage under a 1920 x 1080 Xvfb: a spin opened full screen at 100 % on
// frame 5 shows the centre of that frame as djpeg decodes it whole, turning
// keeps the place (frame 6, with restart markers, entered at one), 0 shows
// the frame fitted and centred, Escape leaves full screen. A spin of frames
// smaller than the screen, which fit enlarged, shows pixel for pixel at 1, and
// a frame stored turned shows upright.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/skin_layout.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Larger than the screen, so that 100 % needs more than the frames held.
constexpr int kWidth = 2400, kHeight = 1600;
constexpr int kFrames = 8;

// A frame with fine detail that moves from frame to frame: stripes a few
// pixels wide over a gradient, shifted by the frame's index.
TBytes FramePPM(int index, int width = kWidth, int height = kHeight) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  ppm.reserve(ppm.size() + std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool stripe = ((x + 2 * y + 40 * index) / 6) % 2 == 0;
      ppm.push_back(std::uint8_t(stripe ? 230 : 40 + x * 150 / width));
      ppm.push_back(std::uint8_t(stripe ? 60 + y * 150 / height : 210));
      ppm.push_back(std::uint8_t((x * 7 + y * 3 + index * 29) % 200 + 30));
    }
  return ppm;
}

// The mean difference of two images' samples, in levels.
double MeanDifference(const TScreenImage& a, const TScreenImage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < a.RGB.size(); ++i) sum += std::abs(int(a.RGB[i]) - int(b.RGB[i]));
  return sum / double(a.RGB.size());
}

TScreenImage FromPNM(const TPNMImage& pnm, int left, int top, int width, int height) {
  TScreenImage image;
  image.Width = width;
  image.Height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      image.RGB.insert(image.RGB.end(), {pnm.Red(x, y), pnm.Green(x, y), pnm.Blue(x, y)});
  return image;
}

class Stage : public ::testing::Test {
 protected:
  Stage() {
    std::vector<TBytes> frames;
    for (int i = 0; i < kFrames; ++i) {
      WriteFileBytes(FDir / "frame.ppm", FramePPM(i));
      // Every other frame (6 among them) with a restart marker after each row
      // of MCUs, where a region's decode starts.
      frames.push_back(Cjpeg(FDir / "frame.ppm", i % 2 == 0 ? "-quality 92 -restart 1" : "-quality 92"));
      WriteFileBytes(FDir / ("frame" + std::to_string(i) + ".jpg"), frames.back());
    }
    WriteContainerFile(FDir / "spin.360", frames);
  }
  // djpeg's whole decode of a frame.
  TPNMImage Djpeg(int index) { return Djpeg(FDir / ("frame" + std::to_string(index) + ".jpg")); }
  TPNMImage Djpeg(const fs::path& jpeg) {
    const fs::path out = FDir / "reference.ppm";
    if (RunCommand("djpeg -ppm -outfile " + ShellQuote(out.string()) + " " + ShellQuote(jpeg.string())) != 0)
      throw std::runtime_error("djpeg failed");
    return ReadPNM(out);
  }
  // Waits until the screen shows the image at the place, within `levels` on
  // average (one unless told).
  bool Shows(const TRect& area, const TScreenImage& expected, double levels = 1.0) {
    double last = 255;
    const bool shown = FX.WaitForImage(
                             area,
                             [&](const TScreenImage& image) {
                               last = MeanDifference(image, expected);
                               return last < levels;
                             },
                             std::chrono::seconds(40))
                           .has_value();
    if (!shown) ADD_FAILURE() << "mean difference " << last;
    return shown;
  }

  // A frame as the store holds it for the whole screen: 1620 x 1080.
  TScreenImage Fitted(int index) {
    TBitmap360 store(nullptr);
    store.SetFitBox(1920, 1080);
    store.LoadFromFile((FDir / "spin.360").string());
    store.SetCurrent(index);
    TPicture held;
    store.CopyCurrentTo(held);
    TScreenImage fitted;
    fitted.Width = held.Width();
    fitted.Height = held.Height();
    for (int y = 0; y < held.Height(); ++y)
      for (int x = 0; x < held.Width(); ++x) {
        const TColor c = held.Bitmap().Pixel(x, y);
        fitted.RGB.insert(fitted.RGB.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
      }
    return fitted;
  }

  TempDir FDir;
  XDriver FX;
};

TEST_F(Stage, FullScreenAt100PercentShowsTheFramesCentreSharpAndTurnsKeepingThePlace) {
  ASSERT_EQ(FX.ScreenWidth(), 1920);
  ASSERT_EQ(FX.ScreenHeight(), 1080);
  ChildProcess program(ProgramPath(), {"--fullscreen", "--zoom", "1", "--frame", "5", (FDir / "spin.360").string()},
                       {"QT_QPA_PLATFORM=xcb"});
  const std::optional<XWindowId> window = FX.WaitForWindow("spin.360 - Kelvaro 360\u00ba", std::chrono::seconds(60));
  ASSERT_TRUE(window) << program.StandardError();
  const TRect screen{0, 0, 1920, 1080};
  // The centre at 100 %: pixel for pixel what a whole decode gives there.
  const int left = (kWidth - 1920) / 2, top = (kHeight - 1080) / 2;
  EXPECT_TRUE(Shows(screen, FromPNM(Djpeg(5), left, top, 1920, 1080))) << "frame 5";
  FX.MovePointer(960, 540);
  FX.PressKey("Right");
  EXPECT_TRUE(Shows(screen, FromPNM(Djpeg(6), left, top, 1920, 1080))) << "frame 6, the same place";

  // Fitted: the frame as the store holds it for the screen, centred on the
  // backdrop.
  FX.PressKey("0");
  const TScreenImage fitted = Fitted(6);
  EXPECT_TRUE(Shows(TRect{150, 0, 150 + 1620, 1080}, fitted)) << "frame 6 fitted";
  EXPECT_EQ(FX.Capture(TRect{0, 500, 1, 501}).Pixel(0, 0), kViewerBackdrop) << "the backdrop beside it";

  FX.PressKey("Escape");
  const bool left_full = FX.WaitForImage(screen, [&](const TScreenImage&) {
                             const TRect g = FX.Geometry(*window);
                             return g.Width() < 1920 || g.Height() < 1080;
                           }).has_value();
  EXPECT_TRUE(left_full) << "Escape leaves full screen";
}

// A camera held upright stores its frames on their side with an Exif
// Orientation: full screen at 100 %, the centre shows upright and sharp, as
// djpeg's whole decode turned by ImageMagick shows it.
TEST_F(Stage, AFrameStoredTurnedShowsItsCentreUprightAt100Percent) {
  const fs::path folder = FDir / "upright";
  fs::create_directories(folder);
  WriteFileBytes(FDir / "frame.ppm", FramePPM(3));
  // 6: the stored picture is shown turned a quarter clockwise, 1600 x 2400.
  const TBytes tagged = WithExifOrientation(FDir, Cjpeg(FDir / "frame.ppm", "-quality 92"), 6);
  WriteFileBytes(folder / "tall0.jpg", tagged);
  WriteFileBytes(folder / "tall1.jpg", tagged);
  const fs::path stored = FDir / "stored.ppm", turned = FDir / "turned.ppm";
  ASSERT_EQ(RunCommand("djpeg -ppm -outfile " + ShellQuote(stored.string()) + " " +
                       ShellQuote((folder / "tall0.jpg").string()) + " && convert " + ShellQuote(stored.string()) +
                       " -rotate 90 " + ShellQuote(turned.string())),
            0);
  const TPNMImage upright = ReadPNM(turned);
  ASSERT_EQ(upright.Width, kHeight);
  ASSERT_EQ(upright.Height, kWidth);

  ChildProcess program(ProgramPath(), {"--fullscreen", "--zoom", "1", folder.string()}, {"QT_QPA_PLATFORM=xcb"});
  ASSERT_TRUE(FX.WaitForWindow("upright - Kelvaro 360\u00ba", std::chrono::seconds(60))) << program.StandardError();
  // 1600 wide in the middle of the screen; of its 2400 rows, the middle 1080.
  const int left = (1920 - kHeight) / 2, top = (kWidth - 1080) / 2;
  const TRect middle{left + 400, 240, left + 1200, 840};
  EXPECT_TRUE(Shows(middle, FromPNM(upright, 400, top + 240, 800, 600))) << "the upright centre at 100 %";
  EXPECT_EQ(FX.Capture(TRect{left - 1, 540, left, 541}).Pixel(0, 0), kViewerBackdrop) << "the backdrop beside it";
}

// From the skinned window, a double click on the picture shows the spin full
// screen on the frame shown, and Escape closes the stage, back to the window.
TEST_F(Stage, ADoubleClickOnThePictureShowsTheSpinFullScreenAndEscapeComesBack) {
  const std::string title = "spin.360 - Kelvaro 360\u00ba";
  ChildProcess program(ProgramPath(), {(FDir / "spin.360").string()}, {"QT_QPA_PLATFORM=xcb"});
  const std::optional<XWindowId> window = FX.WaitForWindow(title, std::chrono::seconds(60));
  ASSERT_TRUE(window) << program.StandardError();
  const TRect skinned = FX.Geometry(*window);
  const TRect picture{skinned.Left + skin::kViewer.Left, skinned.Top + skin::kViewer.Top,
                      skinned.Left + skin::kViewer.Right, skinned.Top + skin::kViewer.Bottom};
  // Loaded once frame 0 shows, fitted to 640 x 427 in the middle of the picture.
  ASSERT_TRUE(FX.WaitForImage(
      TRect{picture.Left + 320, picture.Top + 240, picture.Left + 321, picture.Top + 241},
      [](const TScreenImage& image) { return image.Pixel(0, 0) != kViewerBackdrop; }, std::chrono::seconds(60)));
  const TScreenImage before = FX.Capture(picture);
  FX.MovePointer(picture.Left + 320, picture.Top + 240);
  ASSERT_EQ(RunCommand("xdotool click --repeat 2 --delay 80 1"), 0);
  // The skinned window's store holds the frames at its size; the stage
  // sharpens them from the file, resampled otherwise than the store fits
  // them: within a few levels of frame 0 held for the screen (the next frame,
  // its stripes shifted, is dozens of levels off).
  EXPECT_TRUE(Shows(TRect{150, 0, 150 + 1620, 1080}, Fitted(0), 3.0)) << "frame 0, full screen";

  FX.PressKey("Escape");
  const bool closed =
      FX.WaitForImage(
            picture, [&](const TScreenImage& image) { return image == before; }, std::chrono::seconds(20))
          .has_value();
  EXPECT_TRUE(closed) << "the skinned window shows frame 0 again";
  EXPECT_EQ(FX.FindWindows(title).size(), 1u) << "the stage is gone";
  FX.RequestClose(*window);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Frames of 800 x 762 fit the screen enlarged, at about 142 %: 1, or --zoom 1,
// shows them at 100 % all the same, one pixel of the frame for each of the
// screen, as djpeg decodes them, and Ctrl+- goes no further out than that.
struct HundredPercent {
  const char* Name;
  bool ByOption;  // --zoom 1, else the 1 key once fitted
};
void PrintTo(const HundredPercent& c, std::ostream* os) { *os << c.Name; }

class StageSmallFrames : public Stage, public ::testing::WithParamInterface<HundredPercent> {};

TEST_P(StageSmallFrames, ShowPixelForPixelAt100Percent) {
  constexpr int width = 800, height = 762;
  const fs::path folder = FDir / "small";
  fs::create_directories(folder);
  for (int i = 0; i < 2; ++i) {
    WriteFileBytes(FDir / "small.ppm", FramePPM(i, width, height));
    WriteFileBytes(folder / ("small" + std::to_string(i) + ".jpg"), Cjpeg(FDir / "small.ppm", "-quality 92"));
  }
  std::vector<std::string> arguments{"--fullscreen", folder.string()};
  if (GetParam().ByOption) arguments.insert(arguments.begin(), {"--zoom", "1"});
  ChildProcess program(ProgramPath(), arguments, {"QT_QPA_PLATFORM=xcb"});
  ASSERT_TRUE(FX.WaitForWindow("small - Kelvaro 360\u00ba", std::chrono::seconds(60))) << program.StandardError();
  FX.MovePointer(960, 540);
  if (!GetParam().ByOption) {
    // Fitted, 1134 pixels wide in the middle of the screen.
    const auto fitted = [](const TScreenImage& row) {
      return row.Pixel(300, 0) == kViewerBackdrop && row.Pixel(500, 0) != kViewerBackdrop;
    };
    ASSERT_TRUE(FX.WaitForImage(TRect{0, 540, 1920, 541}, fitted, std::chrono::seconds(40))) << "fitted first";
    FX.PressKey("1");
  }
  const int left = (1920 - width) / 2, top = (1080 - height) / 2;
  const TRect frame{left, top, left + width, top + height};
  EXPECT_TRUE(Shows(frame, FromPNM(Djpeg(folder / "small0.jpg"), 0, 0, width, height), 0.01)) << "frame 0 at 100 %";
  EXPECT_EQ(FX.Capture(TRect{left - 1, 540, left, 541}).Pixel(0, 0), kViewerBackdrop) << "the backdrop beside it";

  // Out as far as it goes, then the next frame: still 100 %.
  ASSERT_EQ(RunCommand("xdotool key ctrl+minus ctrl+minus Right"), 0);
  EXPECT_TRUE(Shows(frame, FromPNM(Djpeg(folder / "small1.jpg"), 0, 0, width, height), 0.01)) << "frame 1 at 100 %";
}

INSTANTIATE_TEST_SUITE_P(Ways, StageSmallFrames,
                         ::testing::Values(HundredPercent{"ByTheOneKey", false},
                                           HundredPercent{"ByTheZoomOption", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
