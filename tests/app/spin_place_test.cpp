// Where a spin opened in the skinned window stands. Spins shot in rows open
// on frame 0 of their start row; Up shows the row shot from higher, Down the
// one from lower, as do Shift and the wheel (away: higher) and a drag up or
// down, a row at a time without wrapping, keeping the frame within it;
// turning and automatic turning stay in the row; the stage shows and changes
// the same place. R, --reverse and a reversed container turn the other way.
// A spin of one row and the bundled file keep every key as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/readout_line.h"
#include "app/stage_window.h"
#include "img360/image360.h"
#include "img360/spin_trailer.h"
#include "img360/stage_view.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

namespace fs = std::filesystem;

namespace {

// Feeds keys, wheel and drags to an opened spin and compares the frame index after them with one
// worked out by hand. Frames are stored row after row, the lowest row first, so an index is row *
// frames per row + frame: with three rows of four, 5 is frame 1 of row 1, counting from 0.
// SpinPlace holds the shared steps, and the parameterised suites derive from it. Tests that go on
// to the stage check what it takes over and what Escape brings back. Inputs within a test build on
// each other, so their order matters.
constexpr int kRows = kFixtureRows, kFramesPerRow = kFixtureFramesPerRow;

class SpinPlace : public AppTest {
 protected:
  void StartOnRows() {
    Start({WriteRowFolders(FDir.Path()).string()});
    ASSERT_TRUE(Shown().empty());
    // Twelve frames in all; the indices worked out in the tests below rest on this layout.
    ASSERT_EQ(Image360->FrameCount(), kRows * kFramesPerRow);
  }
  // The index in the whole spin, not the frame within its row.
  static int Index() { return Image360->FrameIndex(); }
  // Presses at the first point, sends it again as a move of no distance, and releases at the last.
  // The list needs at least one point, since both its ends are dereferenced.
  static void Drag(std::initializer_list<TPoint> moves) {
    const TPoint press = *moves.begin();
    frmMain->HandleMouseDown(TMouseButton::mbLeft, ssLeft, press.X, press.Y);
    for (const TPoint& p : moves) frmMain->HandleMouseMove(ssLeft, p.X, p.Y);
    const TPoint release = *(moves.end() - 1);
    frmMain->HandleMouseUp(TMouseButton::mbLeft, 0, release.X, release.Y);
  }
  TempDir FDir;
};

TEST_F(SpinPlace, AFolderOfRowFoldersOpensOnFrameZeroAndUpAndDownMoveARowKeepingTheFrame) {
  StartOnRows();
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Image360->Position().Rows(), kRows);
  // Each step builds on the one before.
  struct Step {
    int Key;
    int Index;  // stored row after row
  } const steps[] = {
      {Qt::Key_Right, 1},  {Qt::Key_Up, 5},     {Qt::Key_Up, 9},    {Qt::Key_Up, 9},    // none above the top row
      {Qt::Key_Right, 10}, {Qt::Key_Right, 11}, {Qt::Key_Right, 8},                     // round within the row
      {Qt::Key_Left, 11},  {Qt::Key_Down, 7},   {Qt::Key_Down, 3},  {Qt::Key_Down, 3},  // none below the lowest
      {Qt::Key_Home, 0},
  };
  // A row is four indices: 1 goes up to 5 and 9, and 11 comes down to 7 and 3. Home is pressed in
  // the lowest row, so its 0 is the first frame of the row as well as of the spin.
  for (const Step& s : steps) {
    SCOPED_TRACE(QKeySequence(s.Key).toString().toStdString() + " to " + std::to_string(s.Index));
    PressKey(s.Key);
    EXPECT_EQ(Index(), s.Index);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SpinPlace, ShiftAndTheWheelMoveARowAndTheWheelAloneTurns) {
  StartOnRows();
  TurnWheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(Index(), 0) << "toward the user: the row below, and none is below the lowest";
  TurnWheel(120, Qt::ShiftModifier);
  EXPECT_EQ(Index(), 4) << "away from the user: the row shot from higher";
  // Two notches of 120 from row 1 would ask for row 3; the move is cut short at row 2, index 8,
  // rather than refused.
  TurnWheel(240, Qt::ShiftModifier);
  EXPECT_EQ(Index(), 8) << "none above the top row";
  TurnWheel(120);
  EXPECT_EQ(Index(), 9) << "away from the user: the next frame of the row";
  // Were each half notch a row of its own, this would end at 1; were halves dropped, it would stay
  // at 9.
  TurnWheel(-60, Qt::ShiftModifier);
  TurnWheel(-60, Qt::ShiftModifier);
  EXPECT_EQ(Index(), 5) << "half notches add up";
}

TEST_F(SpinPlace, ADragKeepsToTheWayItsFirstFivePixelsWent) {
  StartOnRows();
  // 300, 300 is over the viewer. Up 6: a row higher; up 5 more: another;
  // then sideways, which this drag no longer turns.
  Drag({{300, 300}, {301, 297}, {301, 294}});
  EXPECT_EQ(Index(), 4);
  // Starts in row 1, so the first 6 pixels up already reach row 2. The next 5 find no row above,
  // and the 59 across come after the drag has settled on rows.
  Drag({{300, 300}, {301, 294}, {301, 289}, {360, 289}});
  EXPECT_EQ(Index(), 8) << "none above the top row, and no turn";
  Drag({{300, 300}, {300, 320}});
  EXPECT_EQ(Index(), 0) << "down 20 pixels: four rows lower, kept at the lowest";
  // Across first: turns, and then going up or down does not change the row.
  Drag({{300, 300}, {306, 301}, {311, 301}, {311, 340}});
  EXPECT_EQ(Index(), 2);
  Drag({{300, 300}, {303, 303}});
  EXPECT_EQ(Index(), 2) << "undecided under 5 pixels: nothing";
}

TEST_F(SpinPlace, AutomaticTurningStaysInItsRow) {
  StartOnRows();
  // Starts away from the lowest row, so that a wrap to the start of the spin instead of the row
  // would show as 0 and not 4.
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Space);
  ASSERT_EQ(Image360->Mode(), TViewMode::vmAuto);
  std::vector<int> shown;
  // Six steps are more than the row's four frames, so the run passes the wrap from 7 to 4.
  for (int i = 0; i < 6; ++i) {
    TurnOneFrame();
    shown.push_back(Index());
  }
  EXPECT_EQ(shown, (std::vector<int>{5, 6, 7, 4, 5, 6}));
  // The last step left frame 2 of row 1, index 6; a row up is 6 + 4 = 10.
  PressKey(Qt::Key_Up);
  EXPECT_EQ(Index(), 10) << "a row changed while turning";
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "turning goes on";
}

