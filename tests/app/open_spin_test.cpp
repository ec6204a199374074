// Spins the user opens beyond the bundled file: by path, drop and keys, the
// fresh store that only replaces the spin shown when its load succeeds, the
// fitted display, and the keys and the wheel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <filesystem>

#include "app/main_window.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "img360/image360.h"
#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/skin/skin_resources.h"
#include "platform/ui/application.h"
#include "resources/asset_names.h"
#include "tests/app/app_fixture.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::string kBike = TestData("spins/bike34").string();

// Frame `index` of the folder as the store decodes it at natural size.
std::unique_ptr<TBitmap> BikeFrame(int index) {
  TBitmap360 store(nullptr);
  // File numbers start at 1 and have three digits: index 8 gives frame_009 and index 9 gives
  // frame_010. The name is built with a fixed leading zero, so it holds for indexes up to 98. With
  // a single file in the list, the frame asked for is the store's current one.
  TFileListSource source(
      {(fs::path(kBike) / ("frame_0" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1) + ".jpg"))
           .string()});
  store.LoadFrom(source);
  TPicture picture;
  store.CopyCurrentTo(picture);
  // The store and the picture end with this function, so the pixels go into a bitmap that the
  // caller owns.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Assign(picture.Bitmap());
  return bitmap;
}

// Looks for b inside a with its top-left corner at ax, ay, comparing every fifth pixel. The loops
// run over b, so a may be larger but must reach at least to ax + b.Width() and ay + b.Height(). An
// empty b matches anything.
bool SamePixels(const TBitmap& a, const TBitmap& b, int ax = 0, int ay = 0) {
  for (int y = 0; y < b.Height(); y += 5)
    for (int x = 0; x < b.Width(); x += 5)
      if (a.Pixel(ax + x, ay + y) != b.Pixel(x, y)) return false;
  return true;
}

class OpenSpin : public AppTest {
 protected:
  // The main window's skin as the resource holds it.
  static const TBitmap& frmMainSkin() {
    static TBitmap skin;
    if (skin.Empty()) LoadBitmapResource(skin, assets::kMainSkin);
    return skin;
  }
  // Opens paths in the running window as one dispatched event. Unless a test asks for it, fit is
  // false, so the spin loads at natural size whatever the window's own setting is.
  static void Open(std::vector<std::string> paths, bool fit = false) {
    Dispatch([&] { frmMain->OpenSpin(paths, fit); });
  }
};

TEST_F(OpenSpin, AFolderFromTheCommandLinePlaysInOrderAndEndsOnFrameZeroInManualMode) {
  Start({kBike});
  EXPECT_THAT(Shown(), IsEmpty());
  EXPECT_FALSE(FirstActivation);
  EXPECT_EQ(Image360->FrameCount(), 34);
  EXPECT_EQ(Image360->FrameIndex(), 0);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_FALSE(frmMain->btManual->Enabled());
  EXPECT_TRUE(frmMain->btAuto->Enabled());
  EXPECT_EQ(frmMain->Caption(), "bike34 - Kelvaro 360\u00ba");
  for (int i = 0; i < kProgressCells; ++i) EXPECT_FALSE(frmMain->Controls(ProgBarBase + i)->Visible());
  // Natural size at the top-left corner, on the backdrop in a picture of the
  // viewer's size.
  const TBitmap& shown = Image360->Picture().Bitmap();
  ASSERT_EQ(shown.Width(), 640);
  ASSERT_EQ(shown.Height(), 480);
  EXPECT_TRUE(SamePixels(shown, *BikeFrame(0)));
  // The frame is 480 x 327, so column 480 is the first to its right and row 327 the first below
  // it. The corner at 639, 479 shows that the backdrop reaches the end of the picture.
  for (TPoint p : {TPoint{480, 0}, TPoint{639, 479}, TPoint{0, 327}}) EXPECT_EQ(shown.Pixel(p.X, p.Y), kViewerBackdrop);
  Dispatch([] { Image360->Turn(10); });
  EXPECT_TRUE(SamePixels(Image360->Picture().Bitmap(), *BikeFrame(10))) << "natural order: frame_011 is frame 10";
}

