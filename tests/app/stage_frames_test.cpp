// The stage on frames as their files give them: frames of different sizes,
// each whole when fitted and its own pixels when zoomed in; a frame's file
// gone or changed while zoomed, which leaves the frame showing as held; a
// storm of Ctrl+wheel events and resizes while regions decode; a frame whose
// header declares more than a frame may have. What shows at 100 % is
// compared with djpeg's whole decode of the file; frames stored turned show
// upright, against ImageMagick turning them by their tag. A frame smaller
// than the screen shows pixel for pixel at 100 %, its pixels as squares far in
// and smoothed nearer, against ImageMagick's enlargements of djpeg's decode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/stage_window.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

namespace fs = std::filesystem;

namespace {

struct FrameSize {
  int Width, Height;
};

class StageFrames : public AppTest {
 protected:
  // f0.jpg, f1.jpg ... of these sizes in a folder of their own, with fine
  // detail; djpeg's decodes of them in FReferences.
  fs::path WriteFrames(std::initializer_list<FrameSize> sizes) {
    const fs::path folder = FDir / "spin";
    fs::create_directories(folder);
    int i = 0;
    for (const FrameSize& size : sizes) {
      TempDir scratch;
      const fs::path jpeg =
          MakeJPEG(scratch, "frame", size.Width, size.Height, "-quality " + std::to_string(90 - 5 * i));
      fs::copy_file(jpeg, FrameFile(folder, i));
      const fs::path pnm = scratch / "frame.pnm";
      if (RunCommand("djpeg -pnm -outfile " + ShellQuote(pnm.string()) + " " + ShellQuote(jpeg.string())) != 0)
        throw std::runtime_error("djpeg failed");
      FReferences.push_back(ReadPNM(pnm));
      ++i;
    }
    return folder;
  }
  // The same of one size, stored with these Exif Orientations; the
  // references are ImageMagick's decodes turned as each tag says.
  fs::path WriteTurnedFrames(FrameSize stored, std::initializer_list<int> orientations) {
    const fs::path folder = FDir / "spin";
    fs::create_directories(folder);
    int i = 0;
    for (int orientation : orientations) {
      TempDir scratch;
      const TBytes jpeg = ReadFileBytes(MakeJPEG(scratch, "frame", stored.Width, stored.Height, ""));
      WriteFileBytes(FrameFile(folder, i), WithExifOrientation(scratch, jpeg, orientation));
      const fs::path pnm = scratch / "frame.pnm";
      if (RunCommand("convert " + ShellQuote(FrameFile(folder, i).string()) + " -auto-orient " +
                     ShellQuote(pnm.string())) != 0)
        throw std::runtime_error("convert failed");
      FReferences.push_back(ReadPNM(pnm));
      ++i;
    }
    return folder;
  }
  static fs::path FrameFile(const fs::path& folder, int index) {
    return folder / ("f" + std::to_string(index) + ".jpg");
  }

