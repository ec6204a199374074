// Ctrl+Shift+E in the stage: the spin shown looked at on a thread of its own,
// then drawn with its swing taken out as it turns; C shows it as it is again.
// The spin is one photograph moved by a known sine (ImageMagick), so the
// object's place in what the stage draws should not move at all once
// corrected.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <numbers>

#include "app/stage_window.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 12;
constexpr double kSwing = 6;  // pixels either side, at the frame's natural size

// Frame k moved right by kSwing * sin(k/kFrames of a turn), the room moved in white.
fs::path WriteSwingingSpin(const fs::path& dir) {
  const fs::path folder = dir / "swing";
  fs::create_directories(folder);
  for (int k = 0; k < kFrames; ++k) {
    const double shift = kSwing * std::sin(2 * std::numbers::pi * k / kFrames);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%02d.jpg", k + 1);
    const std::string command = "convert " + ShellQuote(BikeFrameFile(1).string()) +
                                " -virtual-pixel white -distort SRT '0,0 1 0 " + std::to_string(shift) +
                                ",0' -quality 95 " + ShellQuote((folder / name).string());
    EXPECT_EQ(RunCommand(command), 0) << command;
  }
  return folder;
}

// The object's horizontal place in the view as drawn now, in pixels of the
// frame's natural size: the mean column of the drawing's darkness on its
// white backdrop (the bike is dark on white), the overlay's words left out.
double DrawnPlace(TStageView& view) {
  const std::string overlay = view.Overlay();
  view.SetOverlay("");
  QImage image(view.Width(), view.Height(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    view.Paint(painter, TRect{0, 0, view.Width(), view.Height()});
  }
  view.SetOverlay(overlay);
  double weight = 0, moment = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double dark = std::max(0, 240 - qGray(image.pixel(x, y)));
      weight += dark;
      moment += dark * x;
    }
  return moment / weight / view.Zoom();
}

class StagePreview : public AppTest {
 protected:
  TfrmStage& OpenStage(const fs::path& spin) {
    StartApplication();
    Application->CreateForm(FStage);
    TStageRequest request;
    request.Paths = {spin.string()};
    OpenLoaded(*FStage, request);
    FStage->View().SetBackdrop(RGBColor(255, 255, 255));
    return *FStage;
  }
  void Press(int key, TShiftState shift = 0) {
    Dispatch([&] { FStage->HandleKeyDown(key, shift); });
  }
  // The look's thread ended and what it queued run.
  void Finish() {
    FStage->WaitForAnalysis();
    Application->ProcessMessages();
  }
  void Save() {
    Press('S', ssCtrl);
    FStage->WaitForSave();
    Application->ProcessMessages();
  }
  // How far the drawn object's place goes over the turn, end to end.
  double Swing() {
    double least = 1e9, most = -1e9;
    for (int k = 0; k < kFrames; ++k) {
      Dispatch([&] { FStage->View().ShowFrame(k); });
      const double place = DrawnPlace(FStage->View());
      least = std::min(least, place);
      most = std::max(most, place);
    }
    return most - least;
  }

  TempDir FDir;
  TfrmStage* FStage = nullptr;
};

TEST_F(StagePreview, TakesTheSwingOutAndCShowsItAgain) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  const double original = Swing();
  EXPECT_NEAR(original, 2 * kSwing, 1.5);

  Press('E', ssCtrl | ssShift);
  EXPECT_TRUE(stage.Analysing());
  Finish();
  EXPECT_FALSE(stage.Analysing());
  ASSERT_TRUE(stage.Previewing()) << stage.View().Overlay();
  EXPECT_NE(stage.View().Overlay().find("Corrected"), std::string::npos) << stage.View().Overlay();
  EXPECT_LE(Swing(), 1.0);

  Press('C');
  EXPECT_NE(stage.View().Overlay().find("Original"), std::string::npos) << stage.View().Overlay();
  EXPECT_NEAR(Swing(), original, 0.5);
  Press('C');
  EXPECT_LE(Swing(), 1.0);

  Press('E', ssCtrl | ssShift);
  EXPECT_FALSE(stage.Previewing());
  EXPECT_EQ(stage.View().Overlay().find("Corrected"), std::string::npos) << stage.View().Overlay();
  EXPECT_NEAR(Swing(), original, 0.5);
}

TEST_F(StagePreview, EscapeEndsThePreview) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  Press('E', ssCtrl | ssShift);
  Finish();
  ASSERT_TRUE(stage.Previewing());
  Press(vkEscape);
  EXPECT_FALSE(stage.Previewing());
  EXPECT_FALSE(stage.View().Corrected());
}