TEST_F(OpenSpin, FittedFramesAreCentredOnTheSkinsViewerColour) {
  Start({kBike}, true);
  EXPECT_EQ(Image360->Store().FitWidth(), 640);
  EXPECT_EQ(Image360->Store().FitHeight(), 480);
  const TBitmap& shown = Image360->Picture().Bitmap();
  ASSERT_EQ(shown.Width(), 640);
  ASSERT_EQ(shown.Height(), 480);
  // 480 x 327 fits: natural size, centred at 80, 76.
  EXPECT_TRUE(SamePixels(shown, *BikeFrame(0), 80, 76));
  // These points surround the centred frame. It covers columns 80 to 559 and rows 76 to 402, so
  // 79, 560, 75 and 403 are the nearest positions outside it. The spare 153 rows halve to 76,
  // leaving one more row below than above.
  for (TPoint p :
       {TPoint{0, 0}, TPoint{79, 240}, TPoint{560, 240}, TPoint{320, 75}, TPoint{320, 403}, TPoint{639, 479}})
    EXPECT_EQ(shown.Pixel(p.X, p.Y), kViewerBackdrop) << p.X << "," << p.Y;
  // The skin under the viewer holds the same picture.
  TBitmap& skin = frmMain->CoolForm1->Picture().Bitmap();
  EXPECT_EQ(skin.Pixel(79, 45), kViewerBackdrop);
  EXPECT_TRUE(SamePixels(skin, *BikeFrame(0), 79 + 80, 45 + 76));
}

TEST_F(OpenSpin, WithNoOptionASpinOpensFittedAndSoDoTheNextOnes) {
  Start({kBike}, std::nullopt);
  EXPECT_TRUE(Image360->Fitted());
  EXPECT_EQ(Image360->Store().FitWidth(), 640);
  EXPECT_TRUE(SamePixels(Image360->Picture().Bitmap(), *BikeFrame(0), 80, 76));
  // Two settings are checked here. The viewer's Fitted tells how the spin on show was loaded, and
  // the window's Fitted is what the next load will use.
  EXPECT_TRUE(frmMain->Fitted());
  Dispatch([] { frmMain->FormDropFiles(frmMain, {kBike}); });
  EXPECT_TRUE(Image360->Fitted()) << "a drop fits too";
}

TEST_F(OpenSpin, TheBundledFileWithNoOptionShowsAsItIsAndTheNextSpinFits) {
  WriteDataFile(SampleContainer(2));
  Start({}, std::nullopt);
  // Here the two settings differ: the bundled file is shown unfitted, and its store has a fit
  // width of 0, while the window's setting passed to Open below already asks for fitting.
  EXPECT_FALSE(Image360->Fitted());
  EXPECT_EQ(Image360->Store().FitWidth(), 0);
  Open({kBike}, frmMain->Fitted());
  EXPECT_TRUE(Image360->Fitted());
  // F on a spin shown fitted: natural size, and the next load takes it too.
  PressKey(Qt::Key_F);
  EXPECT_FALSE(Image360->Fitted());
  EXPECT_FALSE(frmMain->Fitted());
}

TEST_F(OpenSpin, AtNaturalSizeFramesLargerThanTheViewerAreCutToItAndTheSkinAroundStays) {
  // 800 x 762 frames, each a different picture.
  TempDir dir;
  for (int i = 0; i < 3; ++i)
    WriteFileBytes(dir / ("f" + std::to_string(i) + ".jpg"),
                   CjpegFrame(800, 762, "-quality " + std::to_string(60 + 10 * i)));
  const TBitmap& skin = frmMainSkin();
  Start({dir.Path().string()}, false);
  ASSERT_EQ(Image360->FrameCount(), 3);
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    const TBitmap& shown = Image360->Picture().Bitmap();
    ASSERT_EQ(shown.Width(), 640);
    ASSERT_EQ(shown.Height(), 480);
    // The viewer covers columns 79 to 718 and rows 45 to 524. Rows 44 and 525 and columns 78 and
    // 719 are therefore the skin's nearest pixels around it, and a frame of 800 x 762 drawn uncut
    // would overwrite those on the right and below.
    const TBitmap& now = frmMain->CoolForm1->Picture().Bitmap();
    // The skin's own pixels just outside the viewer on every side.
    for (int x = 70; x < 730; x += 7) {
      EXPECT_EQ(now.Pixel(x, 44), skin.Pixel(x, 44)) << x;
      EXPECT_EQ(now.Pixel(x, 525), skin.Pixel(x, 525)) << x;
    }
    for (int y = 40; y < 530; y += 7) {
      EXPECT_EQ(now.Pixel(78, y), skin.Pixel(78, y)) << y;
      EXPECT_EQ(now.Pixel(719, y), skin.Pixel(719, y)) << y;
    }
    // Turning after the checks lets the three rounds see frames 0, 1 and 2, so a redraw on turning
    // is held to the same limits as the first drawing.
    Dispatch([] { Image360->Turn(1); });
  }
}

