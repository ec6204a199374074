// The stage opened on a spin: it shows the spin once the first frame is
// stored and takes input between the frames of the load, so that the spin
// turns long before the load ends, a frame not stored yet showing as the
// nearest one stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>

#include "app/stage_window.h"
#include "img360/bitmap360.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_files.h"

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

}  // namespace
