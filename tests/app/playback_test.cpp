// Automatic turning of spins opened, as --play and --resume ask for it, in
// the windows: started from the start, the buttons following it; turning
// stopped by a key, the wheel or a drag comes back after the seconds asked,
// in the skinned window and, by default, in the stage it hands the spin to.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/readout_line.h"
#include "app/stage_window.h"
#include "img360/image360.h"
#include "img360/stage_view.h"
#include "platform/skin/cool_button.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

namespace {

// Opens a generated spin with a play mode and a resume wait, then drives it with keys, wheel,
// drags and a clock moved by hand, so that waits can be checked to the millisecond. Playing packs
// both settings into the options that Start and OpenStage pass on. Tests of the skinned window
// read its state from the globals Image360 and frmMain; those of the stage ask a TfrmStage,
// reached by F11 or opened directly. The clock may move only after the input that starts a wait,
// as the checks count from there.
TSpinOptions Playing(std::optional<TPlayMode> play, std::optional<double> resume = std::nullopt) {
  TSpinOptions spin;
  spin.Play = play;
  spin.ResumeSeconds = resume;
  return spin;
}

class Playback : public AppTest {
 protected:
  TempDir FDir;
};

// The modes themselves are the spin's turning's (spin_turning_test.cpp); the
// window starts it and its buttons follow it to the end of Once.
TEST_F(Playback, PlayTurnsByItselfFromTheStartAndTheButtonsFollowItToTheEnd) {
  // The row folders hold three rows of four frames, so Once runs from frame 0 to frame 3 of the
  // first row.
  Start({WriteRowFolders(FDir.Path()).string()}, false, Playing(TPlayMode::Once));
  ASSERT_EQ(Image360->FrameIndex(), 0);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  std::vector<int> shown;
  // Three steps reach frame 3; the two after it show that Once neither wraps to 0 nor goes on into
  // the next row at index 4.
  for (int i = 0; i < 5; ++i) {
    TurnOneFrame();
    shown.push_back(Image360->FrameIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3, 3})) << "the last frame stays, turned by hand from there";
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_TRUE(frmMain->btAuto->Enabled());
  EXPECT_FALSE(frmMain->btManual->Enabled());
}

class Resume : public AppTest {
 protected:
  TempDir FDir;
};

TEST_F(Resume, TurningStoppedByAKeyOrTheWheelComesBackButNotWhenStoppedOnPurpose) {
  Start({WriteRowFolders(FDir.Path()).string()}, false, Playing(TPlayMode::Loop, 0.05));
  ASSERT_EQ(Image360->Mode(), TViewMode::vmAuto);
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_TRUE(frmMain->ResumePending());
  FClock.Advance(30);
  PressKey(Qt::Key_Left);  // the wait starts again
  // Now 30 + 49 = 79 ms after the first key but only 49 after the second: still manual means the
  // second key replaced the first one's 50 ms wait.
  FClock.Advance(49);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  FClock.Advance(1);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "back 50 ms after the last key";
  EXPECT_FALSE(frmMain->ResumePending());

  TurnWheel(120);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_TRUE(frmMain->ResumePending());
  // Pressed while the wheel's wait is still pending, so it has to end that wait as well as start
  // the turning.
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "Space in manual mode turns it on at once";
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_FALSE(frmMain->ResumePending()) << "stopped on purpose";
}

class DragWhileTurning : public Resume, public ::testing::WithParamInterface<bool> {};

TEST_P(DragWhileTurning, StopsTurningOnlyWhenAskedToResume) {
  const bool resume = GetParam();
  // The clock is not moved in this test, so the 30 seconds cannot run out before the last check,
  // and no frame passes by itself.
  Start({WriteRowFolders(FDir.Path()).string()}, false,
        Playing(TPlayMode::Loop, resume ? std::optional<double>(30) : std::nullopt));
  frmMain->HandleMouseDown(TMouseButton::mbLeft, ssLeft, 300, 300);
  // At five pixels a frame, 11 pixels are two frames, hence index 2 where the drag is let through.
  frmMain->HandleMouseMove(ssLeft, 311, 300);
  frmMain->HandleMouseUp(TMouseButton::mbLeft, 0, 311, 300);
  EXPECT_EQ(Image360->Mode(), resume ? TViewMode::vmManual : TViewMode::vmAuto);
  EXPECT_EQ(Image360->FrameIndex(), resume ? 2 : 0) << "the drag turns once it has stopped the turning";
  EXPECT_EQ(frmMain->ResumePending(), resume);
}