  void Open(const fs::path& folder, bool fullScreen = true) {
    StartApplication();
    Application->CreateForm(FStage);
    TStageRequest request;
    request.Paths = {folder.string()};
    request.FullScreen = fullScreen;
    OpenLoaded(*FStage, request);
  }
  TStageView& View() { return FStage->View(); }
  TPoint Middle() { return {View().Width() / 2, View().Height() / 2}; }
  QImage Grab() { return FStage->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  void Key(TKey key) {
    Dispatch([&] { FStage->HandleKeyDown(key, 0); });
  }

  // Until the region wanted is decoded and drawn.
  bool WaitSharp() {
    return ProcessUntil(
        [&] {
          View().Refresh();
          return View().ShowsSharp();
        },
        20000);
  }

  // The mean difference, in levels, of the 200 x 200 pixels at the view's
  // middle from the frame's reference at the places the view shows there.
  double DifferenceAtMiddle(int frame) {
    const QImage shown = Grab();
    const TPNMImage& reference = FReferences.at(std::size_t(frame));
    const TPoint middle = Middle();
    long difference = 0, compared = 0;
    for (int y = middle.Y - 100; y < middle.Y + 100; ++y)
      for (int x = middle.X - 100; x < middle.X + 100; ++x) {
        const TViewPoint at = View().Geometry().ToFrame({x + 0.5, y + 0.5});
        const int fx = int(std::floor(at.X)), fy = int(std::floor(at.Y));
        if (fx < 0 || fy < 0 || fx >= reference.Width || fy >= reference.Height) continue;
        const QRgb ours = shown.pixel(x, y);
        difference += std::abs(qRed(ours) - reference.Red(fx, fy)) + std::abs(qGreen(ours) - reference.Green(fx, fy)) +
                      std::abs(qBlue(ours) - reference.Blue(fx, fy));
        compared += 3;
      }
    EXPECT_GT(compared, 3 * 100 * 100) << "the frame covers the middle";
    return compared ? double(difference) / double(compared) : 1e9;
  }

  TempDir FDir;
  std::vector<TPNMImage> FReferences;
  TfrmStage* FStage = nullptr;
};

TEST_F(StageFrames, OfDifferentSizesEachShowWholeFittedAndTheirOwnPixelsAt100Percent) {
  // A wide frame and a tall one, both larger than the screen: held fitted,
  // their regions decoded from the files when zoomed in.
  Open(WriteFrames({{1600, 1200}, {600, 1400}}));
  ASSERT_EQ(View().FrameCount(), 2);
  const int width = View().Width(), height = View().Height();
  const QRgb backdrop = qRgb(RedOf(kViewerBackdrop), GreenOf(kViewerBackdrop), BlueOf(kViewerBackdrop));

  // Fitted: the wide frame reaches the sides of the view, the tall one
  // stands in its middle with the backdrop at both sides.
  const double tallWidth = 600.0 * std::min(double(width) / 600, double(height) / 1400);
  const int beside = int((width - tallWidth) / 4);
  ASSERT_GT(beside, 2);
  QImage shown = Grab();
  EXPECT_NE(shown.pixel(beside, height / 2), backdrop);
  Key(vkRight);
  shown = Grab();
  EXPECT_EQ(shown.pixel(beside, height / 2), backdrop);
  EXPECT_EQ(shown.pixel(width - 1 - beside, height / 2), backdrop);
  EXPECT_NE(shown.pixel(width / 2, height / 2), backdrop);

  // At 100 % about the middle, the place kept in proportion from one frame
  // to the next: each shows its own pixels.
  Dispatch([&] { View().ZoomAbout(1.0, Middle()); });
  for (int frame : {0, 1, 0}) {
    SCOPED_TRACE(frame);
    Dispatch([&] { View().ShowFrame(frame); });
    ASSERT_TRUE(WaitSharp());
    EXPECT_LT(DifferenceAtMiddle(frame), 1.0);
  }
}

TEST_F(StageFrames, FramesStoredTurnedShowUprightFittedAndAt100Percent) {
  // Stored wide and turned a quarter each way: upright, they stand tall.
  Open(WriteTurnedFrames({1400, 600}, {6, 8, 3}));
  ASSERT_EQ(View().FrameCount(), 3);
  const int width = View().Width(), height = View().Height();
  const QRgb backdrop = qRgb(RedOf(kViewerBackdrop), GreenOf(kViewerBackdrop), BlueOf(kViewerBackdrop));
  const double tallWidth = 600.0 * std::min(double(width) / 600, double(height) / 1400);
  const int beside = int((width - tallWidth) / 4);
  ASSERT_GT(beside, 2);
  QImage shown = Grab();
  EXPECT_EQ(shown.pixel(beside, height / 2), backdrop) << "held upright, the frame stands in the middle";
  EXPECT_NE(shown.pixel(width / 2, height / 2), backdrop);

  Dispatch([&] { View().ZoomAbout(1.0, Middle()); });
  for (int frame : {0, 1, 2}) {
    SCOPED_TRACE(frame);
    Dispatch([&] { View().ShowFrame(frame); });
    ASSERT_TRUE(WaitSharp());
    EXPECT_LT(DifferenceAtMiddle(frame), 1.0);
  }
}

// What Paint draws is decided when the view changes: the sharp region is
// asked for by the zoom itself, and painting reads, so that painting again
// moves neither the store's current frame nor the region wanted.
TEST_F(StageFrames, TheRegionIsAskedForByTheZoomAndPaintingChangesNothing) {
  Open(WriteFrames({{1600, 1200}, {1600, 1200}}));
  ASSERT_EQ(View().FrameCount(), 2);
  Dispatch([&] { FStage->Hide(); });  // nothing paints from here on
  Dispatch([&] {
    View().ShowFrame(1);
    View().ZoomAbout(1.0, Middle());
  });
  ASSERT_TRUE(View().WantedRegion().has_value());
  ASSERT_TRUE(ProcessUntil([&] { return View().ShowsSharp(); }, 20000)) << "decoded without a paint";

  Dispatch([&] { FStage->Show(); });
  const std::optional<TRegionKey> wanted = View().WantedRegion();
  const QImage first = Grab();
  const QImage second = Grab();
  EXPECT_EQ(View().Spin()->Store->Current(), 1);
  EXPECT_EQ(View().WantedRegion(), wanted);
  EXPECT_TRUE(View().ShowsSharp());
  EXPECT_EQ(first, second);
  EXPECT_LT(DifferenceAtMiddle(1), 1.0);
}

struct FileFault {
  const char* Name;
  std::function<void(const fs::path&)> Do;
};
void PrintTo(const FileFault& c, std::ostream* os) { *os << c.Name; }

class StageFileFault : public StageFrames, public ::testing::WithParamInterface<FileFault> {};

TEST_P(StageFileFault, LeavesTheFrameShowingAsHeldWithoutABoxOrARepaintLoop) {
  const fs::path folder = WriteFrames({{1600, 1200}, {1600, 1200}});
  Open(folder);
  ASSERT_EQ(View().FrameCount(), 2);
  // The second frame's file goes wrong after the load: its region, asked
  // for ahead or when shown, cannot be decoded.
  GetParam().Do(FrameFile(folder, 1));
  Dispatch([&] { View().ZoomAbout(1.0, Middle()); });
  ASSERT_TRUE(WaitSharp());
  EXPECT_LT(DifferenceAtMiddle(0), 1.0);

  Key(vkRight);
  ProcessUntil([] { return false; }, 300);
  EXPECT_FALSE(View().ShowsSharp());
  {
    TPaintCounter paints(FStage->Widget());
    ProcessUntil([] { return false; }, 300);
    EXPECT_EQ(paints.count, 0) << "asked once, failed once: no paint asks again";
  }
  // The frame as held, scaled up: the picture, only softer.
  EXPECT_LT(DifferenceAtMiddle(1), 12.0);
  EXPECT_TRUE(Shown().empty());

  Key(vkLeft);
  ASSERT_TRUE(WaitSharp());
  EXPECT_LT(DifferenceAtMiddle(0), 1.0) << "the other frames stay sharp";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StageFileFault,
    ::testing::Values(
        FileFault{"deleted", [](const fs::path& file) { fs::remove(file); }},
        FileFault{"cutShort", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 3); }},
        FileFault{"replacedByAnotherSize", [](const fs::path& file) { WriteFileBytes(file, CjpegFrame(64, 48)); }},
        FileFault{"replacedBySmallerFramePaddedToItsLength",
                  [](const fs::path& file) {
                    TBytes bytes = CjpegFrame(640, 480);
                    bytes.resize(std::size_t(fs::file_size(file)), 0);
                    WriteFileBytes(file, bytes);
                  }},
        FileFault{"cutShortAndPaddedWithZeros",
                  [](const fs::path& file) {
                    const std::uintmax_t length = fs::file_size(file);
                    fs::resize_file(file, length / 3);
                    fs::resize_file(file, length);
                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StageFrames, AStormOfCtrlWheelEventsAndResizesWhileRegionsDecodeEndsSharp) {
  Open(WriteFrames({{1600, 1200}, {1600, 1200}}), false);
  ASSERT_EQ(View().FrameCount(), 2);
  // The zoom, whenever it changes, stays within its range.
  int outside = 0, changes = 0;
  const auto overlay = View().OnChange;
  View().OnChange = [&](TObject* sender) {
    overlay(sender);
    ++changes;
    outside += View().Zoom() < View().Geometry().MinZoom() - 1e-9 || View().Zoom() > View().Geometry().MaxZoom() + 1e-9;
  };
  // As the window system delivers them, faster than anything is drawn: in
  // by the hundred about points all over the window, out by the dozen, and
  // full screen on and off in between.
  QWidget* window = FStage->Widget();
  for (int i = 0; i < 400; ++i) {
    const QPointF at(40 + (i * 37) % 560, 30 + (i * 53) % 400);
    const int angle = i % 5 == 4 ? -120 : 120;
    QApplication::postEvent(window, new QWheelEvent(at, window->mapToGlobal(at), QPoint(), QPoint(0, angle),
                                                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false));
    if (i % 100 == 50) QApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier));
  }
  ProcessUntil([] { return false; }, 500);
  EXPECT_GE(changes, 300);
  EXPECT_EQ(outside, 0);

