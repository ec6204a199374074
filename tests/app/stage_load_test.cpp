// The stage opened on a spin: it shows the spin once the first frame is
// stored and takes input between the frames of the load, so that the spin
// turns long before the load ends, a frame not stored yet showing as the
// nearest one stored. Frames of different sizes each show whole when fitted
// and their own pixels when zoomed in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "app_fixture.h"
#include "application.h"
#include "bitmap360.h"
#include "fit_size.h"
#include "jpeg_maker.h"
#include "pnm_image.h"
#include "stage_view.h"
#include "stage_window.h"
#include "test_files.h"
#include "ui_support.h"

namespace fs = std::filesystem;

namespace {

// Eight frames of the bike, each unlike the others.
fs::path WriteFrames(const fs::path& dir) {
  const fs::path folder = dir / "bike8";
  fs::create_directories(folder);
  for (int i = 1; i <= 8; ++i) fs::copy_file(BikeFrameFile(i), folder / BikeFrameFile(i).filename());
  return folder;
}

// The middle of the window: away from the overlay in its corner and the
// progress line along its bottom.
QImage Middle(TfrmStage& stage) {
  const QImage whole = stage.Widget()->grab().toImage();
  return whole.copy(whole.width() / 4, whole.height() / 4, whole.width() / 2, whole.height() / 2);
}

class StageLoad : public AppTest {};

TEST_F(StageLoad, TurnsBeforeTheLoadEndsShowingTheNearestFrameStored) {
  StartApplication();
  TfrmStage* stage = nullptr;
  Application->CreateForm(stage);
  TempDir dir;
  TStageRequest request;
  request.Paths = {WriteFrames(dir.Path()).string()};

  // A key the window system delivers once the load takes input, after the
  // first frame: Right, from frame 0 to frame 1, which is not stored yet.
  int storedAtKey = -1;
  QImage duringLoad;
  const auto keyDown = stage->OnKeyDown;
  stage->OnKeyDown = [&](TObject* sender, TKey& key, TShiftState shift) {
    keyDown(sender, key, shift);
    if (storedAtKey >= 0) return;
    const TBitmap360* store = stage->View().Store();
    storedAtKey = 0;
    for (int i = 0; i < store->Count(); ++i) storedAtKey += store->Holds(i);
    duringLoad = Middle(*stage);
  };
  QApplication::postEvent(stage->Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  Dispatch([&] { stage->Open(request); });

  ASSERT_GE(storedAtKey, 1) << "the key came during the load";
  EXPECT_LT(storedAtKey, 8);
  EXPECT_EQ(stage->View().FrameIndex(), 1);
  const QImage frameOne = Middle(*stage);
  Dispatch([&] { stage->HandleKeyDown(vkLeft, 0); });
  const QImage frameZero = Middle(*stage);
  ASSERT_NE(frameOne, frameZero);
  // Frame 1 asked for while only frame 0 was stored: frame 0 shown.
  EXPECT_EQ(duringLoad, frameZero);
}

TEST_F(StageLoad, FramesOfDifferentSizesEachShowWholeFittedAndTheirOwnPixelsZoomedIn) {
  StartApplication();
  TfrmStage* stage = nullptr;
  Application->CreateForm(stage);
  // A wide frame and a tall one, both larger than the screen: held fitted,
  // their regions decoded from the files when zoomed in.
  TempDir dir;
  const fs::path folder = dir / "sizes";
  fs::create_directories(folder);
  const struct {
    int Width, Height;
  } sizes[] = {{1600, 1200}, {600, 1400}};
  std::vector<TPNMImage> references;
  for (int i = 0; i < 2; ++i) {
    TempDir scratch;
    const fs::path jpeg = MakeJPEG(scratch, "frame", sizes[i].Width, sizes[i].Height, "-quality 90");
    fs::copy_file(jpeg, folder / ("f" + std::to_string(i) + ".jpg"));
    ASSERT_EQ(RunCommand("djpeg -pnm -outfile " + ShellQuote((scratch / "frame.pnm").string()) + " " +
                         ShellQuote(jpeg.string())),
              0);
    references.push_back(ReadPNM(scratch / "frame.pnm"));
  }
  TStageRequest request;
  request.Paths = {folder.string()};
  request.FullScreen = true;
  Dispatch([&] { stage->Open(request); });
  TStageView& view = stage->View();
  ASSERT_EQ(view.Store()->Count(), 2);
  const int width = view.Width(), height = view.Height();
  const auto grab = [&] { return stage->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QRgb backdrop = qRgb(RedOf(kViewerBackdrop), GreenOf(kViewerBackdrop), BlueOf(kViewerBackdrop));

  // Fitted: the wide frame reaches the sides of the view, the tall one
  // stands in its middle with the backdrop at both sides.
  const double tallWidth = 600.0 * std::min(double(width) / 600, double(height) / 1400);
  const int beside = int((width - tallWidth) / 4);
  ASSERT_GT(beside, 2);
  QImage shown = grab();
  EXPECT_NE(shown.pixel(beside, height / 2), backdrop);
  Dispatch([&] { stage->HandleKeyDown(vkRight, 0); });
  shown = grab();
  EXPECT_EQ(shown.pixel(beside, height / 2), backdrop);
  EXPECT_EQ(shown.pixel(width - 1 - beside, height / 2), backdrop);
  EXPECT_NE(shown.pixel(width / 2, height / 2), backdrop);

  // At 100 % about the middle, the place kept in proportion from one frame
  // to the next: each shows its own pixels, as djpeg decodes them.
  Dispatch([&] { view.ZoomAbout(1.0, {width / 2, height / 2}); });
  for (int frame : {0, 1, 0}) {
    SCOPED_TRACE(frame);
    Dispatch([&] { view.ShowFrame(frame); });
    const bool sharp = ProcessUntil([&] {
      view.Refresh();
      return view.ShowsSharp();
    }, 20000);
    ASSERT_TRUE(sharp);
    shown = grab();
    const TPNMImage& reference = references[std::size_t(frame)];
    // The frame's middle at the view's middle, where the frame is wider
    // than the view; a frame narrower than the view is centred in it.
    const int left = reference.Width / 2 - width / 2, top = reference.Height / 2 - height / 2;
    long difference = 0, compared = 0;
    for (int y = height / 2 - 100; y < height / 2 + 100; ++y)
      for (int x = width / 2 - 100; x < width / 2 + 100; ++x) {
        const QRgb ours = shown.pixel(x, y);
        difference += std::abs(qRed(ours) - reference.Red(x + left, y + top)) +
                      std::abs(qGreen(ours) - reference.Green(x + left, y + top)) +
                      std::abs(qBlue(ours) - reference.Blue(x + left, y + top));
        compared += 3;
      }
    EXPECT_LT(double(difference) / double(compared), 1.0);
  }
}

}  // namespace