TEST_F(OpenSpin, FitAloneOpensTheBundledFileFittedUnderItsOwnTitle) {
  WriteDataFile(SampleContainer(2));
  Start({}, true);
  EXPECT_THAT(Shown(), IsEmpty());
  EXPECT_EQ(Image360->FrameCount(), 2);
  EXPECT_EQ(Image360->Store().FitWidth(), 640);
  EXPECT_TRUE(Image360->Fitted());
  EXPECT_EQ(frmMain->Caption(), "Kelvaro 360\u00ba");
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  // The bundled file counts as an open path although none was given, while the caption keeps the
  // plain title instead of the file's name.
  EXPECT_EQ(frmMain->OpenPaths(), std::vector<std::string>{DataFile().string()});
}

TEST_F(OpenSpin, FramesOfDifferentSizesEachSitOnACleanBackground) {
  // 960 x 720 scaled to 640 x 480, then a 480 x 327 frame: nothing of the
  // larger one stays around the smaller.
  Start({TestData("jpeg/jd_mjpeg.jpg").string(), (fs::path(kBike) / "frame_009.jpg").string()}, true);
  ASSERT_EQ(Image360->FrameCount(), 2);
  // A reference, not a copy: the checks after the turn read the viewer's picture as it has been
  // redrawn.
  const TBitmap& shown = Image360->Picture().Bitmap();
  EXPECT_NE(shown.Pixel(5, 5), kViewerBackdrop) << "the large frame fills the viewer";
  Dispatch([] { Image360->Turn(1); });
  // The smaller frame covers columns 80 to 559 and rows 76 to 402. The four points lie outside it,
  // where the larger frame had drawn just before.
  for (TPoint p : {TPoint{5, 5}, TPoint{600, 450}, TPoint{79, 200}, TPoint{320, 420}})
    EXPECT_EQ(shown.Pixel(p.X, p.Y), kViewerBackdrop) << p.X << "," << p.Y;
}

TEST_F(OpenSpin, AFailedLoadKeepsTheSpinShownItsModeAndTitleAndHidesTheStrip) {
  Start({kBike});
  // Automatic mode and frame 5 differ from what a fresh load leaves, manual mode and frame 0. If a
  // failed load touched the spin on show, the checks below would see it.
  Dispatch([] { frmMain->btAuto->Click(); });
  Dispatch([] { Image360->Turn(5); });
  TempDir bad;
  fs::copy_file(fs::path(kBike) / "frame_001.jpg", bad / "frame1.jpg");
  fs::copy_file(fs::path(kBike) / "frame_002.jpg", bad / "frame2.jpg");
  fs::create_directory(bad / "empty");
  WriteFileBytes(bad / "notes.txt", {'x'});
  // Two frames that claim 30000 x 30000 pixels: 2.5 GiB each at natural
  // size, past the store's budget before anything is decoded; fitted to the
  // viewer they take 480 x 480.
  const TBytes huge = WithDeclaredSize(CjpegFrame(16, 16), 30000, 30000);
  WriteContainerFile(bad / "huge.360", {huge, huge});
  struct Case {
    const char* Name;
    std::vector<std::string> Paths;
    TDialogKind Kind;
    const char* Says;
  } const cases[] = {
      {"missing path", {(bad / "gone").string()}, TDialogKind::Error, "/gone: no such file or folder"},
      {"folder without JPEG files",
       {(bad / "empty").string()},
       TDialogKind::Error,
       "/empty: a folder without .jpg or .jpeg files"},
      {"neither container nor JPEG",
       {(bad / "notes.txt").string()},
       TDialogKind::Error,
       "/notes.txt: neither a .360 container nor a JPEG image"},
      {"too big at natural size",
       {(bad / "huge.360").string()},
       TDialogKind::Error,
       "/huge.360: frame 0 is too large for the memory a frame may take\r\rFit mode (key F) needs only 2 MB."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Messages add up over the cases, so the list is emptied to make the count of one belong to
    // this load. The window itself is not restarted, and every case also runs on what the failure
    // before it left behind.
    Shown().clear();
    Open(c.Paths);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Kind, c.Kind);
    EXPECT_THAT(Shown()[0].Text, HasSubstr(c.Says));
    EXPECT_EQ(Image360->FrameCount(), 34);
    EXPECT_EQ(Image360->FrameIndex(), 5);
    EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
    EXPECT_FALSE(frmMain->btAuto->Enabled());
    EXPECT_EQ(frmMain->Caption(), "bike34 - Kelvaro 360\u00ba");
    for (int i = 0; i < kProgressCells; ++i) EXPECT_FALSE(frmMain->Controls(ProgBarBase + i)->Visible()) << i;
  }
  // The window stays usable: the next load replaces the spin.
  Shown().clear();
  // Several files open as one spin, titled with the first name and the number of the others. The
  // load that succeeds also ends the automatic mode the failures had kept.
  Open({(bad / "frame1.jpg").string(), (bad / "frame2.jpg").string()});
  EXPECT_THAT(Shown(), IsEmpty());
  EXPECT_EQ(Image360->FrameCount(), 2);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_EQ(frmMain->Caption(), "frame1.jpg (+1) - Kelvaro 360\u00ba");
}

