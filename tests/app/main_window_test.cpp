// The main window: its stored controls, the start, the load with its
// progress strip, the mode buttons, the credits button and the failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCursor>
#include <QIcon>
#include <QRegion>
#include <QWidget>

#include <algorithm>

#include "app/credits_window.h"
#include "app/main_window.h"
#include "img360/image360.h"
#include "platform/core/bitmap.h"
#include "platform/core/resources.h"
#include "platform/core/shape_record.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "resources/asset_names.h"
#include "tests/app/app_fixture.h"
#include "tests/support/containers.h"
#include "tests/support/test_files.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A control's name and its rectangle as left, top, right and bottom, in the window's coordinates.
// btAbout at {644, 12, 669, 37} is thus 25 x 25 pixels.
struct ExpectedControl {
  const char* Name;
  TRect Bounds;
};

// Whether the skin holds the viewer's picture at the viewer's place.
bool SkinShowsViewer() {
  // The viewer's picture is compared with the skin at offset 79, 45, the top-left corner of
  // Image360 in the window.
  const TBitmap& frame = Image360->Picture().Bitmap();
  TBitmap& skin = frmMain->CoolForm1->Picture().Bitmap();
  // With an empty picture the loops below would compare nothing and report a match, so this case
  // is answered first. StripTest relies on it for a container without frames.
  if (frame.Empty()) return false;
  // Every seventh pixel in both directions is compared, which keeps the check quick: a 640 x 480
  // picture takes 92 x 69 samples. A difference that lies between the samples goes unnoticed.
  for (int y = 0; y < frame.Height(); y += 7)
    for (int x = 0; x < frame.Width(); x += 7)
      if (skin.Pixel(79 + x, 45 + y) != frame.Pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST_F(AppTest, MainWindowHoldsItsControlsInOrderAtTheirPlaces) {
  StartApplication();
  EXPECT_EQ(frmMain->Caption(), "Kelvaro 360\u00ba");
  EXPECT_EQ(frmMain->Width(), 746);
  EXPECT_EQ(frmMain->Height(), 548);
  EXPECT_EQ(Application->MainForm(), frmMain);

  const ExpectedControl stored[] = {
      {"CoolForm1", {0, 0, 746, 548}},          {"btAbout", {644, 12, 669, 37}},  {"btMin", {674, 12, 699, 37}},
      {"btExit", {704, 12, 729, 37}},           {"btManual", {45, 428, 70, 453}}, {"btAuto", {45, 468, 70, 493}},
      {"imgProgBarItem", {111, 451, 127, 481}}, {"Image360", {79, 45, 719, 525}},
  };
  // This is an ASSERT because the loops below index Controls up to this count. The eight stored
  // controls come first and the progress cells follow them.
  ASSERT_EQ(frmMain->ControlCount(), 8 + kProgressCells);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(stored[i].Name);
    EXPECT_EQ(frmMain->Controls(i)->Name(), stored[i].Name);
    EXPECT_EQ(frmMain->Controls(i)->BoundsRect(), stored[i].Bounds);
  }
  EXPECT_EQ(frmMain->Controls(6), frmMain->imgProgBarItem);
  EXPECT_FALSE(frmMain->imgProgBarItem->Visible());
  EXPECT_EQ(frmMain->Controls(7), Image360);
  EXPECT_TRUE(Image360->Visible());
  EXPECT_FALSE(Image360->Stretch());
  // ProgBarBase is the index of the first progress cell among the window's controls. The other
  // tests reach cell i as Controls(ProgBarBase + i), so a new stored control has to move this
  // number along.
  EXPECT_EQ(ProgBarBase, 8);
  for (int i = 0; i < kProgressCells; ++i) {
    SCOPED_TRACE(i);
    auto* cell = dynamic_cast<TImage*>(frmMain->Controls(ProgBarBase + i));
    ASSERT_NE(cell, nullptr);
    // Cells are 16 pixels wide and stand side by side, so cell 1 starts at 95 + 16 = 111, the left
    // edge of the template. Their top, 551, lies below the 548 pixel high window: they count as
    // visible yet cannot be seen there.
    EXPECT_EQ(cell->BoundsRect(), (TRect{95 + 16 * i, 551, 111 + 16 * i, 581}));
    EXPECT_TRUE(cell->Visible());
    EXPECT_EQ(cell->Owner(), frmMain);
    // Each cell holds its own copy of the template's picture.
    const TBitmap& own = cell->Picture().Bitmap();
    const TBitmap& item = frmMain->imgProgBarItem->Picture().Bitmap();
    // The size is asserted before the pixels are read, so that the loops stay inside the cell's
    // own picture.
    ASSERT_EQ(own.Width(), 16);
    ASSERT_EQ(own.Height(), 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(own.Pixel(x, y), item.Pixel(x, y));
  }
}

TEST_F(AppTest, FormCreateSetsHintsDisablesTheModesAndHidesTheCreditsWindow) {
  StartApplication();
  // The last column is the state before any load: the two mode buttons start disabled, because
  // there are no frames to turn yet, while the other three already work.
  struct {
    TCoolButton* Button;
    const char* Hint;
    bool Enabled;
  } const buttons[] = {
      {frmMain->btAbout, "Cr\u00e9ditos", true},
      {frmMain->btMin, "Minimizar", true},
      {frmMain->btExit, "Cerrar", true},
      {frmMain->btManual, "Modo manual", false},
      {frmMain->btAuto, "Modo autom\u00e1tico", false},
  };
  for (auto& b : buttons) {
    SCOPED_TRACE(b.Hint);
    EXPECT_EQ(b.Button->Hint(), b.Hint);
    EXPECT_TRUE(b.Button->ShowHint());
    EXPECT_EQ(b.Button->Enabled(), b.Enabled);
    EXPECT_TRUE(b.Button->Visible());
  }
  EXPECT_TRUE(FirstActivation);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_EQ(Image360->FrameCount(), 0);
  ASSERT_NE(AboutWindow, nullptr);
  // The casts give both pointers one type. The two windows are of different classes, and a braced
  // list in a range-for needs a single element type.
  for (TForm* form : {static_cast<TForm*>(frmMain), static_cast<TForm*>(AboutWindow)}) {
    auto sizes = form->Widget()->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32))) << "the icon on " << form->Caption();
  }
  EXPECT_EQ(AboutWindow->Owner(), frmMain);
  EXPECT_FALSE(AboutWindow->Visible());
}