// A .360 of rows x frames with a trailer that says so.
fs::path WriteRowContainer(const TempDir& dir, const TSpinLayout& layout) {
  // The count has to match the layout that the trailer states. One small picture serves for all
  // the frames, as the tests using this file look at indices and texts, not at pixels.
  const std::vector<TBytes> frames(std::size_t(layout.Rows * layout.FramesPerRow), CjpegFrame(16, 16));
  TBytes bytes = ContainerBytes(frames);
  const std::vector<std::uint8_t> trailer = SpinTrailerBytes(layout);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  // The name is fixed, so a second call with the same folder replaces the first container.
  WriteFileBytes(dir / "rows.360", bytes);
  return dir / "rows.360";
}

TEST_F(SpinPlace, AContainerOpensOnFrameZeroOfTheRowItsTrailerNames) {
  // The third number is the start row, counted from 0: row 1 of four-frame rows begins at index 4.
  // Left from there wraps to 7, the end of that row.
  Start({WriteRowContainer(FDir, {kRows, kFramesPerRow, 1, false}).string()});
  EXPECT_EQ(Index(), 4);
  PressKey(Qt::Key_Left);
  EXPECT_EQ(Index(), 7);
}

TEST_F(SpinPlace, RTurnsEveryWayOfTurningTheOtherWay) {
  StartOnRows();
  PressKey(Qt::Key_R);
  // Each step builds on the one before.
  struct Step {
    const char* What;
    // A std::function, not a plain function pointer, because the step that turns automatically
    // captures this.
    std::function<void()> Do;
    int Index;
  } const steps[] = {
      {"Right goes back", [] { PressKey(Qt::Key_Right); }, 3},
      {"Left goes on", [] { PressKey(Qt::Key_Left); }, 0},
      {"the wheel away from the user goes back", [] { TurnWheel(120); }, 3},
      {"a drag to the right goes back",
       [] {
         // 11 pixels are two frames, taken backwards from 3 to 1.
         Drag({{300, 300}, {311, 300}});
       },
       1},
      {"rows are not turned round", [] { PressKey(Qt::Key_Up); }, 5},
      {"automatic turning goes back",
       [this] {
         // Turning is switched on for one frame, from 5 back to 4, and off again, so that the last
         // step starts in manual mode.
         PressKey(Qt::Key_Space);
         TurnOneFrame();
         PressKey(Qt::Key_Space);
       },
       4},
      {"R again: forward",
       [] {
         PressKey(Qt::Key_R);
         PressKey(Qt::Key_Right);
       },
       5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    EXPECT_EQ(Index(), s.Index);
  }
}

struct DirectionCase {
  const char* Name;
  bool ReversedContainer, ReverseOption;
  // From frame 0, Right gives 1 when turning forward and wraps back to 3 when reversed. The
  // container's flag and the option cancel out when both are set.
  int AfterRight;
};
// GoogleTest finds this by the type's namespace and prints the case's name in failures instead of
// its raw bytes.
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.Name; }