// A spin that fails past its first frames opens with them, says so over
// them, and turns among them.
TEST_F(OpenSpin, ASpinCutShortOpensWithItsGoodFramesAndTurnsAmongThem) {
  Start({kBike});
  TempDir bad;
  fs::create_directory(bad / "folder");
  fs::copy_file(fs::path(kBike) / "frame_001.jpg", bad / "folder" / "frame1.jpg");
  fs::copy_file(fs::path(kBike) / "frame_002.jpg", bad / "folder" / "frame2.jpg");
  WriteFileBytes(bad / "folder" / "frame3.jpg", std::vector<std::uint8_t>(500, 0));
  // Three frames, the file ending 40 bytes into the third.
  const TBytes small = CjpegFrame(16, 16);
  WriteContainerFile(bad / "cut.360", {small, small, small});
  // The whole last frame is taken off the file's length and 40 bytes are given back. This cuts
  // inside frame 2 because that frame's data stands at the end of the file.
  fs::resize_file(bad / "cut.360", fs::file_size(bad / "cut.360") - small.size() + 40);

  // The same ending follows both messages: the cause is counted from 0, as in "frame 2", while
  // this sentence counts frames from 1.
  const std::string good = "\r\rThe first 2 of the 3 frames are good. The spin opens with them.";
  struct Case {
    const char* Name;
    std::string Path;
    std::string Says;
    std::string Caption;
  } const cases[] = {
      {"frame that fails to decode", (bad / "folder").string(),
       (bad / "folder" / "frame3.jpg").string() + ": not a JPEG image (it starts with 0x00 0x00)" + good,
       "folder - Kelvaro 360\u00ba"},
      {"container cut short", (bad / "cut.360").string(),
       (bad / "cut.360").string() + ": cut short: the file ends inside frame 2" + good, "cut.360 - Kelvaro 360\u00ba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown().clear();
    Open({c.Path});
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Shown()[0].Text, c.Says);
    EXPECT_EQ(Image360->FrameCount(), 2);
    EXPECT_EQ(Image360->FrameIndex(), 0);
    EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
    EXPECT_TRUE(frmMain->btAuto->Enabled());
    EXPECT_EQ(frmMain->Caption(), c.Caption);
    // Two turns are needed: the first reaches frame 1, the last good one, and the second has to
    // wrap to 0. A viewer that still counted the third frame would stop at index 2.
    Dispatch([] { Image360->Turn(1); });
    EXPECT_EQ(Image360->FrameIndex(), 1);
    Dispatch([] { Image360->Turn(1); });
    EXPECT_EQ(Image360->FrameIndex(), 0) << "the good frames make the turn";
  }
}

