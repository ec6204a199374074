// The main window: the skinned, shaped turntable window with its viewer, its
// five glyph buttons and the progress strip that lights while the frames load.
#pragma once

#include <cstdint>
#include <string>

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
};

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