class SpinDirection : public SpinPlace, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(SpinDirection, AReversedContainerOpensReversedAndTheReverseOptionTurnsEitherRound) {
  const DirectionCase& c = GetParam();
  const fs::path file = WriteRowContainer(FDir, {kRows, kFramesPerRow, 0, c.ReversedContainer});
  TSpinOptions spin;
  spin.Reverse = c.ReverseOption;
  Start({file.string()}, false, spin);
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Index(), c.AfterRight);
}

INSTANTIATE_TEST_SUITE_P(Spins, SpinDirection,
                         ::testing::Values(DirectionCase{"reversed_container", true, false, 3},
                                           DirectionCase{"reverse_option", false, true, 3},
                                           DirectionCase{"both_forward_again", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TrailerCase {
  const char* Name;
  bool ReversedContainer, ReverseOption;
  int AfterRight;       // stored index
  const char* Readout;  // after Right
};
void PrintTo(const TrailerCase& c, std::ostream* os) { *os << c.Name; }

class StageTrailer : public SpinPlace, public ::testing::WithParamInterface<TrailerCase> {};

TEST_P(StageTrailer, TheStageOpensAContainerOnItsStartRowTurningAsTheSkinnedWindowDoes) {
  const TrailerCase& c = GetParam();
  // Six rows of six, opening on the top row.
  const fs::path file = WriteRowContainer(FDir, {6, 6, 5, c.ReversedContainer});
  TSpinOptions spin;
  spin.Reverse = c.ReverseOption;
  Start({file.string()}, false, spin);
  // Row 5 of six-frame rows starts at 5 * 6 = 30. Right then gives 31, or 35 when reversed, since
  // it wraps within the row and does not drop to 29.
  EXPECT_EQ(Index(), 30);
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Index(), c.AfterRight);
  ASSERT_NE(frmMain->Readout(), nullptr);
  EXPECT_EQ(frmMain->Readout()->Text(), c.Readout);

  TfrmStage* stage = nullptr;
  // This stage is not handed a spin by F11: it opens the file itself, and so has to work out start
  // row and direction from the trailer and the option on its own.
  Application->CreateForm(stage);
  TStageRequest request;
  request.Paths = {file.string()};
  request.Spin = spin;
  OpenLoaded(*stage, request);
  ASSERT_TRUE(stage->View().HasSpin());
  EXPECT_EQ(stage->View().FrameIndex(), 30);
  Dispatch([&] { stage->HandleKeyDown(vkRight, 0); });
  EXPECT_EQ(stage->View().FrameIndex(), c.AfterRight);
  // The overlay goes on after the place, with the zoom for one, so only its beginning is compared.
  EXPECT_EQ(stage->View().Overlay().substr(0, std::string(c.Readout).size()), c.Readout) << stage->View().Overlay();
  EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Spins, StageTrailer,
                         ::testing::Values(TrailerCase{"forward", false, false, 31, "2/6  row 6/6"},
                                           TrailerCase{"reversed_container", true, false, 35, "6/6  row 6/6"},
                                           TrailerCase{"reversed_twice", true, true, 31, "2/6  row 6/6"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpinPlace, TheStageShowsAndMovesTheSamePlace) {
  StartOnRows();
  // One row up and one frame on gives 5, a place that neither window would show just by opening
  // the spin.
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Right);
  ASSERT_EQ(Index(), 5);
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->View().FrameIndex(), 5);
  const auto stageKey = [stage](TKey key, TShiftState shift = 0) {
    Dispatch([&] { stage->HandleKeyDown(key, shift); });
  };
  stageKey(vkUp);
  EXPECT_EQ(stage->View().FrameIndex(), 9);
  stageKey(vkUp);
  EXPECT_EQ(stage->View().FrameIndex(), 9);
  stageKey(vkRight);
  EXPECT_EQ(stage->View().FrameIndex(), 10);
  stageKey(vkEnd);
  EXPECT_EQ(stage->View().FrameIndex(), 11) << "the row's last frame";
  Dispatch([&] { stage->HandleMouseWheel(ssShift, -120, 10, 10); });
  EXPECT_EQ(stage->View().FrameIndex(), 7) << "toward the user: the row below";
  // Leaving the stage hands its place back: index 7, frame 3 of row 1, though the skinned window
  // was left at 5.
  stageKey(vkEscape);
  EXPECT_EQ(Index(), 7);
  PressKey(Qt::Key_Down);
  EXPECT_EQ(Index(), 3) << "the skinned window goes on from the stage's row";
}

// The skinned window stays mapped behind the stage and still takes drops (a
// second monitor, a window manager that does not raise the stage).
TEST_F(SpinPlace, ASpinOpenedInTheSkinnedWindowBehindTheStageLeavesTheStagesSpinWhole) {
  StartOnRows();
  PressKey(Qt::Key_Right);
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->View().FrameIndex(), 1);
  // Replaces the skinned window's spin while the stage is still open on the rows. The new spin has
  // one row of 34 frames, so its frame count tells the two apart.
  Dispatch([] { frmMain->FormDropFiles(frmMain, {TestData("spins/bike34").string()}); });
  ASSERT_EQ(Image360->FrameCount(), 34);
  ASSERT_TRUE(Shown().empty());

  const auto stageKey = [stage](TKey key) { Dispatch([&] { stage->HandleKeyDown(key, 0); }); };
  // Each key builds on the one before, in the rows the stage still shows.
  struct Step {
    TKey Key;
    int Index;
  } const steps[] = {{vkRight, 2}, {vkUp, 6}, {vkEnd, 7}, {vkNext, 4}, {'R', 4}, {vkRight, 7}, {vkHome, 4}};
  // In row 1, End gives 7 and Page Down a quarter turn, one frame, round to 4. R changes the
  // direction without moving, so Right then goes back from 4 to 7.
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.Key) + " to " + std::to_string(s.Index));
    stageKey(s.Key);
    EXPECT_EQ(stage->View().FrameCount(), kRows * kFramesPerRow);
    EXPECT_EQ(stage->View().FrameIndex(), s.Index);
  }
  EXPECT_TRUE(Shown().empty());

  // Back in the skinned window, the spin opened there, as it opened.
  stageKey(vkEscape);
  EXPECT_EQ(Image360->FrameCount(), 34);
  // The stage was left at 4, but that place belongs to the rows, so it must not be carried over to
  // the spin that has taken their place here.
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  // R was pressed in the stage; had its direction come back, Right would wrap from 0 to 33.
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Index(), 1) << "turning forward: nothing of the stage's spin came back";
}

