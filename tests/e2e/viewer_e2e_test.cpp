// The real program under Xvfb, driven by real pointer input and checked by
// screenshots and the X server's own view of its windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/skin_layout.h"
#include "resources/asset_names.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/containers.h"

namespace {

const ReferenceFrames& Sample() {
  static const ReferenceFrames frames(SamplePath());
  return frames;
}

// The strip's row: its 37 cells, from cell 0 one cell left of cell 1.
TRect StripRow(ViewerSession& viewer) {
  const TRect& cell = skin::kProgressCell;
  return viewer.Area({cell.Left - cell.Width(), cell.Top, cell.Left + 36 * cell.Width(), cell.Bottom});
}

// The cells 0 .. 36 of the strip that show the lit progress cell, in a
// capture of the strip's row.
std::vector<int> LitCellsIn(const TScreenImage& strip) {
  static const TScreenImage cell = ResourceImage(assets::kProgressCell);
  std::vector<int> lit;
  for (int i = 0; i <= 36; ++i)
    if (strip.Crop(16 * i, 0, 16, 30) == cell) lit.push_back(i);
  return lit;
}

bool IsPrefixFromCell1(const std::vector<int>& lit) {
  for (std::size_t i = 0; i < lit.size(); ++i)
    if (lit[i] != int(i) + 1) return false;
  return true;
}

// Polls the pointer image until it has the given hot spot.
bool WaitForCursor(XDriver& x, int hotX, int hotY, int size = 32) {
  for (int i = 0; i < 250; ++i) {
    auto c = x.Cursor();
    if (c.Width == size && c.Height == size && c.HotX == hotX && c.HotY == hotY && c.OpaquePixels > 0) return true;
    XDriver::Pause();
  }
  return false;
}

bool WaitForNoPointer(XDriver& x) {
  for (int i = 0; i < 250; ++i) {
    if (x.Cursor().OpaquePixels == 0) return true;
    XDriver::Pause();
  }
  return false;
}

}  // namespace

TEST(Viewer, StartsCentredInItsShapeAndShowsFrameZeroWithTheOpenHand) {
  XDriver x;
  ViewerSession viewer(x);
  EXPECT_EQ(viewer.Frame(), (TRect{267, 238, 267 + 746, 238 + 548}));
  EXPECT_EQ(RegionRows(x.ShapeRectangles(viewer.Window)), RegionRows(ShapeResource(assets::kMainShape)));
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));

  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  EXPECT_TRUE(WaitForCursor(x, 15, 15)) << "the open hand over the viewer in manual mode";

  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Viewer, StripLightsCellAfterCellWhileTheFramesLoad) {
  // 576 frames: the strip lights in proportion, one cell per 16 frames. The
  // program runs a millisecond at a time between the captures, far less
  // than its load takes, so the strip is seen part lit on any machine.
  ProgramCopy copy(SampleContainer(576));
  XDriver x;
  ViewerSession viewer(x, copy.Program(), ViewerSession::THeld{});
  const ReferenceFrames& sample = Sample();
  std::vector<int> previous;
  bool partial = false;
  bool hidden = false;
  for (;; viewer.Process.RunFor(std::chrono::milliseconds(1))) {
    std::vector<int> lit = LitCellsIn(x.Capture(StripRow(viewer)));
    ASSERT_TRUE(IsPrefixFromCell1(lit)) << "cells light in order from cell 1, and cell 0 never";
    // The strip goes once the last frame is in: the last cells may light
    // and go within one slice, as the frames decoded ahead are taken.
    if (!previous.empty() && lit.empty()) hidden = true;
    ASSERT_TRUE(hidden ? lit.empty() : lit.size() >= previous.size())
        << "a lit cell stays lit until the load ends, and the strip stays hidden after: " << lit.size() << " after "
        << previous.size();
    if (!lit.empty() && lit.size() < 36) partial = true;
    previous = lit;
    // Frame 0 comes once the strip is full or gone.
    if ((lit.empty() || lit.size() == 36) && x.Capture(viewer.ViewerArea()) == sample[0]) break;
    ASSERT_TRUE(viewer.Process.Running());
  }
  EXPECT_TRUE(partial) << "the strip was seen part lit";
  viewer.Process.Release();
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Viewer, DraggingFiftyPixelsRightShowsFrameTenWithTheClosedHand) {
  XDriver x;
  ViewerSession viewer(x);
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  TPoint from = viewer.At(200, 250);
  x.MovePointer(from.X, from.Y);
  x.PressButton();
  EXPECT_TRUE(WaitForCursor(x, 0, 0)) << "the closed hand while the button is held";
  for (int dx = 5; dx <= 50; dx += 5) x.MovePointer(from.X + dx, from.Y);
  EXPECT_TRUE(viewer.WaitForViewer(Sample()[10]));
  x.ReleaseButton();
  EXPECT_TRUE(WaitForCursor(x, 15, 15));

  // Back 50 pixels in one move: ten frames back at once.
  x.PressButton();
  x.MovePointer(from.X, from.Y);
  EXPECT_TRUE(viewer.WaitForViewer(Sample()[0]));
  x.ReleaseButton();
}

