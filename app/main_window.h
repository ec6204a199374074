// The main window: the skinned, shaped turntable window with its viewer, its
// five glyph buttons and the progress strip that lights while the frames load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms.h"

class TCoolForm;
class TCoolButton;
class TImage;
class TImage360;
class TfrmAbout;

class TfrmMain : public TForm {
 public:
  explicit TfrmMain(TComponent* owner);
  ~TfrmMain() override;

  TCoolForm* CoolForm1 = nullptr;
  TCoolButton* btAbout = nullptr;
  TCoolButton* btMin = nullptr;
  TCoolButton* btExit = nullptr;
  TCoolButton* btManual = nullptr;
  TCoolButton* btAuto = nullptr;
  TImage* imgProgBarItem = nullptr;

  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormActivate(TObject* sender);
  void AbrirFichero(const std::string& fileName);
  void btAboutClick(TObject* sender);
  void btMinClick(TObject* sender);
  void btExitClick(TObject* sender);
  void btManualClick(TObject* sender);
  void btAutoClick(TObject* sender);
  void I360ImageLoaded(TObject* sender);
  void I360BeforeShowImage(TObject* sender);

  // Beyond the bundled file: spins the user opens, and keys, wheel and drops.
  // Loads the paths (see OpenFrameSource) into a fresh store, lighting the strip;
  // only a load that succeeds replaces the spin shown, and then ends on frame
  // 0 in manual mode with the window titled after the paths. A failure hides
  // the strip again, keeps the spin shown and passes on. Fitted, frames larger
  // than the viewer are kept scaled down to fit it.
  void OpenSpin(const std::vector<std::string>& paths, bool fitted);
  // Reloads the open spin in the other mode; with none open, the next load
  // takes it.
  void ToggleFit();
  // The open dialog, then OpenSpin with what was chosen.
  void PromptOpen();
  void FormKeyDown(TObject* sender, TKey& key, TShiftState shift);
  void FormMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);
  void FormDropFiles(TObject* sender, const std::vector<std::string>& files);

  bool Fitted() const { return FFitted; }
  const std::vector<std::string>& OpenPaths() const { return FOpenPaths; }

 private:
  // Steps 2 to 4 of AbrirFichero: the strip hidden, frame 0, manual mode.
  void ShowLoadedSpin();
  // Lights the cells up to frame `frame` of `count`.
  void LightCells(int frame, int count);
  // Every cell back below the window, for a new load, or hidden after one.
  void ResetStrip(bool visible);

  bool FFitted = false;
  bool FLoading = false;
  int FWheelAngle = 0;  // eighths of a degree turned and not yet a whole notch
  std::vector<std::string> FOpenPaths;
};

// What the command line asked for; the first activation opens it.
struct TStartRequest {
  bool Fit = false;
  std::vector<std::string> Paths;  // none: the bundled file
};
extern TStartRequest StartRequest;

// The strip has a cell for each of 36 frames, cell 0 being a spare that never lights.
inline constexpr int kProgressCells = 37;

// The single run-time objects of the main window.
extern TfrmMain* frmMain;
extern TfrmAbout* AboutWindow;
extern TImage360* Image360;
extern bool FirstActivation;
extern std::int32_t ProgBarBase;

// The last progress cell lit once frame k of `count` frames has loaded: cell
// k + 1 while the strip has a cell per frame, else the strip's share of the
// load, so that the last frame lights cell 36.
int LastLitCell(int frameIndex, int frameCount);
