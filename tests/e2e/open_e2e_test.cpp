// The real program under Xvfb opening spins given on its command line and by
// its open dialog: the photographed bike turned by keys and the wheel, the
// fitted display against ImageMagick's area average of djpeg's decode, and
// bad paths each with its message and a window that goes on working.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "app/skin_layout.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "platform/core/bitmap.h"
#include "platform/core/graphics.h"
#include "tests/e2e/viewer_session.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBike = TestData("spins/bike34");

std::string Q(const fs::path& path) { return ShellQuote(path.string()); }

// A JPEG file as the store decodes it at natural size (or fitted to the
// viewer), as the screen shows it.
TScreenImage Decoded(const fs::path& jpeg, bool fitted = false) {
  TBitmap360 store(nullptr);
  if (fitted) store.SetFitBox(640, 480);
  TFileListSource source({jpeg.string()});
  store.LoadFrom(source);
  TPicture picture;
  store.CopyCurrentTo(picture);
  const TBitmap& b = picture.Bitmap();
  TScreenImage image;
  image.Width = b.Width();
  image.Height = b.Height();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TColor c = b.Pixel(x, y);
      image.RGB.insert(image.RGB.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    }
  return image;
}

TScreenImage Bike(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03d.jpg", index + 1);
  return Decoded(kBike / name);
}

// The program started with arguments, its main window found by its title.
// The desktop's language as the program reads it: English unless asked.
std::vector<std::string> Desktop(const std::string& locale = "en_US.UTF-8") {
  return {"QT_QPA_PLATFORM=xcb", "LANGUAGE=", "LC_ALL=" + locale, "LC_MESSAGES=" + locale, "LANG=" + locale};
}

struct Session {
  Session(XDriver& x, const std::vector<std::string>& arguments, const std::string& title,
          const std::vector<std::string>& environment = Desktop())
      : X(x), Process(ProgramPath(), arguments, environment) {
    auto window = X.WaitForWindow(title);
    if (!window) throw std::runtime_error("no window titled " + title);
    Window = *window;
  }
  TPoint At(int x, int y) {
    TRect f = X.Geometry(Window);
    return {f.Left + x, f.Top + y};
  }
  TPoint At(TPoint p) { return At(p.X, p.Y); }
  // The viewer's area, or a part of it from its top-left corner.
  TRect Viewer(int left = 0, int top = 0, int width = skin::kViewer.Width(), int height = skin::kViewer.Height()) {
    TPoint p = At(skin::kViewer.Left + left, skin::kViewer.Top + top);
    return {p.X, p.Y, p.X + width, p.Y + height};
  }
  bool WaitFor(const TRect& area, const TScreenImage& expected) {
    return X.WaitForImage(area, [&](const TScreenImage& image) { return image == expected; }).has_value();
  }
  // Answers the message box that is open and waits for it to go.
  bool AnswerBox() { return X.WaitForWindow(kBoxTitle) && X.AnswerWindow(kBoxTitle, "Return"); }
  void Close() {
    TPoint p = At(skin::Middle(skin::kExitButton));
    X.Click(p.X, p.Y);
  }
  XDriver& X;
  ChildProcess Process;
  XWindowId Window = 0;
};

TScreenImage Filled(int width, int height, TColor colour) {
  TScreenImage image;
  image.Width = width;
  image.Height = height;
  for (int i = 0; i < width * height; ++i)
    image.RGB.insert(image.RGB.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour)});
  return image;
}

}  // namespace

TEST(Open, OptionsAnswerOnTheTerminalWithoutAWindow) {
  // No display at all: a window could not even be tried.
  const std::string program = "env -u DISPLAY " + Q(ProgramPath());
  std::string out;
  ASSERT_EQ(RunCommand(program + " --help", &out), 0);
  EXPECT_EQ(out.rfind("usage: kelvaro360 [--fit | --natural] [PATH...]\n", 0), 0u) << out;
  EXPECT_NE(out.find("Ctrl+O"), std::string::npos);
  out.clear();
  ASSERT_EQ(RunCommand(program + " --version", &out), 0);
  EXPECT_EQ(out, "kelvaro360 0.1\n");
  out.clear();
  EXPECT_EQ(RunCommand(program + " --zoomm 2>&1 >/dev/null", &out), 2);
  EXPECT_EQ(out.rfind("kelvaro360: unknown option --zoomm\nusage:", 0), 0u) << out;
  out.clear();
  EXPECT_EQ(RunCommand(program + " --zoomm 2>/dev/null", &out), 2);
  EXPECT_EQ(out, "") << "nothing on standard output";
}