INSTANTIATE_TEST_SUITE_P(Resuming, DragWhileTurning, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "resume" : "no_resume"); });

TEST_F(Resume, OnceComeToItsEndDoesNotComeBack) {
  Start({WriteRowFolders(FDir.Path()).string()}, false, Playing(TPlayMode::Once, 0.05));
  for (int i = 0; i < 4; ++i) TurnOneFrame();
  EXPECT_EQ(Image360->FrameIndex(), 3);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  // Resuming was asked for, but running out is not a stop by the user's input, so no wait begins.
  EXPECT_FALSE(frmMain->ResumePending());
  EXPECT_EQ(frmMain->Readout()->Text(), "4/4  row 1/3");
}

// The stage opened by F11 waits as the skinned window was asked to, or its
// own while before turning again.
struct StageResumeCase {
  const char* Name;
  // In seconds: none given leaves the stage its own 3 s, and 0 means it never turns again by
  // itself.
  std::optional<double> Resume;
  bool Pending;
  unsigned WaitMs;  // before it turns again
};
void PrintTo(const StageResumeCase& c, std::ostream* os) { *os << c.Name; }

class StageFromTheSkinnedWindow : public Resume, public ::testing::WithParamInterface<StageResumeCase> {};

TEST_P(StageFromTheSkinnedWindow, WaitsAsResumeAsksBeforeTurningAgain) {
  const StageResumeCase& c = GetParam();
  Start({WriteRowFolders(FDir.Path()).string()}, false, Playing(TPlayMode::Loop, c.Resume));
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->Turning());
  Dispatch([&] { stage->HandleKeyDown(vkRight, 0); });
  EXPECT_FALSE(stage->Turning());
  EXPECT_EQ(stage->ResumePending(), c.Pending);
  // Leaving here also keeps the case with a WaitMs of 0 from the unsigned subtraction below, which
  // would wrap round to a huge wait.
  if (!c.Pending) {
    FClock.Advance(60'000);
    EXPECT_FALSE(stage->Turning());
    return;
  }
  FClock.Advance(c.WaitMs - 1);
  EXPECT_FALSE(stage->Turning());
  FClock.Advance(1);
  EXPECT_TRUE(stage->Turning()) << "back after the seconds asked";
}

INSTANTIATE_TEST_SUITE_P(Resuming, StageFromTheSkinnedWindow,
                         ::testing::Values(StageResumeCase{"stagesOwn", std::nullopt, true, 3000},
                                           StageResumeCase{"never", 0.0, false, 0},
                                           StageResumeCase{"asked", 0.05, true, 50}),
                         [](const auto& info) { return std::string(info.param.Name); });

class StagePlayback : public AppTest {
 protected:
  // CreateForm fills in FStage, so nothing may use it before this has run. Returns void because
  // ASSERT_TRUE needs that.
  void OpenStage(const TSpinOptions& spin) {
    StartApplication();
    Application->CreateForm(FStage);
    TStageRequest request;
    request.Paths = {WriteRowFolders(FDir.Path()).string()};
    request.Spin = spin;
    OpenLoaded(*FStage, request);
    ASSERT_TRUE(FStage->View().HasSpin());
  }
  void Key(TKey key) {
    Dispatch([&] { FStage->HandleKeyDown(key, 0); });
  }
  TempDir FDir;
  TfrmStage* FStage = nullptr;
};

TEST_F(StagePlayback, OnceEndsOnTheLastFrameOfTheRowAndStays) {
  OpenStage(Playing(TPlayMode::Once));
  EXPECT_TRUE(FStage->Turning());
  // A minute is far longer than one turn and than the stage's own 3 s wait, so turning wrongly
  // resumed would show here.
  FClock.Advance(60'000);
  EXPECT_FALSE(FStage->Turning());
  EXPECT_EQ(FStage->View().FrameIndex(), 3);
  EXPECT_FALSE(FStage->ResumePending());
}

}  // namespace