  // Fitted again, then 100 % at the frame's middle, on both frames.
  Key('0');
  Dispatch([&] { View().ZoomAbout(1.0, Middle()); });
  for (int frame : {0, 1}) {
    SCOPED_TRACE(frame);
    Dispatch([&] { View().ShowFrame(frame); });
    ASSERT_TRUE(WaitSharp());
    EXPECT_LT(DifferenceAtMiddle(frame), 1.0);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(StageFrames, AFrameDeclaringMoreThanAFrameMayHaveIsSaidOnceAndTheStageStaysEmpty) {
  const fs::path folder = WriteFrames({{64, 48}});
  WriteFileBytes(FrameFile(folder, 1), WithDeclaredSize(CjpegFrame(16, 16), 60000, 60000));
  Open(folder);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].Text.find("f1.jpg: the image is too large"), std::string::npos) << Shown()[0].Text;
  EXPECT_FALSE(View().HasSpin());
}

// How a frame smaller than the screen is drawn at a zoom: each pixel as a
// square of its own colour (ImageMagick's point filter) or smoothed (its
// triangle filter, bilinear). The 64 x 48 frame fits full screen enlarged.
struct EnlargedCase {
  const char* Name;
  double Zoom;  // 1: by the 1 key
  bool Squares;
};
void PrintTo(const EnlargedCase& c, std::ostream* os) { *os << c.Name; }

class StageEnlarged : public StageFrames, public ::testing::WithParamInterface<EnlargedCase> {
 protected:
  // ImageMagick's enlargement of djpeg's decode of the frame file.
  TPNMImage Enlarged(const fs::path& jpeg, const std::string& filter, double zoom) {
    const fs::path decoded = FDir / "decoded.ppm", enlarged = FDir / "enlarged.ppm";
    if (RunCommand("djpeg -pnm -outfile " + ShellQuote(decoded.string()) + " " + ShellQuote(jpeg.string())) != 0 ||
        RunCommand("convert " + ShellQuote(decoded.string()) + " -filter " + filter + " -resize " +
                   std::to_string(int(zoom * 100)) + "% " + ShellQuote(enlarged.string())) != 0)
      throw std::runtime_error("djpeg or convert failed");
    return ReadPNM(enlarged);
  }
  // The mean difference, in levels, of the frame as shown (its corner at
  // `at`) from the reference, and the largest, where the view shows it.
  static std::pair<double, int> Difference(const QImage& shown, TPoint at, const TPNMImage& reference) {
    long sum = 0, compared = 0;
    int largest = 0;
    for (int y = std::max(0, -at.Y); y < std::min(reference.Height, shown.height() - at.Y); ++y)
      for (int x = std::max(0, -at.X); x < std::min(reference.Width, shown.width() - at.X); ++x) {
        ++compared;
        const QRgb ours = shown.pixel(at.X + x, at.Y + y);
        for (int d : {qRed(ours) - reference.Red(x, y), qGreen(ours) - reference.Green(x, y),
                      qBlue(ours) - reference.Blue(x, y)}) {
          sum += std::abs(d);
          largest = std::max(largest, std::abs(d));
        }
      }
    EXPECT_GE(compared, std::min(long(reference.Width) * reference.Height, long(shown.width()) * shown.height() / 2))
        << "the frame shown whole, or over much of the view";
    return {compared ? double(sum) / (3.0 * double(compared)) : 1e9, largest};
  }
};

TEST_P(StageEnlarged, ASmallFrameFullScreenShowsItsPixelsAsImageMagickEnlargesThem) {
  const fs::path folder = WriteFrames({{64, 48}});
  Open(folder);
  ASSERT_EQ(View().FrameCount(), 1);
  ASSERT_GT(View().Geometry().FittedZoom(), 2.0) << "the frame fits enlarged";
  const double zoom = GetParam().Zoom;
  if (zoom == 1)
    Key('1');
  else
    Dispatch([&] { View().ZoomAbout(zoom, Middle()); });
  ASSERT_NEAR(View().Zoom(), zoom, 1e-9);
  // The readout in the corner is not the picture.
  Dispatch([&] { View().SetOverlay(""); });
  // The frame's corner on a whole pixel of the view.
  const TViewPoint corner = View().Geometry().ToView({0, 0});
  ASSERT_EQ(corner.X, std::floor(corner.X));
  ASSERT_EQ(corner.Y, std::floor(corner.Y));
  const TPoint at{int(corner.X), int(corner.Y)};
  const QImage shown = Grab();
  const fs::path jpeg = FrameFile(folder, 0);
  const auto [fromSquares, largestFromSquares] = Difference(shown, at, Enlarged(jpeg, "point", zoom));
  if (GetParam().Squares) {
    EXPECT_EQ(largestFromSquares, 0) << "mean " << fromSquares;
  } else {
    const auto [fromSmooth, largestFromSmooth] = Difference(shown, at, Enlarged(jpeg, "triangle", zoom));
    EXPECT_LT(fromSmooth, 1.5) << "largest " << largestFromSmooth;
    EXPECT_GT(fromSquares, 3 * fromSmooth) << "smoothed, not squares";
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, StageEnlarged,
                         ::testing::Values(EnlargedCase{"OneKeyShowsOnePixelPerScreenPixel", 1, true},
                                           EnlargedCase{"At800PercentSquares", 8, true},
                                           EnlargedCase{"At1600PercentSquares", 16, true},
                                           EnlargedCase{"At200PercentSmoothed", 2, false},
                                           EnlargedCase{"At400PercentStillSmoothed", 4, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