TEST(Open, AFolderPlaysFromFrameZeroAndTurnsByKeysAndWheel) {
  XDriver x;
  Session viewer(x, {"--natural", kBike.string()}, "bike34 - Kelvaro 360\u00ba");
  const TRect frame = viewer.Viewer(0, 0, 480, 327);  // natural size, top-left corner
  ASSERT_TRUE(viewer.WaitFor(frame, Bike(0)));
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);

  x.PressKey("Right");
  EXPECT_TRUE(viewer.WaitFor(frame, Bike(1)));
  x.PressKey("Left");
  EXPECT_TRUE(viewer.WaitFor(frame, Bike(0)));
  // Two notches away from the user: two frames forward; one back.
  x.PressButton(4);
  x.ReleaseButton(4);
  x.PressButton(4);
  x.ReleaseButton(4);
  EXPECT_TRUE(viewer.WaitFor(frame, Bike(2)));
  x.PressButton(5);
  x.ReleaseButton(5);
  EXPECT_TRUE(viewer.WaitFor(frame, Bike(1)));

  // Space: automatic turning, frames of the bike going by.
  x.PressKey("space");
  std::vector<TScreenImage> bikes;
  for (int i = 0; i < 34; ++i) bikes.push_back(Bike(i));
  std::vector<int> seen;
  auto turning = x.WaitForImage(frame, [&](const TScreenImage& image) {
    for (int k = 0; k < 34; ++k)
      if (bikes[std::size_t(k)] == image && (seen.empty() || seen.back() != k)) seen.push_back(k);
    return seen.size() >= 4;
  });
  EXPECT_TRUE(turning) << "automatic mode turns the bike";
  x.PressKey("Home");
  x.PressKey("space");  // manual again: it stays where it is
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  TScreenImage first = x.Capture(frame);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(x.Capture(frame), first);
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Open, FittedFramesMatchAnAreaAverageAndSitCentredOnTheBackdrop) {
  // A 960 x 654 photograph made by libjpeg's own tools, then a 480 x 327 one:
  // the first fitted to 640 x 436, the second centred at natural size.
  TempDir dir;
  ASSERT_EQ(RunCommand("djpeg -ppm " + Q(kBike / "frame_005.jpg") + " | convert ppm:- -resize 960x654! ppm:- | " +
                       "cjpeg -quality 95 -outfile " + Q(dir / "a1.jpg")),
            0);
  fs::copy_file(kBike / "frame_009.jpg", dir / "a2.jpg");
  ASSERT_EQ(RunCommand("djpeg -ppm " + Q(dir / "a1.jpg") +
                       " | convert ppm:- -filter box -resize 640x436! ppm:" + Q(dir / "reference.ppm")),
            0);
  const TPNMImage reference = ReadPNM(dir / "reference.ppm");
  ASSERT_EQ(reference.Width, 640);
  ASSERT_EQ(reference.Height, 436);

  XDriver x;
  Session viewer(x, {"--fit", (dir / "a1.jpg").string(), (dir / "a2.jpg").string()}, "a1.jpg (+1) - Kelvaro 360\u00ba");
  double mean = 0;
  auto shown = x.WaitForImage(viewer.Viewer(0, 22, 640, 436), [&](const TScreenImage& image) {
    double total = 0;
    for (int y = 0; y < 436; ++y)
      for (int x = 0; x < 640; ++x) {
        TColor c = image.Pixel(x, y);
        total += std::abs(RedOf(c) - reference.Red(x, y)) + std::abs(GreenOf(c) - reference.Green(x, y)) +
                 std::abs(BlueOf(c) - reference.Blue(x, y));
      }
    mean = total / (640.0 * 436 * 3);
    return mean < 2.5;
  });
  EXPECT_TRUE(shown) << "frame 0 is the photograph scaled down whole; mean error " << mean;
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 0, 640, 22)), Filled(640, 22, kViewerBackdrop));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 458, 640, 22)), Filled(640, 22, kViewerBackdrop));

  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  x.PressKey("Right");
  // 480 x 327 at 80, 76; the backdrop all around, nothing of the frame before.
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(80, 76, 480, 327), Decoded(kBike / "frame_009.jpg")));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 0, 640, 76)), Filled(640, 76, kViewerBackdrop));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 403, 640, 77)), Filled(640, 77, kViewerBackdrop));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 76, 80, 327)), Filled(80, 327, kViewerBackdrop));
  EXPECT_EQ(x.Capture(viewer.Viewer(560, 76, 80, 327)), Filled(80, 327, kViewerBackdrop));

  // F: the same spin at natural size, from the top-left corner, on the frame
  // shown (back on the large one first).
  ASSERT_TRUE(shown);
  x.PressKey("Left");
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(0, 22, 640, 436), *shown));
  x.PressKey("f");
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(0, 0, 640, 480), Decoded(dir / "a1.jpg").Crop(0, 0, 640, 480)));
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Open, BadPathsGiveTheirMessageAndLeaveAWindowThatOpensAnother) {
  TempDir dir;
  fs::create_directory(dir / "empty");
  WriteFileBytes(dir / "empty" / "notes.txt", {'x'});
  WriteFileBytes(dir / "notes.txt", {'n', 'o', 't', 'e', 's'});
  WriteFileBytes(dir / "broken.jpg", std::vector<std::uint8_t>(300, 0));
  fs::copy_file(kBike / "frame_004.jpg", dir / "good.jpg");
  const std::string cases[] = {(dir / "missing.360").string(), (dir / "empty").string(), (dir / "notes.txt").string(),
                               (dir / "broken.jpg").string()};
  XDriver x;
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    Session viewer(x, {path}, kMainTitle);
    EXPECT_TRUE(viewer.AnswerBox());
    EXPECT_TRUE(x.FindWindows(kBoxTitle).empty());
    EXPECT_EQ(x.FindWindows(kMainTitle).size(), 1u) << "the window stays, untitled";
    viewer.Close();
    EXPECT_EQ(viewer.Process.WaitForExit(), 0);
  }

  // After a failure, Ctrl+O opens the dialog and the file typed there loads.
  Session viewer(x, {(dir / "missing.360").string()}, kMainTitle);
  ASSERT_TRUE(viewer.AnswerBox());
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  ASSERT_EQ(RunCommand("xdotool key ctrl+o"), 0);
  auto dialog = x.WaitForWindow("Open");
  ASSERT_TRUE(dialog);
  TRect d = x.Geometry(*dialog);
  x.MovePointer((d.Left + d.Right) / 2, (d.Top + d.Bottom) / 2);  // the keys go where the pointer is
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(RunCommand("xdotool type --delay 10 " + Q(dir / "good.jpg")), 0);
  x.PressKey("Return");
  ASSERT_TRUE(x.WaitForWindow("good.jpg - Kelvaro 360\u00ba"));
  // Fitted, as every spin opened: 480 x 327 fits, centred.
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(80, 76, 480, 327), Decoded(dir / "good.jpg")));
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