TEST_F(SpinPlace, EndIsTheRowsLastFrameAndPageKeysTurnAQuarterInTheRow) {
  StartOnRows();
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_End);
  EXPECT_EQ(Index(), 7);
  PressKey(Qt::Key_PageDown);
  EXPECT_EQ(Index(), 4) << "a quarter of four frames, round in the row";
  PressKey(Qt::Key_PageUp);
  EXPECT_EQ(Index(), 7);
}

TEST_F(SpinPlace, AQuarterOf34FramesIsNineAndStopsAutomaticTurning) {
  Start({TestData("spins/bike34").string()});
  PressKey(Qt::Key_Space);
  PressKey(Qt::Key_PageDown);
  EXPECT_EQ(Index(), 9);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual) << "a turn by key stops automatic turning";
  // Going back nine from 9 gives 0, and nine more wraps to 34 - 9 = 25.
  PressKey(Qt::Key_PageUp);
  PressKey(Qt::Key_PageUp);
  EXPECT_EQ(Index(), 25);
  PressKey(Qt::Key_End);
  EXPECT_EQ(Index(), 33);
}

TEST_F(SpinPlace, FLoadsAgainOnTheSameFrameRowDirectionAndMode) {
  StartOnRows();
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Right);
  PressKey(Qt::Key_R);
  PressKey(Qt::Key_Space);
  ASSERT_EQ(Index(), 5);
  const bool fitted = Image360->Fitted();
  PressKey(Qt::Key_F);
  // Shows that F did take effect, so that the checks after it are of a spin loaded again and not
  // of one left alone.
  EXPECT_NE(Image360->Fitted(), fitted);
  EXPECT_EQ(Index(), 5);
  EXPECT_TRUE(Image360->Position().Reversed());
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  TurnOneFrame();
  EXPECT_EQ(Index(), 4) << "turning on, the other way, in its row";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SpinPlace, AnOpenedSpinTurnsOnceInTheSecondsAskedForAndPlusAndMinusStepAFifth) {
  TSpinOptions spin;
  // The time is for one turn of a row, not for all twelve frames: 2000 ms / 4 = 500 ms a frame.
  spin.SecondsPerTurn = 2;
  Start({WriteRowFolders(FDir.Path()).string()}, false, spin);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 500u) << "four frames a row in 2 s";
  PressKey(Qt::Key_Plus);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 400u);
  // Minus multiplies by 5/4 where Plus multiplies by 4/5, so the first press undoes Plus, 400 to
  // 500, and the second gives 625.
  PressKey(Qt::Key_Minus);
  PressKey(Qt::Key_Minus);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 625u);
  PressKey(Qt::Key_Up);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 625u) << "the same in every row";
  PressKey(Qt::Key_F);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 625u) << "and after loading again";
}