TEST_F(AppTest, CreditsWindowHoldsItsControls) {
  StartApplication();
  EXPECT_EQ(AboutWindow->Caption(), "Acerca de");
  EXPECT_EQ(AboutWindow->Width(), 302);
  EXPECT_EQ(AboutWindow->Height(), 410);
  ASSERT_EQ(AboutWindow->ControlCount(), 3);
  EXPECT_EQ(AboutWindow->Controls(0), AboutWindow->CoolForm1);
  EXPECT_EQ(AboutWindow->CoolForm1->BoundsRect(), (TRect{0, 0, 302, 410}));
  EXPECT_EQ(AboutWindow->Controls(1), AboutWindow->btExit);
  EXPECT_EQ(AboutWindow->btExit->BoundsRect(), (TRect{265, 14, 290, 39}));
  EXPECT_EQ(AboutWindow->btExit->Hint(), "Cerrar");
  EXPECT_TRUE(AboutWindow->btExit->ShowHint());
  EXPECT_EQ(AboutWindow->Controls(2), AboutWindow->btCerrar);
  EXPECT_EQ(AboutWindow->btCerrar->BoundsRect(), (TRect{77, 371, 201, 398}));
  EXPECT_EQ(AboutWindow->btCerrar->Hint(), "");
  // Four glyphs of 496 / 4 = 124 pixels match the button's width, 201 - 77. The count cannot be
  // taken from square glyphs, since 496 / 27 is not whole.
  EXPECT_EQ(AboutWindow->btCerrar->NumGlyphs(), 4) << "496 x 27 is no whole multiple of its height";
}