namespace {

// A folder of frames of 800 x 762, larger than the viewer each way, each
// different from the others.
void WriteLargeFrames(const fs::path& folder, int count) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    const std::string name = "frame" + std::to_string(i) + ".jpg";
    ASSERT_EQ(RunCommand("djpeg -ppm " + Q(kBike / ("frame_00" + std::to_string(i + 1) + ".jpg")) +
                         " | convert ppm:- -resize 800x762! ppm:- | cjpeg -quality 90 -outfile " + Q(folder / name)),
              0);
  }
}

// A ring just outside the viewer: a row above and below it, a column left
// and right, each reaching a little past its corners.
std::vector<TRect> RingAroundViewer() {
  const TRect& v = skin::kViewer;
  return {{v.Left - 9, v.Top - 1, v.Right + 11, v.Top},
          {v.Left - 9, v.Bottom, v.Right + 11, v.Bottom + 1},
          {v.Left - 1, v.Top - 5, v.Left, v.Bottom + 5},
          {v.Right, v.Top - 5, v.Right + 1, v.Bottom + 5}};
}

// The skin's pixels on that ring.
std::vector<TScreenImage> SkinAroundViewer(XDriver& x, const TPoint& window) {
  std::vector<TScreenImage> out;
  for (const TRect& r : RingAroundViewer())
    out.push_back(x.Capture({window.X + r.Left, window.Y + r.Top, window.X + r.Right, window.Y + r.Bottom}));
  return out;
}

std::vector<TScreenImage> SkinResourceAroundViewer() {
  const TScreenImage skin = ResourceImage("SKIN_MAIN");
  std::vector<TScreenImage> out;
  for (const TRect& r : RingAroundViewer()) out.push_back(skin.Crop(r.Left, r.Top, r.Width(), r.Height()));
  return out;
}

}  // namespace