TEST_F(SpinPlace, TheSkinSaysTheFrameAndRowCountedFromOneAndForAWhileTheSpeed) {
  StartOnRows();
  TReadoutLine* readout = frmMain->Readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->Text(), "1/4  row 1/3");
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Left);
  EXPECT_EQ(readout->Text(), "4/4  row 2/3");
  // Drawn on the skin beside the name, where the skin alone is one colour.
  const QImage drawn = GrabForm(*frmMain);
  // Counts the pixels in the line's rectangle that differ from the bare skin at the same place.
  // Only a lower bound is asked for, as the exact number depends on how the text is drawn.
  int inked = 0;
  for (int y = readout->Top(); y < readout->Top() + readout->Height(); ++y)
    for (int x = readout->Left(); x < readout->Left() + readout->Width(); ++x)
      inked += ColorAt(drawn, x, y) != frmMain->CoolForm1->Picture().Bitmap().Pixel(x, y);
  EXPECT_GT(inked, 30);

  PressKey(Qt::Key_Plus);
  EXPECT_EQ(readout->Text(), "one turn in 3.2 s");
  // Moves from the row's last frame round to its first, which the line can tell only once the
  // speed has gone.
  PressKey(Qt::Key_Right);
  EXPECT_EQ(readout->Text(), "one turn in 3.2 s") << "the speed stays a while";
  FClock.Advance(TSpinTurning::kReadoutMs - 1);
  EXPECT_EQ(readout->Text(), "one turn in 3.2 s");
  FClock.Advance(1);
  EXPECT_EQ(readout->Text(), "1/4  row 2/3") << "then the place, where the key left it";
}

TEST_F(SpinPlace, OneRowSaysTheFrameAlone) {
  Start({TestData("spins/bike34").string()});
  // Required before the line is read: a window may have none, as the one showing the bundled file
  // does.
  ASSERT_NE(frmMain->Readout(), nullptr);
  PressKey(Qt::Key_Left);
  EXPECT_EQ(frmMain->Readout()->Text(), "34/34");
}

TEST_F(SpinPlace, TheStagesOverlaySaysTheFrameRowAndZoomAndTheSpeedAfterPlusOrMinus) {
  StartOnRows();
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  Dispatch([&] { stage->HandleKeyDown(vkUp, 0); });
  // Worked out from the view instead of written as a number, and rounded to whole percent as the
  // overlay shows it.
  const std::string zoom = std::to_string(int(std::lround(stage->View().Zoom() * 100))) + " %";
  EXPECT_EQ(stage->View().Overlay(), "1/4  row 2/3   " + zoom);
  // From the usual 4 s a turn, a step slower is 4 * 5/4 = 5 s.
  Dispatch([&] { stage->HandleKeyDown(vkSubtract, 0); });
  EXPECT_EQ(stage->View().Overlay(), "1/4  row 2/3   " + zoom + "   one turn in 5 s");
}

