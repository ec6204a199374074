// The program's windows made as the main block makes them, on the offscreen
// platform, with dialogs recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <Qt>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "img360/spin_turning.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

class TControl;
class TfrmStage;
struct TStageRequest;

// The rows of AppTest::WriteRowFolders.
inline constexpr int kFixtureRows = 3, kFixtureFramesPerRow = 4;

class AppTest : public ::testing::Test {
 protected:
  // Started with the given offscreen platform string (a screen size file).
  void StartApplication(const std::string& platform = "offscreen");
  void SetUp() override;
  void TearDown() override;

  // The panorama.360 that FormActivate finds beside the program, in a
  // folder of this test's own that stands for the program's.
  std::filesystem::path DataFile() const;
  void WriteDataFile(const std::vector<std::uint8_t>& bytes) const;
  void RemoveDataFile() const;

  // Runs an event as the message loop would: failures go to the application's handler.
  static void Dispatch(const std::function<void()>& handler);
  // Shows the credits window through its button; `whileOpen` runs inside the
  // modal showing, and then the window is closed by `closer`.
  static void ShowCredits(const std::function<void()>& whileOpen, TControl* closer = nullptr);

  // Which progress cells (1 .. 36) are lit, as a list of cell numbers.
  static std::vector<int> LitCells();

  // A spin in rows: dir/rows/row1 .. row3, each of kFixtureFramesPerRow
  // small frames.
  static std::filesystem::path WriteRowFolders(const std::filesystem::path& dir);

  // The program as the command line starts it, with the paths, the fit and
  // the turning asked for (the tests before fitting became the default give
  // --natural).
  void Start(std::vector<std::string> paths, std::optional<bool> fit = false, TSpinOptions spin = {});
  // One frame of an opened spin's turning by itself: the clock moved on by
  // its interval.
  void TurnOneFrame();
  // The stage opened on the request as the message loop opens it, and its
  // queued events handled until its load has ended.
  static void OpenLoaded(TfrmStage& stage, const TStageRequest& request);
  // A key pressed, and the wheel turned (in eighths of a degree), on the main window.
  static void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void TurnWheel(int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  TempDir FProgramRoot;  // the program's folder is bin/ in it
  // The timers' clock: nothing turns, waits or times out unless the test
  // moves it on.
  TManualClock FClock;
  // Recorded from the application's start on (it installs the message boxes).
  std::optional<RecordingDialogs> FDialogs;
  std::vector<TDialogRequest>& Shown() { return FDialogs->Shown; }
  bool FStarted = false;
};
