// The main window: the skinned, shaped turntable window with its viewer, its
// five glyph buttons and the progress strip that lights while the frames load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/progress_strip.h"
#include "img360/spin_turning.h"
#include "platform/ui/forms.h"

class TCoolForm;
class TCoolButton;
class TImage;
class TImage360;
class TfrmAbout;
class TfrmStage;
class TReadoutLine;
class TTurningTimer;
enum class TCommand;

// What the command line asked for; the first activation opens it.
struct TStartRequest {
  // Given: fitted or natural size for everything opened. None: spins opened
  // fit, and the bundled file shows as it is.
  std::optional<bool> Fit;
  std::vector<std::string> Paths;  // none: the bundled file
  TSpinOptions Spin;               // for every spin opened, not the bundled file
};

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
  // 0 of its start row in manual mode (turning by itself with --play) with the
  // window titled after the paths. A failure hides
  // the strip again, keeps the spin shown and passes on. Fitted, frames larger
  // than the viewer are kept scaled down to fit it.
  void OpenSpin(const std::vector<std::string>& paths, bool fitted);
  // Reloads the open spin in the other mode than the one it shows, on the
  // same frame and row, turning the same way in the same mode; with none
  // open, the next load takes the other mode.
  void ToggleFit();
  // The open dialog for files, or for a folder, in the folder that holds the
  // spin shown (or the one last tried); then OpenSpin with what was chosen.
  void PromptOpen();
  void PromptOpenFolder();
  std::string BrowseFolder() const;
  void FormKeyDown(TObject* sender, TKey& key, TShiftState shift);
  void FormMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);
  void FormDropFiles(TObject* sender, const std::vector<std::string>& files);

  // The stage F11 opened; nullptr before the first F11.
  TfrmStage* Stage() const { return FStage; }
  // Where an opened spin stands, on the skin; nullptr before one is opened.
  TReadoutLine* Readout() const { return FReadout; }
  // Automatic turning that input stopped is to come back (--resume).
  bool ResumePending() const;
  // How the spin shown turns (told the time gone by first).
  TSpinTurning& Turning();

  // The mode the next spin opened takes.
  bool Fitted() const { return FFitted; }
  const std::vector<std::string>& OpenPaths() const { return FOpenPaths; }

  // What the first activation opens; set before the window is first shown.
  const TStartRequest& StartRequest() const { return FStartRequest; }
  void SetStartRequest(TStartRequest request) { FStartRequest = std::move(request); }
  // Where the bundled file is looked for from (BundledSamplePath), in place
  // of the program's own folder; set before the window is first shown.
  void SetProgramFolder(std::filesystem::path folder) { FProgramFolder = std::move(folder); }

 private:
  // OpenSpin, for a spin the user opened (`opened`), or for the bundled file
  // that F loads again, which keeps its keys and timer.
  void LoadSpin(const std::vector<std::string>& paths, bool fitted, bool opened);
  // Steps 2 to 4 of AbrirFichero: the strip hidden, frame 0, manual mode.
  void ShowLoadedSpin();
  // After an open failed with nothing shown: the empty viewer says how to open
  // something else.
  void ShowOpenHint();

  // Runs a command of the table (command_table.h): false leaves its key unused.
  bool Run(TCommand command);
  // F11: the stage full screen on the spin shown; false with none.
  bool ShowStage();

  // What the spin's turning changed, shown: the frame, the buttons, the
  // readout; and its timer armed for the next tick.
  void Apply(const TSpinTurning::TChange& change);
  // The mode buttons and the viewer's mode as the turning says (a spin opened).
  void ShowTurning();
  void ShowReadout();
  // The bundled file turns by the viewer's own timer: a turn by hand stops
  // it, as an opened spin's turning stops itself.
  void StopOwnTimerForInput();

  TStartRequest FStartRequest;
  std::filesystem::path FProgramFolder;  // empty: the program's own
  std::optional<TProgressStrip> FStrip;  // made with its cells in FormCreate
  bool FFitted = true;
  bool FLoading = false;
  bool FSpinOpened = false;  // the spin shown is one the user opened, not the bundled file
  bool FLent = false;        // the stage shows (and ticks) the spin shown here
  std::vector<std::string> FOpenPaths;
  std::vector<std::string> FTriedPaths;  // the last open, whether it succeeded or not
  TfrmStage* FStage = nullptr;           // made on the first F11, owned by the window
  TReadoutLine* FReadout = nullptr;      // made when a spin is first opened, owned by the window
  std::unique_ptr<TTurningTimer> FTicks;
};

// The single run-time objects of the main window.
extern TfrmMain* frmMain;
extern TfrmAbout* AboutWindow;
extern TImage360* Image360;
extern bool FirstActivation;
extern std::int32_t ProgBarBase;