// The look says how far it has come while the stage turns on, and Escape
// stops it: nothing is then shown corrected.
TEST_F(StagePreview, SaysItsProgressAndEscapeStopsIt) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  // The look held after its second frame until Escape has been pressed.
  std::promise<void> reached, released;
  std::shared_future<void> release = released.get_future().share();
  stage.OnFrameAnalysed = [&reached, release](std::size_t looked, std::size_t) {
    if (looked != 2) return;
    reached.set_value();
    release.wait();
  };
  Press('E', ssCtrl | ssShift);
  reached.get_future().wait();
  Application->ProcessMessages();
  EXPECT_NE(stage.View().Overlay().find("Analysing 2/12"), std::string::npos) << stage.View().Overlay();
  Dispatch([&] { stage.View().Turn(1); });  // the stage turns on meanwhile
  EXPECT_EQ(stage.View().FrameIndex(), 1);
  released.set_value();
  Press(vkEscape);
  EXPECT_FALSE(stage.Analysing());
  Application->ProcessMessages();
  EXPECT_FALSE(stage.Previewing());
  EXPECT_FALSE(stage.View().Corrected());
  EXPECT_EQ(stage.View().Overlay().find("Analysing"), std::string::npos) << stage.View().Overlay();
}

// Ctrl+S while previewing writes what is shown: the file written, opened in
// the stage as it is, swings no more than the preview did.
TEST_F(StagePreview, CtrlSWritesTheSpinAsPreviewed) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  Press('S', ssCtrl);
  EXPECT_FALSE(stage.Saving()) << "nothing to save before the preview";
  Press('E', ssCtrl | ssShift);
  Finish();
  ASSERT_TRUE(stage.Previewing());
  Save();
  const fs::path fixed = FDir / "swing-fixed.360";
  ASSERT_TRUE(fs::exists(fixed)) << stage.View().Overlay();
  EXPECT_NE(stage.View().Overlay().find("Saved swing-fixed.360"), std::string::npos) << stage.View().Overlay();

  TStageRequest request;
  request.Paths = {fixed.string()};
  OpenLoaded(stage, request);
  stage.View().SetBackdrop(RGBColor(255, 255, 255));
  EXPECT_FALSE(stage.Previewing());
  ASSERT_EQ(stage.View().FrameCount(), kFrames);
  EXPECT_LE(Swing(), 1.0);
}

TEST_F(StagePreview, ASaveThatCannotBeWrittenSaysWhyAndLeavesWhatWasThere) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  const fs::path taken = FDir / "swing-fixed.360";
  fs::create_directories(taken);  // a folder where the file would go
  Press('E', ssCtrl | ssShift);
  Finish();
  Save();
  const std::string overlay = stage.View().Overlay();
  EXPECT_NE(overlay.find("Save failed: "), std::string::npos) << overlay;
  EXPECT_NE(overlay.find(taken.string()), std::string::npos) << overlay;
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_EQ(FolderNames(FDir.Path()), (std::vector<std::string>{"swing", "swing-fixed.360"}));
}

// Escape during a save stops it before its next frame: the file of that name
// is left as it was, nothing of the save stays beside it, and the overlay
// says so.
TEST_F(StagePreview, EscapeCancelsASaveAndLeavesNothingOfIt) {
  TfrmStage& stage = OpenStage(WriteSwingingSpin(FDir.Path()));
  const fs::path earlier = FDir / "swing-fixed.360";
  WriteFileBytes(earlier, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
  Press('E', ssCtrl | ssShift);
  Finish();
  ASSERT_TRUE(stage.Previewing());
  // The save held after its second frame until Escape has been pressed.
  std::promise<void> reached, released;
  std::shared_future<void> release = released.get_future().share();
  stage.OnFrameSaved = [&reached, release](std::size_t written, std::size_t) {
    if (written != 2) return;
    reached.set_value();
    release.wait();
  };
  Press('S', ssCtrl);
  reached.get_future().wait();
  EXPECT_TRUE(stage.Saving());
  Press(vkEscape);
  released.set_value();
  FStage->WaitForSave();
  Application->ProcessMessages();
  EXPECT_FALSE(stage.Saving());
  EXPECT_TRUE(stage.Previewing()) << "the first Escape stops only the save";
  EXPECT_NE(stage.View().Overlay().find("Save cancelled"), std::string::npos) << stage.View().Overlay();
  EXPECT_EQ(ReadFileBytes(earlier), (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_EQ(FolderNames(FDir.Path()), (std::vector<std::string>{"swing", "swing-fixed.360"}));
}

// Frames of noise have no background to tell the object from: the preview
// says in one line what it cannot correct, and draws them as they are.
TEST_F(StagePreview, SaysWhatTheSpinCannotHave) {
  const fs::path folder = FDir / "noise";
  fs::create_directories(folder);
  for (int k = 1; k <= 4; ++k) {
    const std::string file = (folder / ("frame_" + std::to_string(k) + ".jpg")).string();
    ASSERT_EQ(RunCommand("convert -size 96x64 xc: +noise Random -seed " + std::to_string(k) + " " + ShellQuote(file)),
              0);
  }
  TfrmStage& stage = OpenStage(folder);
  Press('E', ssCtrl | ssShift);
  Finish();
  const std::string overlay = stage.View().Overlay();
  EXPECT_NE(overlay.find("not centred"), std::string::npos) << overlay;
  EXPECT_EQ(overlay.find('\n'), std::string::npos) << overlay;
}

}  // namespace
