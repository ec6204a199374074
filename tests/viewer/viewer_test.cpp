/*
 * Drives the panorama viewer TImage360 through mouse input, modes, timer ticks and file loading.
 * ViewerFixture places a viewer that counts its paints on a form, fills its store with frames of
 * one colour each and writes the viewer's events to a log. Most tests set a mode, send input
 * through the form or make the timer tick, and then compare the frame index, the log and the paint
 * count. The second group arranges the frames in rows, where a vertical drag changes the row.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "img360/image360.h"
#include "platform/core/bitmap.h"
#include "platform/core/canvas.h"
#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"
#include "platform/core/resources.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/screen.h"
#include "tests/support/containers.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

namespace {

constexpr int kViewerLeft = 50;
constexpr int kViewerTop = 10;
constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 20;

// A different colour for each frame the tests use: for i up to 35, i * 7 is at most 245 and does
// not overflow. Frame 0 has green 255, so it is never taken for the black of an empty picture.
TColor FrameColor(int i) { return RGBColor(std::uint8_t(i * 7), std::uint8_t(255 - i * 7), std::uint8_t(100 + i)); }

// A viewer that counts its paints.
struct TCountingViewer : TImage360 {
  using TImage360::TImage360;
  void Paint(QPainter& painter, const TRect& clip) override {
    // Counts before it paints. The tests compare this number with an earlier one, never with a
    // fixed value, because the window system may ask for paints of its own.
    ++Paints;
    TImage360::Paint(painter, clip);
  }
  int Paints = 0;
};

struct ViewerFixture : ::testing::Test {
  ViewerFixture() {
    form->SetBounds(0, 0, 400, 40);
    viewer = new TCountingViewer(form.get());
    viewer->SetBounds(kViewerLeft, kViewerTop, kFrameWidth, kFrameHeight);
    viewer->SetParent(form.get());
    viewer->OnBeforeShowImage = [this](TObject* sender) {
      EXPECT_EQ(sender, viewer);
      // Compares the picture with the colour of the current frame, so the log also shows whether
      // the new picture was already in place when the handler ran. An empty picture counts as
      // black.
      TColor shown = viewer->Picture().Bitmap().Empty() ? 0 : viewer->Picture().Bitmap().Pixel(0, 0);
      log.push_back("before " + std::to_string(viewer->FrameIndex()) +
                    (shown == FrameColor(viewer->FrameIndex()) ? "" : " (other picture)"));
    };
    viewer->OnFirstImage = [this](TObject*) { log.push_back("first"); };
    viewer->OnLastImage = [this](TObject*) { log.push_back("last"); };
    ShowExposed(*form);
  }
  // Frees the viewer while the form and the log still exist. Left to the form, it would be
  // destroyed after the log that its handlers write to, since members go in reverse order.
  ~ViewerFixture() override { delete viewer; }

  // Appends frames by passing each one through a stream as a bitmap file. The last frame added
  // ends up as the current one, and nothing is shown, so the log stays empty.
  void AddFrames(int count) {
    for (int i = 0; i < count; ++i) {
      TBitmap frame;
      frame.SetPixelFormat(TPixelFormat::pf24bit);
      frame.SetSize(kFrameWidth, kFrameHeight);
      frame.Canvas().FillRect(TRect{0, 0, kFrameWidth, kFrameHeight}, FrameColor(i));
      TMemoryStream stream;
      frame.SaveToStream(stream);
      viewer->Store().AddFrame(stream, false);
    }
  }
  // Mouse input in the viewer's client coordinates, through the form.
  void Press(int x, Qt::MouseButton b = Qt::LeftButton) { SendPress(*form, kViewerLeft + x, kViewerTop + 5, b); }
  void Move(int x, Qt::MouseButtons held = Qt::LeftButton) { SendMove(*form, kViewerLeft + x, kViewerTop + 5, held); }
  void Release(int x, Qt::MouseButton b = Qt::LeftButton) { SendRelease(*form, kViewerLeft + x, kViewerTop + 5, b); }
  // One pixel near the corner is enough, because a frame has a single colour.
  TColor ShownColor() { return ColorAt(GrabForm(*form), kViewerLeft + 1, kViewerTop + 1); }

  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TCountingViewer* viewer;
  std::vector<std::string> log;
};

TEST_F(ViewerFixture, AfterConstruction) {
  EXPECT_EQ(viewer->Mode(), vmIdle);
  EXPECT_FALSE(viewer->Timer().Enabled());
  EXPECT_FALSE(viewer->Timer().Running());
  EXPECT_EQ(viewer->Timer().Interval(), 1u);
  // The form owns the timer, not the viewer, so the viewer has to remove it when it is freed.
  EXPECT_EQ(viewer->Timer().Owner(), form.get());
  EXPECT_EQ(viewer->Cursor(), crDefault);
  EXPECT_FALSE(viewer->Dragging());
  EXPECT_EQ(viewer->FrameCount(), 0);
  EXPECT_EQ(viewer->FrameIndex(), -1);
  // The program's own hand cursors.
  EXPECT_EQ(Screen->Cursors(crOpenHand).shape(), Qt::BitmapCursor);
  EXPECT_EQ(Screen->Cursors(crOpenHand).hotSpot(), QPoint(15, 15));
  EXPECT_EQ(Screen->Cursors(crClosedHand).hotSpot(), QPoint(0, 0));
}

TEST(HandCursors, ThirtyTwoPixelsOneBitWithAShape) {
  for (const char* name : {"CRSMANOABIERTA", "CRSMANOCERRADA"}) {
    TCursorImage image = ReadCursorFile(FindResource(name));
    EXPECT_EQ(image.Width, 32) << name;
    EXPECT_EQ(image.Height, 32) << name;
    // Black and white, some of it opaque and some transparent.
    int opaque = 0, white = 0;
    for (std::size_t i = 0; i < image.AndMask.size(); ++i) {
      // A 0 in the AND mask marks an opaque pixel, and the XOR mask then holds the index of its
      // colour.
      opaque += image.AndMask[i] == 0;
      white += image.AndMask[i] == 0 && image.Colors[image.XorMask[i]] == 0xFFFFFF;
    }
    EXPECT_GT(opaque, 50) << name;
    EXPECT_LT(opaque, 32 * 32) << name;
    EXPECT_GT(white, 0) << name;
    EXPECT_LT(white, opaque) << name;  // a black outline round the white
  }
}

TEST_F(ViewerFixture, FreeingTheViewerTakesItsComponentsOffTheOwner) {
  int before = form->ComponentCount();
  auto* second = new TImage360(form.get());
  // More than one new component, so the viewer has registered others besides itself.
  EXPECT_GT(form->ComponentCount(), before + 1);  // the viewer, its timer and the store's codecs
  delete second;
  EXPECT_EQ(form->ComponentCount(), before);
}

struct DragCase {
  const char* what;
  int frames;
  int startFrame;
  int pressX;
  std::vector<int> moves;
  std::vector<std::pair<int, int>> after;  // frame and anchor after each move
};

// The frames turned are the distance from the anchor divided by 5, cut toward zero, and the anchor
// moves to the mouse only when at least one frame turned. In the first case 104 is 4 pixels from
// 100 and changes nothing, 107 turns one frame and becomes the anchor, 111 is again only 4 away,
// and 112 turns the next. "Forty back" goes from 0 to -40, which wraps to 32 in 36 frames.
TEST_F(ViewerFixture, DragTurnsOneFramePerFivePixels) {
  const DragCase cases[] = {
      {"small moves add up", 36, 10, 100, {104, 107, 111, 112}, {{10, 100}, {11, 107}, {11, 107}, {12, 112}}},
      {"left, truncated toward zero", 36, 10, 100, {94, 90}, {{9, 94}, {9, 94}}},
      {"many frames at once", 36, 10, 100, {160}, {{22, 160}}},
      {"past the last frame", 36, 35, 100, {105}, {{0, 105}}},
      {"back past frame 0", 36, 0, 100, {95}, {{35, 95}}},
      {"forty back", 36, 0, 100, {-100}, {{32, -100}}},
      {"outside the control", 36, 10, 3, {-4, 250}, {{9, -4}, {23, 250}}},
      {"an anchor at -1 is a position like any other", 36, 10, 4, {-1, -6}, {{9, -1}, {8, -6}}},
      {"one frame", 1, 0, 100, {105, 90}, {{0, 105}, {0, 90}}},
      {"two frames back", 2, 0, 100, {95}, {{1, 95}}},
      {"two frames on", 2, 0, 100, {105}, {{1, 105}}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one viewer, so the old frames must go before new ones are added.
    viewer->Store().Clear();
    AddFrames(c.frames);
    viewer->Store().SetCurrent(c.startFrame);
    viewer->SetMode(vmManual);
    Press(c.pressX);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      log.clear();
      int paints = viewer->Paints;
      Move(c.moves[i]);
      int frame = c.after[i].first;
      EXPECT_EQ(viewer->FrameIndex(), frame) << "move to " << c.moves[i];
      EXPECT_EQ(viewer->LastX(), c.after[i].second) << "move to " << c.moves[i];
      // Every move shows the frame again, changed or not.
      std::vector<std::string> expected{"before " + std::to_string(frame)};
      // With a single frame both events are expected, first before last.
      if (frame == 0) expected.push_back("first");
      if (frame == c.frames - 1) expected.push_back("last");
      EXPECT_EQ(log, expected);
      // Checked before ShownColor grabs the form, so that a paint caused by the grab cannot count.
      EXPECT_GT(viewer->Paints, paints);
      EXPECT_EQ(ShownColor(), FrameColor(frame));
    }
    // Ends the drag, so that the next case starts from a new press.
    Release(c.moves.back());
  }
}

TEST_F(ViewerFixture, ADragOverAnEmptyStoreIsIgnored) {
  viewer->SetMode(vmManual);
  Press(100);
  Move(150);
  EXPECT_TRUE(log.empty());
  // The move of 50 pixels would be ten frames, but with nothing to turn the anchor stays at the
  // press.
  EXPECT_EQ(viewer->LastX(), 100);
  EXPECT_EQ(viewer->FrameIndex(), -1);
}

TEST_F(ViewerFixture, ModesSetTimerAndCursor) {
  struct Case {
    TViewMode mode;
    bool timer;
    TCursor cursor;
  };
  // The order covers changes from manual straight to auto and back, besides those through idle.
  for (Case c : {Case{vmManual, false, crOpenHand}, Case{vmAuto, true, crDefault}, Case{vmIdle, false, crDefault},
                 Case{vmAuto, true, crDefault}, Case{vmManual, false, crOpenHand}}) {
    viewer->SetMode(c.mode);
    EXPECT_EQ(viewer->Mode(), c.mode);
    EXPECT_EQ(viewer->Timer().Enabled(), c.timer);
    EXPECT_EQ(viewer->Timer().Running(), c.timer);
    EXPECT_EQ(viewer->Cursor(), c.cursor);
  }
  EXPECT_TRUE(log.empty());  // no frame shown
}

TEST_F(ViewerFixture, PressAndReleaseInEveryMode) {
  AddFrames(3);
  std::vector<std::string> events;
  // The text records what a handler sees: the drag flag and the cursor must already have changed
  // when the event arrives, on the press as well as on the release.
  viewer->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int) {
    events.push_back("down " + std::to_string(x) + (viewer->Dragging() ? " dragging" : "") +
                     (viewer->Cursor() == crClosedHand ? " closed" : ""));
  };
  viewer->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int) {
    events.push_back("up " + std::to_string(x) + (viewer->Dragging() ? " dragging" : "") +
                     (viewer->Cursor() == crOpenHand ? " open" : ""));
  };
  viewer->SetMode(vmManual);
  int paints = viewer->Paints;
  Press(30, Qt::RightButton);                                   // any button
  EXPECT_EQ(form->Widget()->cursor().hotSpot(), QPoint(0, 0));  // the closed hand shows at once
  EXPECT_GT(viewer->Paints, paints);
  Release(31, Qt::RightButton);
  EXPECT_EQ(form->Widget()->cursor().hotSpot(), QPoint(15, 15));
  EXPECT_EQ(events, (std::vector<std::string>{"down 30 dragging closed", "up 31 open"}));

  for (TViewMode mode : {vmAuto, vmIdle}) {
    viewer->SetMode(mode);
    events.clear();
    paints = viewer->Paints;
    Press(40);
    // The press is noted in every mode, and the drag flag is set too. Outside manual mode neither
    // the cursor nor the picture follows.
    EXPECT_EQ(viewer->LastX(), 40);
    Move(80);  // a held button turns nothing outside manual mode
    Release(80);
    EXPECT_EQ(viewer->Paints, paints);
    EXPECT_EQ(viewer->Cursor(), crDefault);
    EXPECT_EQ(events, (std::vector<std::string>{"down 40 dragging", "up 80"}));
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(ViewerFixture, AReleaseWithoutAPressAndMovesWithoutAButton) {
  AddFrames(3);
  viewer->SetMode(vmManual);
  int moves = 0;
  viewer->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  Move(20, Qt::NoButton);
  Move(90, Qt::NoButton);
  EXPECT_EQ(moves, 2);
  EXPECT_TRUE(log.empty());
  // Takes the hand away, so that its return after MouseUp shows that the release sets the cursor
  // even without a press before it.
  viewer->SetCursor(crDefault);
  int paints = viewer->Paints;
  viewer->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_FALSE(viewer->Dragging());
  EXPECT_EQ(viewer->Cursor(), crOpenHand);
  EXPECT_GT(viewer->Paints, paints);
}

// A release that never reaches the viewer: the right or middle button let go
// outside it (only the left button is captured), or a left release that the
// window system keeps. The next move without a button ends the drag.
struct LostReleaseCase {
  const char* what;
  Qt::MouseButton button;
  // True if the release is sent to the form beside the viewer, false if none is sent at all.
  bool releasedOutside;
};
void PrintTo(const LostReleaseCase& c, std::ostream* os) { *os << c.what; }

// ViewerFixture already derives from Test, so the parameter comes in through the interface class.
// TestWithParam would add a second Test base.
class LostReleaseTest : public ViewerFixture, public ::testing::WithParamInterface<LostReleaseCase> {};

TEST_P(LostReleaseTest, AMoveWithNoButtonHeldEndsTheDrag) {
  const LostReleaseCase& c = GetParam();
  AddFrames(36);
  viewer->Store().SetCurrent(10);
  viewer->SetMode(vmManual);
  Press(30, c.button);
  if (c.releasedOutside) Release(-40, c.button);  // over the form, not the viewer
  // Asserted first, because the rest means something only if the viewer still believes the button
  // is down.
  ASSERT_TRUE(viewer->Dragging());
  ASSERT_EQ(form->Widget()->cursor().hotSpot(), QPoint(0, 0));  // the closed hand

  int paints = viewer->Paints;
  Move(90, Qt::NoButton);
  EXPECT_FALSE(viewer->Dragging());
  // The 60 pixels from the press at 30 would have been 12 frames; the move that ends the drag
  // turns none of them.
  EXPECT_EQ(viewer->FrameIndex(), 10);
  EXPECT_TRUE(log.empty()) << "no frame shown";
  EXPECT_EQ(viewer->Cursor(), crOpenHand);
  EXPECT_EQ(form->Widget()->cursor().hotSpot(), QPoint(15, 15));  // the open hand at once
  EXPECT_GT(viewer->Paints, paints);
  Move(150, Qt::NoButton);
  EXPECT_EQ(viewer->FrameIndex(), 10);

  // The next drag turns as ever.
  Press(100);
  Move(110);
  // (110 - 100) / 5 = 2 frames on from 10, so the anchor comes from the new press and not from the
  // moves before it.
  EXPECT_EQ(viewer->FrameIndex(), 12);
  Release(110);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LostReleaseTest,
                         ::testing::Values(LostReleaseCase{"RightReleasedOutside", Qt::RightButton, true},
                                           LostReleaseCase{"MiddleReleasedOutside", Qt::MiddleButton, true},
                                           LostReleaseCase{"LeftReleaseKept", Qt::LeftButton, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewerFixture, AMoveWithNoButtonEndsADragInEveryModeAndAHeldButtonKeepsIt) {
  AddFrames(3);
  for (TViewMode mode : {vmAuto, vmIdle}) {
    viewer->SetMode(mode);
    Press(40, Qt::RightButton);
    Move(60, Qt::RightButton);
    EXPECT_TRUE(viewer->Dragging());
    Move(80, Qt::NoButton);
    EXPECT_FALSE(viewer->Dragging());
    EXPECT_EQ(viewer->Cursor(), crDefault);
  }
  // Manual mode, the right button held outside the viewer and back: still a drag.
  viewer->SetMode(vmManual);
  viewer->Store().SetCurrent(0);
  Press(40, Qt::RightButton);
  Move(-40, Qt::RightButton);
  Move(45, Qt::RightButton);
  EXPECT_TRUE(viewer->Dragging());
  // From the anchor at 40 the move to 45 turns one frame, 0 to 1. Had the move to -40 turned as
  // well, the result would be the same: 16 frames back to 2, then 17 on to 1.
  EXPECT_EQ(viewer->FrameIndex(), 1);
  Release(45, Qt::RightButton);
}

TEST_F(ViewerFixture, ShowFirstOnlyWhenIdle) {
  AddFrames(4);  // the last one is current
  for (TViewMode mode : {vmManual, vmAuto}) {
    // In these modes the call must change neither the frame nor the picture.
    viewer->SetMode(mode);
    int paints = viewer->Paints;
    viewer->ShowFirst();
    EXPECT_EQ(viewer->FrameIndex(), 3);
    EXPECT_EQ(viewer->Paints, paints);
  }
  EXPECT_TRUE(log.empty());
  viewer->SetMode(vmIdle);
  viewer->ShowFirst();
  EXPECT_EQ(log, (std::vector<std::string>{"before 0", "first"}));
  EXPECT_EQ(ShownColor(), FrameColor(0));
}

TEST_F(ViewerFixture, ShowCurrentOrderAndRepaintBeforeReturning) {
  AddFrames(2);
  // Frame 1 of 2 is the last one, so the last-image event fires after the frame is shown.
  viewer->Store().SetCurrent(1);
  int paintsAtBefore = -1;
  int paintsAtLast = -1;
  viewer->OnBeforeShowImage = [&](TObject*) { paintsAtBefore = viewer->Paints; };
  viewer->OnLastImage = [&](TObject*) { paintsAtLast = viewer->Paints; };
  viewer->ShowCurrent();
  // The picture is painted between the two events and not later from the event loop. If neither
  // handler ran, both values would still be -1 and the check would fail.
  EXPECT_GT(paintsAtLast, paintsAtBefore);
}

TEST_F(ViewerFixture, TicksWrapToTheFirstFrame) {
  AddFrames(3);  // frame 2 current
  // Called directly, with no clock or running timer, so each call is exactly one step: from 2 to
  // 0, then to 1.
  viewer->TimerTick(nullptr);
  viewer->TimerTick(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"before 0", "first", "before 1"}));
}

TEST_F(ViewerFixture, TicksOnAnEmptyStore) {
  TBitmap kept;
  kept.SetSize(2, 2);
  // Gives the viewer a picture of its own, to show that ticks without frames do not clear it.
  viewer->Picture().SetGraphic(&kept);
  viewer->TimerTick(nullptr);
  viewer->TimerTick(nullptr);
  // The index stays at -1, which is also the count of 0 less one, and the last-image event fires
  // on each tick.
  EXPECT_EQ(log, (std::vector<std::string>{"before -1 (other picture)", "last", "before -1 (other picture)", "last"}));
  EXPECT_EQ(viewer->Picture().Width(), 2);
}

TEST_F(ViewerFixture, AutoModeTurnsAFrameAtEveryTickOfTheMessageTimer) {
  // In place before vmAuto arms the timer, so the ticks follow this clock.
  TManualClock clock;
  AddFrames(3);  // frame 2 current
  viewer->SetMode(vmAuto);
  clock.Advance(9);
  EXPECT_TRUE(log.empty()) << "the 1 ms interval is raised to the message timer's 10 ms";
  // Now at 30 ms, after ticks at 10, 20 and 30 that show frames 0, 1 and 2.
  clock.Advance(21);
  EXPECT_EQ(log, (std::vector<std::string>{"before 0", "first", "before 1", "before 2", "last"}));
  viewer->SetMode(vmManual);
  clock.Advance(100);
  EXPECT_EQ(log.size(), 5u) << "manual mode stops the timer";
}

TEST_F(ViewerFixture, ARaisingTickIsReportedAndTheTimerGoesOn) {
  RecordingDialogs dialogs;
  AddFrames(3);
  int shown = 0;
  viewer->OnBeforeShowImage = [&](TObject*) {
    // Only the first tick raises; those at 20 and 30 ms must still arrive.
    if (++shown == 1) throw EOutOfMemory();
  };
  TManualClock clock;
  viewer->SetMode(vmAuto);
  clock.Advance(30);
  EXPECT_EQ(shown, 3) << "the ticks after the one that raised";
  viewer->SetMode(vmIdle);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Error);
  EXPECT_EQ(dialogs.Shown[0].Text, "Out of memory.");
}

TEST_F(ViewerFixture, ATimerThatCannotBeArmed) {
  viewer->SetMode(vmManual);
  std::string message;
  // Qt arms no timer for an object from another thread.
  std::thread other([&] {
    try {
      // The exception is caught within the thread, since one that escaped would end the program.
      viewer->SetMode(vmAuto);
    } catch (const EOutOfResources& e) {
      message = e.Message();
    }
  });
  other.join();
  EXPECT_EQ(message, "Not enough timers available");
  // The mode has changed although arming failed, while the cursor has not: a failure at the timer
  // leaves the new mode with the old cursor.
  EXPECT_EQ(viewer->Mode(), vmAuto);
  EXPECT_EQ(viewer->Cursor(), crOpenHand);  // left as it was
}

TEST_F(ViewerFixture, LoadingFiresOnImageLoadedPerFrameFromTheStore) {
  TempDir dir;
  TBytes jpeg = ReadFileBytes(TestData("jpeg/ljt_testorig.jpg"));
  WriteFileBytes(dir / "panorama.360", ContainerBytes(3, {jpeg, jpeg, jpeg}));
  std::vector<int> indices;
  viewer->SetOnImageLoaded([&](TObject* sender) {
    // The sender is the store and not the viewer. The cast gives both pointers the type TObject*
    // for the comparison.
    EXPECT_EQ(sender, static_cast<TObject*>(&viewer->Store()));
    // The index already points to the frame just loaded when the event fires.
    indices.push_back(viewer->FrameIndex());
  });
  viewer->LoadFromFile((dir / "panorama.360").string());
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(viewer->FrameCount(), 3);
  EXPECT_TRUE(log.empty());  // loading shows nothing
  EXPECT_EQ(viewer->Picture().Graphic(), nullptr);
}

TEST_F(ViewerFixture, AMissingFileEndsInTheSilentAbort) {
  RecordingDialogs dialogs;
  EXPECT_THROW(viewer->LoadFromFile("/nonexistent/panorama.360"), EAbort);
  // The error has been shown once before EAbort arrives, so a caller need not report it again.
  EXPECT_EQ(dialogs.Shown.size(), 1u);
}

}  // namespace

namespace {

// Frames in rows: 3 rows of 4, stored row after row.
constexpr TSpinLayout kThreeRowsOfFour{3, 4, 0, false};

struct RowDragCase {
  const char* what;
  int startFrame;
  // Form input relative to the viewer, with both coordinates, since the rows depend on the
  // vertical one.
  std::vector<TPoint> moves;  // from a press at 100, 5
  int frame;
};

// A frame's number is row * 4 + column, so moving up a row adds 4: from 5, six pixels up lead to
// 9. Across, the frame wraps within its row, from 7 to 4, while up and down stop at the top and
// bottom. The direction that first reaches five pixels holds until the button is released, so in
// the case "up first" the 40 pixels across do nothing.
TEST_F(ViewerFixture, ADragOverRowsTurnsAcrossOrMovesARowPerFivePixelsUpAndDown) {
  const RowDragCase cases[] = {
      {"across turns in the row", 5, {{106, 5}}, 6},
      {"across wraps in the row", 7, {{106, 6}}, 4},
      {"up: the row shot from higher, the frame kept", 5, {{101, -1}}, 9},
      {"down: the row below", 5, {{99, 11}}, 1},
      {"none above the top row", 9, {{100, -5}}, 9},
      {"up 10: two rows", 1, {{100, -5}}, 9},
      {"under five pixels: nothing yet", 5, {{103, 1}}, 5},
      {"up first: across does nothing after", 1, {{100, -1}, {140, -1}}, 5},
      {"across first: up or down does nothing after", 1, {{106, 5}, {106, 40}}, 2},
  };
  for (const RowDragCase& c : cases) {
    SCOPED_TRACE(c.what);
    viewer->Store().Clear();
    AddFrames(12);
    viewer->SetLayout(kThreeRowsOfFour);
    // Set after the layout, because setting a layout can itself change the current frame.
    viewer->Store().SetCurrent(c.startFrame);
    // Shows the start frame now, as a drag that turns nothing shows none, and the colour is
    // checked in those cases too.
    viewer->ShowCurrent();
    viewer->SetMode(vmManual);
    // Sent directly, because the fixture's helpers keep the height fixed.
    SendPress(*form, kViewerLeft + 100, kViewerTop + 5);
    for (TPoint p : c.moves) SendMove(*form, kViewerLeft + p.X, kViewerTop + p.Y);
    EXPECT_EQ(viewer->FrameIndex(), c.frame);
    EXPECT_EQ(ShownColor(), FrameColor(c.frame));
    SendRelease(*form, kViewerLeft + c.moves.back().X, kViewerTop + c.moves.back().Y);
  }
}

TEST_F(ViewerFixture, ASpinInRowsShowsFrameZeroOfItsStartRowFirst) {
  AddFrames(12);
  viewer->SetLayout(TSpinLayout{3, 4, 2, false});
  viewer->ShowFirst();
  // Start row 2 with 4 frames in a row gives 2 * 4 + 0 = 8. This is neither frame 0 nor frame 11,
  // and the log holds no first or last event.
  EXPECT_EQ(viewer->FrameIndex(), 8);
  EXPECT_EQ(log, (std::vector<std::string>{"before 8"}));
}

TEST_F(ViewerFixture, OncePlayedToItsEndStopsTheTimer) {
  AddFrames(3);
  // Adding the frames left frame 2 current, and playing once has to begin at the start to last two
  // ticks.
  viewer->SetLayout(std::nullopt);  // on frame 0
  viewer->Position().SetPlayMode(TPlayMode::Once);
  viewer->SetMode(vmAuto);
  viewer->TimerTick(nullptr);
  EXPECT_TRUE(viewer->Timer().Enabled());
  viewer->TimerTick(nullptr);
  EXPECT_EQ(viewer->FrameIndex(), 2) << "the frame before the start";
  EXPECT_FALSE(viewer->Timer().Enabled());
  // Only the timer stops at the end; the mode remains, so the mode alone does not tell whether the
  // spin is still turning.
  EXPECT_EQ(viewer->Mode(), vmAuto);
}

// A spin turned from outside (by the window ticking its turning) keeps the
// viewer's timer off in every mode; given back, vmAuto runs it again.
TEST_F(ViewerFixture, WithoutItsOwnTimerAutoModeLeavesTheTimerOff) {
  AddFrames(3);
  viewer->SetOwnTimer(false);
  viewer->SetMode(vmAuto);
  EXPECT_FALSE(viewer->Timer().Enabled());
  EXPECT_EQ(viewer->Cursor(), crDefault);
  // Takes effect at once: the mode is already vmAuto, so the timer starts without another SetMode.
  viewer->SetOwnTimer(true);
  EXPECT_TRUE(viewer->Timer().Enabled());
  viewer->SetMode(vmManual);
  EXPECT_FALSE(viewer->Timer().Enabled());
}

}  // namespace