TEST(Open, AtNaturalSizeLargeFramesAreCutToTheViewerAndTheSkinAroundItStaysWhileTurning) {
  TempDir dir;
  WriteLargeFrames(dir / "big", 3);
  XDriver x;
  Session viewer(x, {"--natural", (dir / "big").string()}, "big - Kelvaro 360\u00ba");
  const std::vector<TScreenImage> skin = SkinResourceAroundViewer();
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  for (int frame : {0, 1, 2, 0}) {
    SCOPED_TRACE(frame);
    const TScreenImage expected =
        Decoded(dir / "big" / ("frame" + std::to_string(frame) + ".jpg")).Crop(0, 0, 640, 480);
    EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(), expected)) << "its top-left 640 x 480";
    EXPECT_EQ(SkinAroundViewer(x, viewer.At(0, 0)), skin) << "nothing past the viewer";
    x.PressKey("Right");
  }
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

TEST(Open, AFolderGivenWithNoOptionShowsFrameZeroFittedAndTheWindowHasOneSize) {
  TempDir dir;
  WriteLargeFrames(dir / "big", 2);
  XDriver x;
  Session viewer(x, {(dir / "big").string()}, "big - Kelvaro 360\u00ba");
  // 800 x 762 fitted: 504 x 480, centred at 68, 0.
  const TScreenImage fitted = Decoded(dir / "big" / "frame0.jpg", true);
  ASSERT_EQ(fitted.Width, 504);
  ASSERT_EQ(fitted.Height, 480);
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(68, 0, 504, 480), fitted));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 0, 68, 480)), Filled(68, 480, kViewerBackdrop));
  EXPECT_EQ(x.Capture(viewer.Viewer(572, 0, 68, 480)), Filled(68, 480, kViewerBackdrop));
  EXPECT_EQ(SkinAroundViewer(x, viewer.At(0, 0)), SkinResourceAroundViewer());
  // The window manager is told the window has one size.
  const XDriver::TSizeHints hints = x.SizeHints(viewer.Window);
  EXPECT_EQ(hints.Min, (TPoint{746, 548}));
  EXPECT_EQ(hints.Max, (TPoint{746, 548}));
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

struct LanguageCase {
  const char* Name;
  const char* Locale;
  const char* OpenFolder;  // the folder dialog's title
};

class FailedFirstOpen : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(FailedFirstOpen, TheEmptyViewerSaysHowToOpenAndAFolderOpensThroughTheDialogInTheDesktopsLanguage) {
  const LanguageCase& c = GetParam();
  TempDir dir;
  fs::create_directory(dir / "spin");
  fs::copy_file(kBike / "frame_004.jpg", dir / "spin" / "a.jpg");
  fs::copy_file(kBike / "frame_005.jpg", dir / "spin" / "b.jpg");
  XDriver x;
  // The program's own texts stay as they are in every language: its title and
  // its message box's.
  Session viewer(x, {(dir / "missing.360").string()}, kMainTitle, Desktop(c.Locale));
  ASSERT_TRUE(viewer.AnswerBox());
  // The empty viewer is no longer one colour: the hint is drawn in it.
  EXPECT_TRUE(x.WaitForImage(viewer.Viewer(),
                             [](const TScreenImage& image) { return image != Filled(640, 480, kViewerBackdrop); }));
  TPoint centre = viewer.At(skin::Middle(skin::kViewer));
  x.MovePointer(centre.X, centre.Y);
  ASSERT_EQ(RunCommand("xdotool key ctrl+shift+o"), 0);
  auto dialog = x.WaitForWindow(c.OpenFolder);
  ASSERT_TRUE(dialog) << c.OpenFolder;
  TRect d = x.Geometry(*dialog);
  x.MovePointer((d.Left + d.Right) / 2, (d.Top + d.Bottom) / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(RunCommand("xdotool type --delay 10 " + Q(dir / "spin")), 0);
  x.PressKey("Return");
  ASSERT_TRUE(x.WaitForWindow("spin - Kelvaro 360\u00ba"));
  EXPECT_TRUE(viewer.WaitFor(viewer.Viewer(80, 76, 480, 327), Decoded(dir / "spin" / "a.jpg")));
  EXPECT_EQ(x.Capture(viewer.Viewer(0, 0, 640, 76)), Filled(640, 76, kViewerBackdrop));
  viewer.Close();
  EXPECT_EQ(viewer.Process.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, FailedFirstOpen,
                         ::testing::Values(LanguageCase{"english", "en_US.UTF-8", "Open a folder"},
                                           LanguageCase{"spanish", "es_ES.UTF-8", "Abrir una carpeta"}),
                         [](const auto& info) { return std::string(info.param.Name); });
