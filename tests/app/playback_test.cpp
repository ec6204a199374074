// Automatic turning of spins opened, as --play and --resume ask for it: loop
// round the row, once round ending on the frame before the start, bounce
// between the row's ends; turning stopped by input comes back after the
// seconds asked, in the skinned window and, by default, in the stage.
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

TSpinOptions Playing(std::optional<TPlayMode> play, std::optional<double> resume = std::nullopt) {
  TSpinOptions spin;
  spin.Play = play;
  spin.ResumeSeconds = resume;
  return spin;
}

struct PlayCase {
  const char* Name;
  TPlayMode Mode;
  std::vector<int> Shown;  // after each tick
  bool TurningAtTheEnd;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.Name; }

class Playback : public AppTest, public ::testing::WithParamInterface<PlayCase> {
 protected:
  TempDir FDir;
};

TEST_P(Playback, TurnsByItselfFromTheStartInTheModeAsked) {
  const PlayCase& c = GetParam();
  Start({WriteRowFolders(FDir.Path()).string()}, false, Playing(c.Mode));
  ASSERT_EQ(Image360->FrameIndex(), 0);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  std::vector<int> shown;
  for (std::size_t i = 0; i < c.Shown.size(); ++i) {
    Dispatch([] { Image360->TimerTick(nullptr); });
    shown.push_back(Image360->FrameIndex());
  }
  EXPECT_EQ(shown, c.Shown);
  EXPECT_EQ(Image360->Mode() == TViewMode::vmAuto, c.TurningAtTheEnd);
  EXPECT_EQ(Image360->Timer().Enabled(), c.TurningAtTheEnd);
  EXPECT_EQ(frmMain->btAuto->Enabled(), !c.TurningAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Modes, Playback,
                         ::testing::Values(PlayCase{"loop", TPlayMode::Loop, {1, 2, 3, 0, 1, 2, 3}, true},
                                           // Once round: the last frame stays, turned by hand from there.
                                           PlayCase{"once", TPlayMode::Once, {1, 2, 3, 3, 3, 3, 3}, false},
                                           PlayCase{"bounce", TPlayMode::Bounce, {1, 2, 3, 2, 1, 0, 1}, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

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
  FClock.Advance(49);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  FClock.Advance(1);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "back 50 ms after the last key";
  EXPECT_FALSE(frmMain->ResumePending());

  TurnWheel(120);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_TRUE(frmMain->ResumePending());
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "Space in manual mode turns it on at once";
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_FALSE(frmMain->ResumePending()) << "stopped on purpose";
}

class DragWhileTurning : public Resume, public ::testing::WithParamInterface<bool> {};

TEST_P(DragWhileTurning, StopsTurningOnlyWhenAskedToResume) {
  const bool resume = GetParam();
  Start({WriteRowFolders(FDir.Path()).string()}, false,
        Playing(TPlayMode::Loop, resume ? std::optional<double>(30) : std::nullopt));
  frmMain->HandleMouseDown(TMouseButton::mbLeft, ssLeft, 300, 300);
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
  for (int i = 0; i < 4; ++i) Dispatch([] { Image360->TimerTick(nullptr); });
  EXPECT_EQ(Image360->FrameIndex(), 3);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_FALSE(frmMain->ResumePending());
  EXPECT_EQ(frmMain->Readout()->Text(), "4/4  row 1/3");
}

// The stage opened by F11 waits as the skinned window was asked to, or its
// own while before turning again.
struct StageResumeCase {
  const char* Name;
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
  FClock.Advance(60'000);
  EXPECT_FALSE(FStage->Turning());
  EXPECT_EQ(FStage->View().FrameIndex(), 3);
  EXPECT_FALSE(FStage->ResumePending());
}

TEST_F(StagePlayback, TurningStoppedByInputIsToComeBackByDefault) {
  OpenStage(Playing(TPlayMode::Loop));
  Key(vkLeft);
  EXPECT_FALSE(FStage->Turning());
  EXPECT_TRUE(FStage->ResumePending()) << "the stage resumes by default";
  Key(vkSpace);
  EXPECT_TRUE(FStage->Turning());
  Key(vkSpace);
  EXPECT_FALSE(FStage->ResumePending()) << "Space stops it for good";
}

TEST_F(StagePlayback, ResumeZeroNeverTurnsAgain) {
  OpenStage(Playing(TPlayMode::Loop, 0));
  Key(vkRight);
  EXPECT_FALSE(FStage->Turning());
  EXPECT_FALSE(FStage->ResumePending()) << "--resume 0: never";
}

}  // namespace