TEST_F(AppTest, BothWindowsTakeTheirShapesFromTheRecords) {
  StartApplication();
  frmMain->Show();
  AboutWindow->Show();
  Application->ProcessMessages();
  // The byte counts and rectangle counts go together: 40 rectangles more make 640 bytes more, 16
  // for a rectangle, and 36 bytes remain in both records. An edited shape changes Bytes, Rects and
  // possibly Bounds at once.
  struct {
    TForm* Form;
    const char* Record;
    std::size_t Bytes;
    std::size_t Rects;
    TRect Bounds;
  } const windows[] = {
      {frmMain, assets::kMainShape, 1716, 105, {1, 0, 740, 538}},
      {AboutWindow, assets::kCreditsShape, 1076, 65, {4, 7, 298, 398}},
  };
  for (auto& w : windows) {
    SCOPED_TRACE(w.Record);
    auto record = FindResource(w.Record);
    EXPECT_EQ(record.size(), w.Bytes);
    TWindowShape shape = ReadShapeRecord(record);
    EXPECT_EQ(shape.Rects.size(), w.Rects);
    EXPECT_EQ(shape.Bounds, w.Bounds);
    // The expected mask is joined from the record's rectangles. QRect takes a width and a height
    // where TRect holds right and bottom edges, hence the calls to Width and Height. Comparing
    // regions compares the area covered, not the order in which the rectangles were added.
    QRegion expected;
    for (const TRect& r : shape.Rects) expected += QRect(r.Left, r.Top, r.Width(), r.Height());
    EXPECT_EQ(w.Form->Widget()->mask(), expected);
  }
  AboutWindow->Hide();
}

// The strip after each frame of a load, as it stood when frame k's event ran.
class StripTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(StripTest, LightsOneCellPerFrameOrTheLoadsShareBeyond36) {
  const int frames = GetParam();
  StartApplication();
  WriteDataFile(SampleContainer(frames));
  std::vector<std::vector<int>> seen;
  // The test's handler takes the place of the window's own, so it has to call I360ImageLoaded
  // itself. It does so before it reads the strip: seen[k] is then the state after frame k, and the
  // other order would lag one frame behind.
  Image360->SetOnImageLoaded([&](TObject* sender) {
    frmMain->I360ImageLoaded(sender);
    seen.push_back(LitCells());
  });
  Dispatch([] { frmMain->FormActivate(frmMain); });

  ASSERT_EQ(int(seen.size()), frames);
  for (int k = 0; k < frames; ++k) {
    SCOPED_TRACE(k);
    // Up to 36 frames, frame k lights the cells up to k + 1. Beyond that the integer division
    // shares the 36 cells out: with 37 frames, frame 1 gives 1 + 36 / 37 = 1, so the first two
    // frames both end at cell 1, and frame 36 gives 1 + 1296 / 37 = 36.
    const int last = frames <= 36 ? k + 1 : 1 + k * 36 / frames;
    std::vector<int> expected;
    for (int cell = 1; cell <= last; ++cell) expected.push_back(cell);
    EXPECT_EQ(seen[std::size_t(k)], expected);
  }
  // A container with no frames raises no event, and back() on the empty vector would be undefined.
  if (frames > 0) {
    EXPECT_EQ(seen.back().back(), std::min(frames, 36)) << "the last frame fills the strip";
  }
  for (int i = 0; i < kProgressCells; ++i) EXPECT_FALSE(frmMain->Controls(ProgBarBase + i)->Visible());
  EXPECT_EQ(frmMain->Controls(ProgBarBase)->Top(), 551) << "cell 0 never lights";
  EXPECT_THAT(Shown(), IsEmpty());
  EXPECT_FALSE(FirstActivation);
  // These checks hold for the container without frames too. It counts as a load that succeeded:
  // the window goes to manual mode and btAuto is enabled, but the frame index is -1 and nothing is
  // drawn into the skin.
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_FALSE(frmMain->btManual->Enabled());
  EXPECT_TRUE(frmMain->btAuto->Enabled());
  EXPECT_EQ(Image360->Cursor(), crOpenHand);
  EXPECT_EQ(Image360->FrameIndex(), frames ? 0 : -1);
  EXPECT_EQ(SkinShowsViewer(), frames > 0) << "frame 0 is drawn into the skin under the viewer";
}

