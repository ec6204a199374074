// Ctrl+E in the stage: the spin shown written as the dialog's answer asks, on
// a thread of its own with its progress in the overlay; a cancelled or failed
// export leaves nothing and says what became of it in one line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <future>

#include "app/stage_window.h"
#include "img360/stage_view.h"
#include "platform/ui/application.h"
#include "publish/export_kind.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 8;

fs::path WriteFrames(const fs::path& dir) {
  const fs::path folder = dir / "bike8";
  fs::create_directories(folder);
  for (int i = 1; i <= kFrames; ++i) fs::copy_file(BikeFrameFile(i), folder / BikeFrameFile(i).filename());
  return folder;
}

std::string Probed(const fs::path& file, const std::string& entry) {
  std::string out;
  EXPECT_EQ(RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries " + entry +
                           " -of default=noprint_wrappers=1:nokey=1 " + ShellQuote(file.string()),
                       &out),
            0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class StageExport : public AppTest {
 protected:
  // The stage on the eight frames, its export dialog answered with `file`.
  TfrmStage& OpenStage(const fs::path& file) {
    StartApplication();
    Application->CreateForm(FStage);
    TStageRequest request;
    request.Paths = {WriteFrames(FDir.Path()).string()};
    OpenLoaded(*FStage, request);
    FStage->AskExport = [this, file](const TExportChoice& proposed, int rows) {
      FProposed = proposed;
      FRows = rows;
      TExportChoice answer = proposed;
      answer.File = file.string();
      answer.Box = {120, 82};
      return std::optional<TExportChoice>(answer);
    };
    return *FStage;
  }
  void PressCtrlE() {
    Dispatch([&] { FStage->HandleKeyDown('E', ssCtrl); });
  }
  // The export's thread ended and what it queued run.
  void Finish() {
    FStage->WaitForExport();
    Application->ProcessMessages();
  }

  TempDir FDir;
  TfrmStage* FStage = nullptr;
  TExportChoice FProposed;
  int FRows = 0;
};

TEST_F(StageExport, CtrlEWritesTheSpinAsTheAnswerAsks) {
  const fs::path out = FDir / "out" / "spin.mp4";
  fs::create_directories(out.parent_path());
  TfrmStage& stage = OpenStage(out);
  PressCtrlE();
  EXPECT_TRUE(stage.Exporting());
  Finish();
  EXPECT_FALSE(stage.Exporting());

  // Proposed beside the spin, at the command's size, on the row shown.
  EXPECT_EQ(FProposed.File, (FDir / "bike8.mp4").string());
  EXPECT_EQ(FProposed.Box, DefaultExportBox(TExportKind::MP4));
  EXPECT_EQ(FProposed.Row, 0);
  EXPECT_EQ(FRows, 1);

  EXPECT_EQ(Probed(out, "stream=codec_name"), "h264");
  EXPECT_EQ(Probed(out, "stream=nb_read_frames"), std::to_string(kFrames));
  EXPECT_EQ(Probed(out, "stream=width"), "120");
  EXPECT_EQ(Probed(out, "stream=height"), "82");
  EXPECT_NE(stage.View().Overlay().find("Exported spin.mp4"), std::string::npos) << stage.View().Overlay();
  // The stage's own frames stay at the size it holds them.
  EXPECT_GT(stage.View().Store()->FitWidth(), 120);
}

struct EndCase {
  const char* name;
  const char* file;  // in the test's output folder
  bool cancel;       // Escape after the second frame encoded
  const char* said;  // in the overlay's line
};

class StageExportEnd : public StageExport, public testing::WithParamInterface<EndCase> {};

TEST_P(StageExportEnd, LeavesNothingAndSaysWhy) {
  const EndCase& c = GetParam();
  const fs::path folder = FDir / "out";
  fs::create_directories(folder);
  const fs::path target = folder / c.file;
  TfrmStage& stage = OpenStage(target);

  // The export held after its second frame until Escape has been pressed.
  std::promise<void> reached, released;
  std::shared_future<void> release = released.get_future().share();
  stage.OnExportEncoded = [&reached, release](int done, int) {
    if (done != 2) return;
    reached.set_value();
    release.wait();
  };
  PressCtrlE();
  if (c.cancel) {
    reached.get_future().wait();
    Dispatch([&] { stage.HandleKeyDown(vkEscape, 0); });
    EXPECT_TRUE(stage.Exporting()) << "it ends on its own thread";
  }
  released.set_value();
  Finish();

  EXPECT_FALSE(stage.Exporting());
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_FALSE(fs::exists(target));
  const std::string& overlay = stage.View().Overlay();
  EXPECT_NE(overlay.find(c.said), std::string::npos) << overlay;
  EXPECT_EQ(overlay.find('\r'), std::string::npos) << overlay;
  EXPECT_EQ(overlay.find('\n'), std::string::npos) << overlay;
  // Escape stopped the export only: the stage is open as it was.
  EXPECT_TRUE(stage.Visible());
}

INSTANTIATE_TEST_SUITE_P(Ends, StageExportEnd,
                         testing::Values(EndCase{"Cancelled", "spin.mp4", true, "Export cancelled"},
                                         EndCase{"FolderMissing", "missing/spin.mp4", false,
                                                 "missing/spin.mp4\". No such file or directory"},
                                         EndCase{"KindUnknown", "spin.png", false,
                                                 "spin.png: not a kind export writes"}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The dialog itself: what is typed in it is the answer; Cancel is none.
TEST_F(StageExport, TheDialogAnswersWhatIsTypedInItAndNothingOnCancel) {
  StartApplication();
  const TExportChoice proposed = ProposedExport("/spins/shoe", 1);
  const auto answer = [](bool accept) {
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>()->setText(" /out/shoe.webp ");
      const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
      ASSERT_EQ(boxes.size(), 3);  // width, height, row
      boxes[0]->setValue(300);
      boxes[2]->setValue(3);
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
  };
  answer(true);
  const std::optional<TExportChoice> chosen = AskExportChoice(nullptr, proposed, 3);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->File, "/out/shoe.webp");
  EXPECT_EQ(chosen->Box, (TFrameSize{300, proposed.Box.Height}));
  EXPECT_EQ(chosen->Row, 2);
  answer(false);
  EXPECT_FALSE(AskExportChoice(nullptr, proposed, 3));
}

}  // namespace
