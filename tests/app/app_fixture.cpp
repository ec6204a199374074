/*
 * Runs the program's real windows inside a test process. Once the application object, the dialog
 * recorder and the main form are up, handlers go through the application's dispatcher, while key
 * and wheel events are sent straight to the main form's widget. Calls that use the form or the
 * recorded dialogs need a started application; the data file can be written before that, since its
 * folder is made in set-up. Tear-down finalizes only what was started.
 */
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>

#include "app/credits_window.h"
#include "app/main_window.h"
#include "app/stage_window.h"
#include "platform/skin/cool_button.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_support.h"

void AppTest::StartApplication(const std::string& platform) {
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  // Qt reads QT_QPA_PLATFORM when its application object is constructed, so the variable has to be
  // set before this.
  Application->Initialize();
  // Constructed after Initialize, so that the recorder replaces the message boxes the application
  // has installed.
  FDialogs.emplace();
  Application->SetTitle("Orvanta 360");
  Application->CreateForm(frmMain);
  frmMain->SetProgramFolder(DataFile().parent_path());
  FStarted = true;
}

void AppTest::SetUp() { std::filesystem::create_directories(DataFile().parent_path()); }

void AppTest::TearDown() {
  if (FStarted) Application->Finalize();
  // The recorder goes last, so a dialog raised while finalizing still has somewhere to land.
  FDialogs.reset();
}

std::filesystem::path AppTest::DataFile() const { return FProgramRoot.Path() / "bin" / "panorama.360"; }

void AppTest::WriteDataFile(const std::vector<std::uint8_t>& bytes) const { WriteFileBytes(DataFile(), bytes); }

void AppTest::RemoveDataFile() const {
  // With an error code given, a file that is already gone raises nothing.
  std::error_code ignored;
  std::filesystem::remove(DataFile(), ignored);
}

void AppTest::Dispatch(const std::function<void()>& handler) { Application->Dispatch(handler); }

void AppTest::OpenLoaded(TfrmStage& stage, const TStageRequest& request) {
  Dispatch([&] { stage.Open(request); });
  EXPECT_TRUE(ProcessUntil([&] { return !stage.Loading(); }, 20000)) << "the load ends";
}

void AppTest::ShowCredits(const std::function<void()>& whileOpen, TControl* closer) {
  // Queued before the click, because the click returns only once the modal window has closed; the
  // timer fires inside that window's own event loop.
  QTimer::singleShot(0, [whileOpen, closer] {
    whileOpen();
    if (closer)
      closer->Click();
    else
      AboutWindow->Close();
  });
  Dispatch([] { frmMain->btAbout->Click(); });
}

std::vector<int> AppTest::LitCells() {
  std::vector<int> lit;
  for (int cell = 0; cell < kProgressCells; ++cell) {
    TControl* item = frmMain->Controls(ProgBarBase + cell);
    if (item->Top() == 451) lit.push_back(cell);
  }
  return lit;
}

void AppTest::Start(std::vector<std::string> paths, std::optional<bool> fit, TSpinOptions spin) {
  StartApplication();
  frmMain->SetStartRequest({fit, std::move(paths), spin});
  frmMain->Show();  // its activation loads
  Application->ProcessMessages();
  // Stands in for an activation the platform did not deliver; a recorded dialog means one has
  // already been tried.
  if (FirstActivation && Shown().empty()) Dispatch([] { frmMain->FormActivate(frmMain); });
}

void AppTest::PressKey(int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(frmMain->Widget(), &event);
}

void AppTest::TurnWheel(int angle, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(frmMain->Widget(), &event);
}

std::filesystem::path AppTest::WriteRowFolders(const std::filesystem::path& dir) {
  const std::filesystem::path rows = dir / "rows";
  for (int r = 1; r <= kFixtureRows; ++r) {
    const std::filesystem::path row = rows / ("row" + std::to_string(r));
    std::filesystem::create_directories(row);
    // Qualities run from 61 (row 1, frame 1) to 84 (row 3, frame 4), and no two frames share one.
    for (int f = 1; f <= kFixtureFramesPerRow; ++f)
      WriteFileBytes(row / ("f" + std::to_string(f) + ".jpg"),
                     CjpegFrame(16, 16, "-quality " + std::to_string(50 + r * 10 + f)));
  }
  return rows;
}

void AppTest::TurnOneFrame() { FClock.Advance(frmMain->Turning().FrameInterval()); }