// The counts sit at the edges of the rule: no frame, a single one, 36 as the last count with a
// cell for every frame, 37 as the first that has to share, and 72 with exactly two frames to a
// cell.
INSTANTIATE_TEST_SUITE_P(FrameCounts, StripTest, ::testing::Values(0, 1, 36, 37, 72),
                         [](const auto& info) { return std::to_string(info.param) + "Frames"; });

TEST(LastLitCell, FollowsTheFrameUpTo36AndTheShareBeyond) {
  EXPECT_EQ(LastLitCell(0, 1), 1);
  EXPECT_EQ(LastLitCell(35, 36), 36);
  EXPECT_EQ(LastLitCell(0, 72), 1);
  EXPECT_EQ(LastLitCell(1, 72), 1);
  EXPECT_EQ(LastLitCell(2, 72), 2);
  EXPECT_EQ(LastLitCell(71, 72), 36);
  EXPECT_EQ(LastLitCell(36, 37), 36);
  // The frame number times 36 is about 77 billion here, far past a 32-bit int, so the product
  // needs a wider type. The quotient is 35, which gives cell 36 as for any last frame beyond 36.
  EXPECT_EQ(LastLitCell(2147483646, 2147483647), 36) << "no overflow for the largest counts";
}

TEST_F(AppTest, LoadsOnlyOnceWhateverActivatesTheWindowAgain) {
  StartApplication();
  WriteDataFile(SampleContainer(3));
  int loaded = 0;
  Image360->SetOnImageLoaded([&](TObject* sender) {
    ++loaded;
    frmMain->I360ImageLoaded(sender);
  });
  // Showing the window activates it, and that loads the three frames. The FormActivate call after
  // it is a second activation and must add nothing to the count.
  frmMain->Show();
  Application->ProcessMessages();
  Dispatch([] { frmMain->FormActivate(frmMain); });
  ASSERT_EQ(loaded, 3);

  // From here on the test goes through the ways back to the main window: closing the credits in
  // manual and in automatic mode, minimising and showing again, and a direct activation. A
  // repeated load would raise the count above 3 and put the mode back to manual.
  ShowCredits([] {}, nullptr);
  Dispatch([] { frmMain->btAuto->Click(); });
  ShowCredits([] { EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto); }, AboutWindow->btCerrar);
  Dispatch([] { frmMain->btMin->Click(); });
  Application->ProcessMessages();
  frmMain->Show();
  Application->ProcessMessages();
  Dispatch([] { frmMain->FormActivate(frmMain); });
  EXPECT_EQ(loaded, 3);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto) << "the credits window leaves the mode alone";
  EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(AppTest, MissingFileShowsTheStoresMessageOnceAndLeavesAnIdleWindow) {
  StartApplication();
  frmMain->Show();  // its activation loads
  Application->ProcessMessages();
  // An ASSERT, since the lines below read the first message. The count of exactly one also rules
  // out a second message for the same failure.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Kind, TDialogKind::Plain);
  EXPECT_EQ(Shown()[0].Caption, "Orvanta 360");
  EXPECT_EQ(Shown()[0].Text, "No se pudo abrir el fichero: \r\r" + DataFile().string());
  // A failed load leaves FirstActivation true, where StripTest finds it false after a good one.
  EXPECT_TRUE(FirstActivation);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_EQ(Image360->FrameCount(), 0);
  EXPECT_FALSE(frmMain->btManual->Enabled());
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  EXPECT_THAT(LitCells(), IsEmpty());

  // Credits still work, and close ends the application.
  ShowCredits([] { EXPECT_TRUE(AboutWindow->Visible()); }, AboutWindow->btExit);
  EXPECT_FALSE(AboutWindow->Visible());
  Dispatch([] { frmMain->btExit->Click(); });
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(AppTest, CorruptFrameShowsTheErrorBoxAndKeepsTheCellsLitSoFar) {
  StartApplication();
  std::vector<TBytes> frames(SampleFrames().begin(), SampleFrames().begin() + 6);
  // The fourth frame keeps its length and loses its content, so the container is still well formed
  // and the failure comes from decoding. Frames 0 to 2 load before it, which is why cells 1 to 3
  // are lit at the end.
  std::fill(frames[3].begin(), frames[3].end(), std::uint8_t(0));
  WriteDataFile(ContainerBytes(frames));
  Dispatch([] { frmMain->FormActivate(frmMain); });

  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Kind, TDialogKind::Error);
  EXPECT_EQ(Shown()[0].Caption, "Orvanta 360");
  EXPECT_THAT(Shown()[0].Text, ::testing::HasSubstr("Not a JPEG file"));
  EXPECT_EQ(Shown()[0].Text.back(), '.');
  EXPECT_THAT(LitCells(), ElementsAre(1, 2, 3));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(frmMain->Controls(ProgBarBase + i)->Visible());
  EXPECT_TRUE(FirstActivation);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_FALSE(frmMain->btManual->Enabled());
  EXPECT_FALSE(frmMain->btAuto->Enabled());
}