TEST(Viewer, AutomaticModeTurnsWithoutAPointerAndManualStopsIt) {
  XDriver x;
  ViewerSession viewer(x);
  const ReferenceFrames& sample = Sample();
  ASSERT_TRUE(viewer.WaitForViewer(sample[0]));
  viewer.ClickOn(skin::kAutoButton);
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  EXPECT_TRUE(WaitForNoPointer(x));

  // The frames go on changing, each one a frame of the sample.
  std::vector<int> seen;
  auto turning = x.WaitForImage(viewer.ViewerArea(), [&](const TScreenImage& image) {
    int k = sample.Find(image);
    if (k >= 0 && (seen.empty() || seen.back() != k)) seen.push_back(k);
    return seen.size() >= 5;
  });
  EXPECT_TRUE(turning) << "automatic mode turns the object";

  viewer.ClickOn(skin::kManualButton);
  x.MovePointer(centre.X, centre.Y);
  EXPECT_TRUE(WaitForCursor(x, 15, 15));
  // Stopped: two captures a while apart show the same frame.
  TScreenImage first = x.Capture(viewer.ViewerArea());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(x.Capture(viewer.ViewerArea()), first);
  EXPECT_GE(sample.Find(first), 0);
}

TEST(Viewer, CreditsOpenAtTheirOffsetAndEachButtonClosesThem) {
  XDriver x;
  ViewerSession viewer(x);
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  struct {
    const char* Name;
    TPoint Button;
  } const closers[] = {{"btExit", {265 + 12, 14 + 12}}, {"btCerrar", {77 + 62, 371 + 13}}};
  for (auto& closer : closers) {
    SCOPED_TRACE(closer.Name);
    viewer.ClickOn(skin::kAboutButton);
    auto credits = x.WaitForWindow(kCreditsTitle);
    ASSERT_TRUE(credits);
    TRect main = viewer.Frame();
    EXPECT_EQ(x.Geometry(*credits),
              (TRect{main.Left + 248, main.Top + 86, main.Left + 248 + 302, main.Top + 86 + 410}));
    EXPECT_EQ(RegionRows(x.ShapeRectangles(*credits)), RegionRows(ShapeResource(assets::kCreditsShape)));
    TRect c = x.Geometry(*credits);
    x.Click(c.Left + closer.Button.X, c.Top + closer.Button.Y);
    EXPECT_TRUE(x.WaitForNoWindow(kCreditsTitle));
  }
  EXPECT_TRUE(viewer.WaitForViewer(Sample()[0])) << "nothing reloaded, the skin holds frame 0";
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Viewer, DraggingTheSkinOrADisabledButtonMovesTheWindow) {
  XDriver x;
  ViewerSession viewer(x);
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  // A point of the skin inside the shape, and btManual, disabled in manual mode.
  for (TPoint grip : {TPoint{400, 25}, skin::Middle(skin::kManualButton)}) {
    SCOPED_TRACE(grip.X);
    TRect before = viewer.Frame();
    TPoint from = viewer.At(grip.X, grip.Y);
    x.Drag(from, {from.X + 60, from.Y + 40}, 5, true);
    bool moved = false;
    for (int i = 0; i < 250 && !moved; ++i, XDriver::Pause())
      moved = viewer.Frame() == TRect{before.Left + 60, before.Top + 40, before.Right + 60, before.Bottom + 40};
    EXPECT_TRUE(moved) << "from " << before.Left << "," << before.Top << " to " << viewer.Frame().Left << ","
                       << viewer.Frame().Top;
  }
  // The credits follow the window.
  viewer.ClickOn(skin::kAboutButton);
  auto credits = x.WaitForWindow(kCreditsTitle);
  ASSERT_TRUE(credits);
  TRect main = viewer.Frame();
  EXPECT_EQ(x.Geometry(*credits).Left, main.Left + 248);
  EXPECT_EQ(x.Geometry(*credits).Top, main.Top + 86);
}