TEST_F(OpenSpin, ABadPathAtStartLeavesAnEmptyUsableWindow) {
  Start({"/nonexistent/spin.360"});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Kind, TDialogKind::Error);
  EXPECT_EQ(Shown()[0].Text, "/nonexistent/spin.360: no such file or folder.");
  EXPECT_EQ(Image360->FrameCount(), 0);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_FALSE(frmMain->btManual->Enabled());
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  EXPECT_THAT(LitCells(), IsEmpty());
  // The empty viewer says how to open something else, and draws it.
  EXPECT_THAT(Image360->EmptyText(), HasSubstr("Ctrl+O"));
  const QImage drawn = frmMain->Widget()->grab(QRect(79, 45, 640, 480)).toImage();
  // The pixel near the corner is taken as the plain background, and the loop counts the pixels
  // that differ from it. The limit of 200 out of 307200 asks for some text without depending on
  // the font.
  const QRgb backdrop = drawn.pixel(2, 2);
  int marked = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) marked += drawn.pixel(x, y) != backdrop;
  EXPECT_GT(marked, 200) << "text in the viewer";
  Open({kBike});
  EXPECT_EQ(Image360->FrameCount(), 34);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
}

TEST_F(OpenSpin, FilesDroppedOnTheWindowLoadOnceTheDropIsDone) {
  WriteDataFile(SampleContainer(3));
  Start({});
  ASSERT_EQ(Image360->FrameCount(), 3);
  EXPECT_EQ(frmMain->Caption(), "Kelvaro 360\u00ba");
  EXPECT_TRUE(frmMain->Widget()->acceptDrops());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kBike))});
  // The events the window system's drag brings: enter, move, drop.
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the event at once and leaves the answer in the event object, so isAccepted
  // can be read straight after it.
  QApplication::sendEvent(frmMain->Widget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(QPoint(310, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frmMain->Widget(), &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(310, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frmMain->Widget(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The drop has been accepted, yet the old spin's 3 frames are still there: the load waits in the
  // queue until ProcessMessages runs it, and so the program the files were dragged from is not
  // kept waiting.
  EXPECT_EQ(Image360->FrameCount(), 3) << "not inside the drop";
  Application->ProcessMessages();
  EXPECT_EQ(Image360->FrameCount(), 34);
  EXPECT_EQ(frmMain->Caption(), "bike34 - Kelvaro 360\u00ba");
  EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(OpenSpin, KeysTurnSwitchModesChangeTheSpeedEndADragAndRefit) {
  Start({kBike});
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Image360->FrameIndex(), 1);
  PressKey(Qt::Key_Left);
  // The first Left goes back from 1 to 0 and the second wraps to 33, the last of the 34 frames.
  PressKey(Qt::Key_Left);
  EXPECT_EQ(Image360->FrameIndex(), 33);
  PressKey(Qt::Key_Home);
  EXPECT_EQ(Image360->FrameIndex(), 0);

  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  EXPECT_TRUE(frmMain->btManual->Enabled());
  // An opened spin turns once in 4 s (34 frames: 118 ms each), and + and -
  // make that a fifth faster or slower.
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 118u);
  // A step slower makes the turn a quarter longer: 4 s, 5 s, then 6.25 s, and 6250 / 34 rounds to
  // 184 ms. The three steps back up pass 5 s and 4 s and end at 3.2 s, where 3200 / 34 rounds to
  // 94. The = key counts as +, since the two share a key on many keyboards.
  PressKey(Qt::Key_Minus);
  PressKey(Qt::Key_Minus);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 184u) << "6.25 s a turn";
  PressKey(Qt::Key_Plus);
  PressKey(Qt::Key_Equal);
  PressKey(Qt::Key_Plus);
  EXPECT_EQ(frmMain->Turning().FrameInterval(), 94u) << "3.2 s a turn";
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);

  // In automatic mode Right turns to manual first, as the manual button does.
  PressKey(Qt::Key_Space);
  // The frame is read after the switch to automatic mode, as the spin may have moved on by then.
  // The step is checked relative to it, and the modulo covers a step from frame 33 to 0.
  const int at = Image360->FrameIndex();
  PressKey(Qt::Key_Right);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmManual);
  EXPECT_TRUE(frmMain->btAuto->Enabled());
  EXPECT_EQ(Image360->FrameIndex(), (at + 1) % 34);

  frmMain->HandleMouseDown(TMouseButton::mbLeft, ssLeft, 300, 300);
  ASSERT_TRUE(Image360->Dragging());
  EXPECT_EQ(Image360->Cursor(), crClosedHand);
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(Image360->Dragging());
  EXPECT_EQ(Image360->Cursor(), crOpenHand);
  // Escape has to release the mouse capture along with the drag, or later mouse moves would still
  // go to the viewer.
  EXPECT_EQ(frmMain->CaptureControl(), nullptr);

  // F loads again on the frame shown.
  const int shown = Image360->FrameIndex();
  PressKey(Qt::Key_F);
  EXPECT_TRUE(frmMain->Fitted());
  EXPECT_TRUE(Image360->Fitted());
  EXPECT_EQ(Image360->Picture().Bitmap().Width(), 640);
  EXPECT_EQ(Image360->FrameIndex(), shown);
  PressKey(Qt::Key_F);
  EXPECT_FALSE(Image360->Fitted());
  // The second F goes back to natural size, so the frame is compared at the top-left corner again,
  // and with the frame that was on show before both reloads.
  EXPECT_TRUE(SamePixels(Image360->Picture().Bitmap(), *BikeFrame(shown)));
  EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(OpenSpin, TheBundledFileStepsThroughItsTableOfSpeeds) {
  WriteDataFile(SampleContainer(4));
  Start({});
  PressKey(Qt::Key_Space);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmAuto);
  EXPECT_EQ(Image360->Timer().Interval(), 1u);
  PressKey(Qt::Key_Minus);
  PressKey(Qt::Key_Minus);
  EXPECT_EQ(Image360->Timer().Interval(), 20u);
  // Two steps down are followed by three up. The third has nowhere to go, and the interval must
  // stay at 1 instead of passing the end of the table.
  PressKey(Qt::Key_Plus);
  PressKey(Qt::Key_Equal);
  PressKey(Qt::Key_Plus);
  EXPECT_EQ(Image360->Timer().Interval(), 1u) << "the viewer's own rate is the fastest";
}