TEST_F(AppTest, AutomaticModeHidesThePointerAndManualBringsBackTheOpenHand) {
  StartApplication();
  WriteDataFile(SampleContainer(4));
  frmMain->Show();
  Application->ProcessMessages();
  Dispatch([] { frmMain->FormActivate(frmMain); });
  // The pointer has to be over the viewer, because the widget's cursor checked below is the one of
  // the control under the pointer.
  frmMain->HandleMouseMove(0, 300, 300);  // over the viewer

  Dispatch([] { frmMain->btAuto->Click(); });
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_EQ(Image360->Cursor(), crNone);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  EXPECT_TRUE(frmMain->btManual->Enabled());
  frmMain->HandleMouseMove(0, 301, 300);
  // The viewer's crNone reaches Qt as a blank cursor. The open hand is a picture of its own and
  // not one of Qt's standard shapes, so further down it reads as BitmapCursor.
  EXPECT_EQ(frmMain->Widget()->cursor().shape(), Qt::BlankCursor);

  Dispatch([] { frmMain->btManual->Click(); });
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_EQ(Image360->Cursor(), crOpenHand);
  EXPECT_TRUE(frmMain->btAuto->Enabled());
  EXPECT_FALSE(frmMain->btManual->Enabled());
  frmMain->HandleMouseMove(0, 302, 300);
  EXPECT_EQ(frmMain->Widget()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(AppTest, CreditsOpenAtTheirOffsetWhereverTheMainWindowIs) {
  StartApplication();
  for (TPoint at : {TPoint{27, 26}, TPoint{300, 200}, TPoint{-40, 500}}) {
    frmMain->SetLeft(at.X);
    frmMain->SetTop(at.Y);
    // Position and visibility are noted inside the callback, while the credits are open. Once
    // ShowCredits has returned the window is hidden again, and the callback has moved it as well.
    TPoint shown{};
    bool visible = false;
    ShowCredits([&] {
      shown = {AboutWindow->Left(), AboutWindow->Top()};
      visible = AboutWindow->Visible();
      AboutWindow->SetLeft(AboutWindow->Left() + 33);  // moved for this showing only
    });
    EXPECT_TRUE(visible);
    // The offset is added to wherever the main window is, with no clamping to the screen: from
    // -40, 500 the credits open at 208, 586. The 33 pixels added in the round before must not show
    // up here.
    EXPECT_EQ(shown, (TPoint{at.X + 248, at.Y + 86}));
    EXPECT_FALSE(AboutWindow->Visible());
  }
}

struct CentringCase {
  int ScreenWidth, ScreenHeight;
  TPoint Expected;
  TPoint ScreenOrigin = {0, 0};  // where the primary screen lies on the desktop
};
// This name serves both the test's name and the printed parameter. The origin is added only when
// it is not 0, 0, which keeps the two 1280 x 1024 cases apart, as the names within a suite have to
// be unique.
std::string CentringName(const CentringCase& c) {
  std::string name = std::to_string(c.ScreenWidth) + "x" + std::to_string(c.ScreenHeight);
  if (c.ScreenOrigin.X != 0 || c.ScreenOrigin.Y != 0)
    name += "At" + std::to_string(c.ScreenOrigin.X) + "_" + std::to_string(c.ScreenOrigin.Y);
  return name;
}
void PrintTo(const CentringCase& c, std::ostream* os) { *os << CentringName(c); }

class CentringTest : public AppTest, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(CentringTest, CentresTruncatingTowardZero) {
  // The main window is 746 x 548. On 1280 x 1024 that gives 534 / 2 = 267 and 476 / 2 = 238. On
  // 745 x 547 both differences are -1, and halving toward zero gives 0 where rounding down would
  // give -1. The screen's origin is added to the result: 1024 + 267.
  const auto& c = GetParam();
  TempDir dir;
  const auto config = dir / "screen.json";
  // Qt's offscreen platform plugin takes its screens from such a JSON file. It is read while the
  // application starts, so the file has to be written before StartApplication.
  const std::string json =
      "{\"screens\":[{\"name\":\"s\",\"x\":" + std::to_string(c.ScreenOrigin.X) +
      ",\"y\":" + std::to_string(c.ScreenOrigin.Y) + ",\"width\":" + std::to_string(c.ScreenWidth) +
      ",\"height\":" + std::to_string(c.ScreenHeight) + ",\"logicalDpiX\":96,\"logicalDpiY\":96}]}";
  WriteFileBytes(config, {json.begin(), json.end()});
  StartApplication("offscreen:configfile=" + config.string());
  EXPECT_EQ(frmMain->Left(), c.Expected.X);
  EXPECT_EQ(frmMain->Top(), c.Expected.Y);
}

INSTANTIATE_TEST_SUITE_P(Screens, CentringTest,
                         ::testing::Values(CentringCase{1280, 1024, {267, 238}}, CentringCase{745, 547, {0, 0}},
                                           CentringCase{640, 480, {-53, -34}},
                                           CentringCase{1280, 1024, {1024 + 267, 100 + 238}, {1024, 100}},
                                           CentringCase{745, 547, {-745, 0}, {-745, 0}}),
                         [](const auto& info) {
                           std::string name = CentringName(info.param);
                           // GoogleTest takes letters, digits and underscores in these names, so
                           // the screen at -745 becomes 745x547Atm745_0.
                           std::replace(name.begin(), name.end(), '-', 'm');  // a test name takes no minus
                           return name;
                         });

TEST_F(AppTest, PressesGoToTheSkinWhereAButtonIsDisabled) {
  StartApplication();
  WriteDataFile(SampleContainer(2));
  Dispatch([] { frmMain->FormActivate(frmMain); });
  // The load has ended in manual mode, which disables btManual. The point 57, 440 lies inside its
  // rectangle, and still the skin beneath is found, so a press there is handled as one on the
  // skin.
  ASSERT_FALSE(frmMain->btManual->Enabled());
  EXPECT_EQ(frmMain->ControlAtPos(57, 440), frmMain->CoolForm1) << "disabled btManual";
  EXPECT_EQ(frmMain->ControlAtPos(57, 480), frmMain->btAuto);
  EXPECT_EQ(frmMain->ControlAtPos(300, 300), Image360);
  EXPECT_EQ(frmMain->ControlAtPos(400, 30), frmMain->CoolForm1);
}

TEST_F(AppTest, DestroyFreesTheViewerAndTheCreditsWindow) {
  StartApplication();
  WriteDataFile(SampleContainer(2));
  Dispatch([] { frmMain->FormActivate(frmMain); });
  // Automatic mode is switched on first, so the application is torn down while the viewer is still
  // turning. Afterwards the three globals must be null, so that nothing reaches a freed window
  // through them.
  Dispatch([] { frmMain->btAuto->Click(); });
  Application->Finalize();
  FStarted = false;
  EXPECT_EQ(Image360, nullptr);
  EXPECT_EQ(AboutWindow, nullptr);
  EXPECT_EQ(frmMain, nullptr);
}