TEST_F(SpinPlace, TurningByItselfAndItsSpeedGoToTheStageAndComeBack) {
  TSpinOptions spin;
  spin.SecondsPerTurn = 2;
  spin.Play = TPlayMode::Bounce;
  Start({WriteRowFolders(FDir.Path()).string()}, false, spin);
  ASSERT_EQ(Image360->Mode(), TViewMode::vmAuto);
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->Turning());
  EXPECT_EQ(stage->View().Position().PlayMode(), TPlayMode::Bounce) << "the same place, playing the same way";
  Dispatch([&] { stage->HandleKeyDown(vkAdd, 0); });
  // Searched for and not compared whole, because the overlay also holds the place and the zoom.
  EXPECT_NE(stage->View().Overlay().find("one turn in 1.6 s"), std::string::npos)
      << "a fifth faster than the 2 s it came with: " << stage->View().Overlay();
  Dispatch([&] { stage->HandleKeyDown(vkSpace, 0); });
  EXPECT_FALSE(stage->Turning());
  Dispatch([&] { stage->HandleKeyDown(vkEscape, 0); });
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual) << "stopped in the stage, stopped here";
  PressKey(Qt::Key_Space);
  // The pointer from the first F11 is used again below, so the test counts on the same stage form
  // coming back.
  PressKey(Qt::Key_F11);
  EXPECT_TRUE(stage->Turning());
  Dispatch([&] { stage->HandleKeyDown(vkEscape, 0); });
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "turning in the stage, turning here";
}

TEST_F(SpinPlace, AStageDragUpOrDownMovesARowAndOneAcrossTurnsAWholeTurnPerWidth) {
  StartOnRows();
  PressKey(Qt::Key_F11);
  TfrmStage* stage = frmMain->Stage();
  ASSERT_NE(stage, nullptr);
  // The stage's counterpart of Drag, with the whole gesture sent inside one Dispatch.
  const auto drag = [stage](std::initializer_list<TPoint> moves) {
    Dispatch([&] {
      const TPoint press = *moves.begin();
      stage->HandleMouseDown(TMouseButton::mbLeft, ssLeft, press.X, press.Y);
      for (const TPoint& p : moves) stage->HandleMouseMove(ssLeft, p.X, p.Y);
      stage->HandleMouseUp(TMouseButton::mbLeft, 0, moves.end()[-1].X, moves.end()[-1].Y);
    });
  };
  drag({{100, 100}, {101, 94}, {101, 89}});
  EXPECT_EQ(stage->View().FrameIndex(), 8) << "two rows higher, one per 5 pixels up";
  drag({{100, 100}, {101, 94}, {400, 94}});
  EXPECT_EQ(stage->View().FrameIndex(), 8) << "a drag up does not turn";
  drag({{100, 100}, {101, 106}});
  EXPECT_EQ(stage->View().FrameIndex(), 4) << "down: a row lower";
  const int width = stage->View().Width();
  // The first 6 pixels settle that the drag goes across. The full width is a turn of four frames,
  // so half of it is two: 4 + 2 = 6. In the skinned window a frame is five pixels instead.
  drag({{100, 100}, {106, 100}, {106 + width / 2, 100}});
  EXPECT_EQ(stage->View().FrameIndex(), 6) << "half the width: half a turn of the row";
}

TEST_F(SpinPlace, OneRowAndTheBundledFileKeepTheirKeys) {
  // Has to come before Start, which is given no path here and so opens the data file as it finds
  // it.
  WriteDataFile(SampleContainer(4));
  Start({});
  ASSERT_EQ(Image360->FrameCount(), 4);
  struct Case {
    const char* What;
    std::function<void()> Do;
    int Index;
  } const cases[] = {
      {"Down is no key of the bundled file", [] { PressKey(Qt::Key_Down); }, 0},
      {"nor Up", [] { PressKey(Qt::Key_Up); }, 0},
      {"Shift and the wheel turn as the wheel", [] { TurnWheel(120, Qt::ShiftModifier); }, 1},
      {"a drag up and then across turns",
       [] {
         // In a spin of rows the 20 pixels up would settle the drag on rows; here there are none
         // to change, so the 6 across still turn one frame, from 1 to 2.
         Drag({{300, 300}, {300, 280}, {306, 280}});
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Do();
    EXPECT_EQ(Index(), c.Index);
  }
  EXPECT_EQ(frmMain->Readout(), nullptr) << "nothing added to the bundled file's window";
}

}  // namespace