TEST_F(OpenSpin, TheWheelTurnsAFramePerNotchAddingUpFinerSteps) {
  Start({kBike});
  TurnWheel(120);
  EXPECT_EQ(Image360->FrameIndex(), 1) << "away from the user: forward";
  // A notch is 120 units, and finer wheels send parts of it. Three events of 40 make one frame:
  // the first two are kept and move nothing. A larger step counts in full, so -240 goes back two
  // frames.
  TurnWheel(40);
  TurnWheel(40);
  EXPECT_EQ(Image360->FrameIndex(), 1);
  TurnWheel(40);
  EXPECT_EQ(Image360->FrameIndex(), 2);
  TurnWheel(-240);
  EXPECT_EQ(Image360->FrameIndex(), 0);
  TurnWheel(-120);
  EXPECT_EQ(Image360->FrameIndex(), 33);
}

TEST_F(OpenSpin, TheBundledFileMissingLeavesTheViewerEmptyWithoutAHintUntilAnOpenFails) {
  RemoveDataFile();
  Start({}, std::nullopt);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Image360->EmptyText(), "") << "started with no argument, the window is as it always was";
  // A failed open is what brings up the hint. The window was idle and empty before it as well, so
  // the text is the difference between the two states.
  Open({"/nonexistent"});
  EXPECT_THAT(Image360->EmptyText(), HasSubstr("Ctrl+Shift+O"));
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
}

TEST_F(OpenSpin, KeysAndWheelLeaveAnEmptyWindowAlone) {
  Start({"/nonexistent"});
  // The message about the bad path from the start is dropped, so the check at the end speaks for
  // the keys and the wheel alone.
  Shown().clear();
  PressKey(Qt::Key_Right);
  PressKey(Qt::Key_Space);
  PressKey(Qt::Key_Home);
  TurnWheel(120);
  EXPECT_EQ(Image360->Mode(), TViewMode::vmIdle);
  EXPECT_FALSE(frmMain->btAuto->Enabled());
  EXPECT_THAT(Shown(), IsEmpty());
}

}  // namespace
