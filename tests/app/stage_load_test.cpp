// The stage opened on a spin: it shows the spin once the first frame is
// stored and takes input from the ordinary event loop while the rest loads on
// the load's thread, so that the spin turns long before the load ends, a
// frame not stored yet showing as the nearest one stored; closed meanwhile,
// the load ends and its frames go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "app/stage_window.h"
#include "img360/bitmap360.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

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

class StageLoad : public AppTest {
 protected:
  // The load held on its thread after its first frame, until Release.
  void HoldAfterFirstFrame(TfrmStage& stage) {
    stage.OnLoadStored = [this](int stored, int) {
      if (stored != 1) return;
      FReached.set_value();
      FRelease.wait();
    };
  }
  void WaitHeld() { FReached.get_future().wait(); }
  void Release() {
    if (!FReleased) FReleased.emplace(), FLetGo.set_value();
  }
  void TearDown() override {
    Release();  // the load's thread ends, even after a failed assertion
    AppTest::TearDown();
  }

  std::promise<void> FReached, FLetGo;
  std::shared_future<void> FRelease = FLetGo.get_future().share();
  std::optional<bool> FReleased;
};

TEST_F(StageLoad, TakesInputFromTheEventLoopWhileLoadingShowingTheNearestFrameStored) {
  StartApplication();
  TfrmStage* stage = nullptr;
  Application->CreateForm(stage);
  TempDir dir;
  TStageRequest request;
  request.Paths = {WriteFrames(dir.Path()).string()};
  HoldAfterFirstFrame(*stage);

  Dispatch([&] { stage->Open(request); });
  EXPECT_TRUE(stage->Loading()) << "the load goes on after Open returns";
  WaitHeld();
  ASSERT_TRUE(ProcessUntil([&] { return stage->View().HasSpin(); }));
  const QImage frameZero = Middle(*stage);
  // Right, from frame 0 to frame 1, which is not stored yet: taken from the
  // event loop while the load waits between frames.
  QApplication::postEvent(stage->Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  ASSERT_TRUE(ProcessUntil([&] { return stage->View().FrameIndex() == 1; }));
  EXPECT_TRUE(stage->Loading());
  const TBitmap360* store = stage->View().Store();
  int stored = 0;
  for (int i = 0; i < store->Count(); ++i) stored += store->Holds(i);
  EXPECT_EQ(stored, 1);
  // Frame 1 asked for while only frame 0 is stored: frame 0 shown.
  EXPECT_EQ(Middle(*stage), frameZero);

  Release();
  ASSERT_TRUE(ProcessUntil([&] { return !stage->Loading(); }, 20000));
  EXPECT_EQ(stage->View().FrameIndex(), 1);
  for (int i = 0; i < store->Count(); ++i) EXPECT_TRUE(store->Holds(i)) << i;
  EXPECT_NE(Middle(*stage), frameZero) << "frame 1 shows once stored";
  Dispatch([&] { stage->HandleKeyDown(vkLeft, 0); });
  EXPECT_EQ(Middle(*stage), frameZero);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(StageLoad, ClosedWhileLoadingEndsTheLoadAndFreesItsFrames) {
  StartApplication();
  TfrmStage* stage = nullptr;
  Application->CreateForm(stage);
  TempDir dir;
  TStageRequest request;
  request.Paths = {WriteFrames(dir.Path()).string()};
  HoldAfterFirstFrame(*stage);

  Dispatch([&] { stage->Open(request); });
  WaitHeld();
  ASSERT_TRUE(ProcessUntil([&] { return stage->View().HasSpin(); }));
  const std::weak_ptr<TOpenSpin> spin = stage->View().Spin();
  Dispatch([&] { stage->Close(); });
  Release();
  ASSERT_TRUE(ProcessUntil([&] { return !stage->Loading(); }, 20000));
  EXPECT_FALSE(stage->View().HasSpin());
  EXPECT_TRUE(spin.expired()) << "nothing holds the spin's frames";
  EXPECT_TRUE(Shown().empty());
}

// Another spin opened while the first loads: the first load stops, and
// nothing of it reaches the spin shown.
TEST_F(StageLoad, AnotherSpinOpenedWhileLoadingReplacesTheLoad) {
  StartApplication();
  TfrmStage* stage = nullptr;
  Application->CreateForm(stage);
  TempDir dir;
  TStageRequest first, second;
  first.Paths = {WriteFrames(dir.Path()).string()};
  second.Paths = {WriteRowFolders(dir.Path()).string()};

  Dispatch([&] { stage->Open(first); });
  Dispatch([&] { stage->Open(second); });
  ASSERT_TRUE(ProcessUntil([&] { return !stage->Loading(); }, 20000));
  ASSERT_EQ(stage->View().FrameCount(), kFixtureRows * kFixtureFramesPerRow);
  EXPECT_EQ(stage->View().Position().Rows(), kFixtureRows);
  const TBitmap360* store = stage->View().Store();
  for (int i = 0; i < store->Count(); ++i) EXPECT_TRUE(store->Holds(i)) << i;
  EXPECT_EQ(stage->View().Spin()->Paths, second.Paths);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
