// The real program under Xvfb on a .360 of 3 rows of 12 frames, whose trailer
// says so: Up shows the first frame of the row shot from higher, Right the
// next frame of that row, Down the row below again; a reversed one turns back on Right; --play once
// turns round once and stays on the last frame. What the viewer shows is
// compared with djpeg's decode of the frame expected.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/skin_layout.h"
#include "img360/spin_trailer.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 3, kFramesPerRow = 12;
// The viewer's size: fitted, a frame shows as it is decoded.
constexpr int kWidth = 640, kHeight = 480;

// A frame that differs from every other: a band whose place follows the
// frame within its row, in a colour that follows the row.
TBytes FramePPM(int index) {
  const int row = index / kFramesPerRow, frame = index % kFramesPerRow;
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  TBytes ppm(header.begin(), header.end());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool band = x / 48 == frame;
      ppm.push_back(std::uint8_t(band ? 240 : 20 + x / 4));
      ppm.push_back(std::uint8_t(band ? 40 + row * 90 : 30 + y / 3));
      ppm.push_back(std::uint8_t(band ? 200 - row * 80 : 100));
    }
  return ppm;
}

class Rows : public ::testing::Test {
 protected:
  Rows() {
    for (int i = 0; i < kRows * kFramesPerRow; ++i) {
      WriteFileBytes(FDir / "frame.ppm", FramePPM(i));
      FFrames.push_back(Cjpeg(FDir / "frame.ppm", "-quality 90"));
      WriteFileBytes(FDir / ("frame" + std::to_string(i) + ".jpg"), FFrames.back());
    }
  }
  // The frames with a trailer: rows of 12, opening on row 0.
  fs::path Container(bool reversed) {
    TBytes bytes = ContainerBytes(FFrames);
    const std::vector<std::uint8_t> trailer = SpinTrailerBytes({kRows, kFramesPerRow, 0, reversed});
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    WriteFileBytes(FDir / "rows.360", bytes);
    return FDir / "rows.360";
  }
  // djpeg's decode of the frame stored at `index`, as the screen shows it.
  TScreenImage Djpeg(int index) {
    const fs::path out = FDir / "reference.ppm";
    if (RunCommand("djpeg -ppm -outfile " + ShellQuote(out.string()) + " " +
                   ShellQuote((FDir / ("frame" + std::to_string(index) + ".jpg")).string())) != 0)
      throw std::runtime_error("djpeg failed");
    const TPNMImage pnm = ReadPNM(out);
    TScreenImage image;
    image.Width = pnm.Width;
    image.Height = pnm.Height;
    for (int y = 0; y < pnm.Height; ++y)
      for (int x = 0; x < pnm.Width; ++x)
        image.RGB.insert(image.RGB.end(), {pnm.Red(x, y), pnm.Green(x, y), pnm.Blue(x, y)});
    return image;
  }
  // Starts the program on the container and waits for its window.
  void Open(std::vector<std::string> arguments) {
    FProgram.emplace(ProgramPath(), std::move(arguments), std::vector<std::string>{"QT_QPA_PLATFORM=xcb"});
    const std::optional<XWindowId> window = FX.WaitForWindow("rows.360 - Kelvaro 360\u00ba", std::chrono::seconds(60));
    ASSERT_TRUE(window) << FProgram->StandardError();
    FWindow = *window;
    const TRect frame = FX.Geometry(FWindow);
    FViewer = {frame.Left + skin::kViewer.Left, frame.Top + skin::kViewer.Top, frame.Left + skin::kViewer.Right,
               frame.Top + skin::kViewer.Bottom};
    // Keys go to the window under the pointer.
    FX.MovePointer(FViewer.Left + kWidth / 2, FViewer.Top + kHeight / 2);
  }
  // Waits until the viewer shows the frame stored at `index`.
  bool Shows(int index) {
    const TScreenImage expected = Djpeg(index);
    return FX
        .WaitForImage(
            FViewer, [&](const TScreenImage& image) { return image == expected; }, std::chrono::seconds(30))
        .has_value();
  }

  TempDir FDir;
  std::vector<TBytes> FFrames;
  XDriver FX;
  std::optional<ChildProcess> FProgram;
  XWindowId FWindow = 0;
  TRect FViewer;
};

TEST_F(Rows, UpAndDownMoveARowAndRightTurnsWithinIt) {
  Open({Container(false).string()});
  ASSERT_TRUE(Shows(0)) << "frame 0 of row 0, the lowest";
  FX.PressKey("Up");
  EXPECT_TRUE(Shows(12)) << "frame 0 of row 1, shot from higher";
  FX.PressKey("Right");
  EXPECT_TRUE(Shows(13)) << "frame 1 of row 1";
  FX.PressKey("Down");
  EXPECT_TRUE(Shows(1)) << "frame 1 of row 0";
}

TEST_F(Rows, AReversedContainerTurnsBackOnRight) {
  Open({Container(true).string()});
  ASSERT_TRUE(Shows(0));
  FX.PressKey("Right");
  EXPECT_TRUE(Shows(11)) << "the last frame of the row";
}

TEST_F(Rows, PlayOnceTurnsRoundOnceAndStaysOnTheLastFrame) {
  Open({"--play", "once", "--speed", "1", Container(false).string()});
  ASSERT_TRUE(Shows(11)) << "the frame before the start";
  // At a turn a second, anything still turning would leave it within 1.5 s.
  const TScreenImage last = Djpeg(11);
  const bool moved =
      FX.WaitForImage(
            FViewer, [&](const TScreenImage& image) { return !(image == last); }, std::chrono::milliseconds(1500))
          .has_value();
  EXPECT_FALSE(moved) << "stays on the last frame";
  FX.PressKey("Right");
  EXPECT_TRUE(Shows(0)) << "turned by hand from there, round within the row";
}

}  // namespace