TEST(Viewer, MissingSampleGivesOneMessageAndAnIdleWindowThatCloses) {
  ProgramCopy copy(std::nullopt);
  XDriver x;
  ViewerSession viewer(x, copy.Program());
  ASSERT_TRUE(x.WaitForWindow(kBoxTitle));
  EXPECT_TRUE(x.AnswerWindow(kBoxTitle, "Return"));

  // Credits still work; no second message comes; close ends the program.
  viewer.ClickOn(skin::kAboutButton);
  ASSERT_TRUE(x.WaitForWindow(kCreditsTitle));
  auto credits = x.FindWindows(kCreditsTitle).front();
  TRect c = x.Geometry(credits);
  const TPoint close = skin::Middle(skin::kCreditsExitButton);
  x.Click(c.Left + close.X, c.Top + close.Y);
  EXPECT_TRUE(x.WaitForNoWindow(kCreditsTitle));
  EXPECT_TRUE(x.FindWindows(kBoxTitle).empty());
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Viewer, CorruptFrameGivesTheErrorBoxWithTheCellsLitSoFar) {
  std::vector<TBytes> frames(SampleFrames().begin(), SampleFrames().end());
  std::fill(frames[3].begin(), frames[3].end(), std::uint8_t(0));
  ProgramCopy copy(ContainerBytes(frames));
  XDriver x;
  ViewerSession viewer(x, copy.Program());
  auto box = x.WaitForWindow(kBoxTitle);
  ASSERT_TRUE(box);
  auto lit = [&] { return LitCellsIn(x.Capture(StripRow(viewer))); };
  EXPECT_EQ(lit(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(x.AnswerWindow(kBoxTitle, "Return"));
  EXPECT_EQ(lit(), (std::vector<int>{1, 2, 3}));
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Viewer, ARightOrMiddleButtonLetGoOutsideTheViewerEndsItsDrag) {
  XDriver x;
  ViewerSession viewer(x);
  const ReferenceFrames& sample = Sample();
  ASSERT_TRUE(viewer.WaitForViewer(sample[0]));
  for (int button : {3, 2}) {
    SCOPED_TRACE(button);
    TPoint from = viewer.At(200, 250);
    x.MovePointer(from.X, from.Y);
    x.PressButton(button);
    ASSERT_TRUE(WaitForCursor(x, 0, 0)) << "the closed hand while the button is held";
    TPoint skin = viewer.At(400, 25);  // outside the viewer: the release goes to the skin
    x.MovePointer(skin.X, skin.Y);
    x.ReleaseButton(button);
    // Back over the viewer with no button held: the open hand, and no turning.
    x.MovePointer(from.X, from.Y);
    for (int dx = 5; dx <= 50; dx += 5) x.MovePointer(from.X + dx, from.Y);
    EXPECT_TRUE(WaitForCursor(x, 15, 15)) << "the open hand again";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sample.Find(x.Capture(viewer.ViewerArea())), 0);
  }
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

namespace {

// The part of the viewer that the credits window leaves uncovered: it opens
// 248 pixels right of the main window's left edge, 169 right of the viewer's.
constexpr int kUncoveredWidth = 248 - skin::kViewer.Left;

TRect UncoveredViewer(ViewerSession& viewer) {
  TRect area = viewer.ViewerArea();
  return {area.Left, area.Top, area.Left + kUncoveredWidth, area.Bottom};
}

// The frame whose uncovered part the image shows, or -1.
int FindUncovered(const TScreenImage& image) {
  const ReferenceFrames& sample = Sample();
  for (int k = 0; k < sample.Count(); ++k)
    if (sample[k].Crop(0, 0, kUncoveredWidth, 480) == image) return k;
  return -1;
}

TPoint OpenCredits(XDriver& x, ViewerSession& viewer) {
  viewer.ClickOn(skin::kAboutButton);
  auto credits = x.WaitForWindow(kCreditsTitle);
  if (!credits) return {-1, -1};
  TRect c = x.Geometry(*credits);
  return {c.Left, c.Top};
}

void CloseCredits(XDriver& x, TPoint credits) {
  const TPoint close = skin::Middle(skin::kCreditsExitButton);
  x.Click(credits.X + close.X, credits.Y + close.Y);
  EXPECT_TRUE(x.WaitForNoWindow(kCreditsTitle));
}

}  // namespace

TEST(Credits, TheMainWindowTakesNoInputWhileTheyAreOpen) {
  XDriver x;
  ViewerSession viewer(x);
  const ReferenceFrames& sample = Sample();
  ASSERT_TRUE(viewer.WaitForViewer(sample[0]));
  TPoint credits = OpenCredits(x, viewer);
  ASSERT_NE(credits.X, -1);
  viewer.ClickOn(skin::kAutoButton);  // would start the turning
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FindUncovered(x.Capture(UncoveredViewer(viewer))), 0) << "still frame 0";
  CloseCredits(x, credits);

  // Still manual mode: the open hand, and no turning.
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  EXPECT_TRUE(WaitForCursor(x, 15, 15));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(sample.Find(x.Capture(viewer.ViewerArea())), 0);

  // The same click with the credits closed does start it.
  viewer.ClickOn(skin::kAutoButton);
  EXPECT_TRUE(x.WaitForImage(viewer.ViewerArea(), [&](const TScreenImage& image) { return !(image == sample[0]); }));
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Credits, AutomaticTurningGoesOnWhileTheyAreOpen) {
  XDriver x;
  ViewerSession viewer(x);
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  viewer.ClickOn(skin::kAutoButton);
  TPoint credits = OpenCredits(x, viewer);
  ASSERT_NE(credits.X, -1);
  std::vector<int> seen;
  auto turning = x.WaitForImage(UncoveredViewer(viewer), [&](const TScreenImage& image) {
    int k = FindUncovered(image);
    if (k >= 0 && (seen.empty() || seen.back() != k)) seen.push_back(k);
    return seen.size() >= 5;
  });
  EXPECT_TRUE(turning) << "frames seen while the credits were open: " << seen.size();
  EXPECT_FALSE(x.FindWindows(kCreditsTitle).empty()) << "the credits stayed open meanwhile";
  CloseCredits(x, credits);
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(MainWindow, ACloseRequestFromTheWindowSystemEndsTheProgram) {
  XDriver x;
  ViewerSession viewer(x);
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  x.RequestClose(viewer.Window);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
  EXPECT_TRUE(x.WaitForNoWindow(kMainTitle));
}

TEST(MainWindow, OnAWaylandDesktopWithXWaylandItStartsOnX11WherePlacingWorks) {
  // No plugin chosen, a Wayland session with an X11 display beside it: the
  // program asks for X11 itself, so Qt never tries Wayland (which would
  // leave the window where the compositor puts it), and comes up centred.
  XDriver x;
  ViewerSession viewer(x, ProgramPath(),
                       {"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=kelvaro-no-such-wayland", "XDG_SESSION_TYPE=wayland"});
  EXPECT_EQ(viewer.Frame(), (TRect{267, 238, 267 + 746, 238 + 548}));
  ASSERT_TRUE(viewer.WaitForViewer(Sample()[0]));
  viewer.ClickOn(skin::kExitButton);
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
  EXPECT_THAT(viewer.Process.StandardError(), ::testing::Not(::testing::HasSubstr("wayland")));
}
