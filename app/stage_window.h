// The stage: a plain, resizable window with the desktop's own frame that
// shows a spin as large as it can, centred on the dark backdrop, full screen
// on F11, zoomed to the camera's finest detail. Turning works as in the
// skinned window; a drag turns one whole turn across the window.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/export_dialog.h"
#include "img360/spin_turning.h"
#include "img360/stage_view.h"
#include "platform/ui/forms.h"
#include "publish/export_spin.h"
#include "retouch/spin_findings.h"

enum class TCommand;
class TMemoryStream;
class TStageExport;
class TStageLoad;
class TStageFix;
class TStageFixSave;
struct TStageFixFound;
class TStageView;
struct TOpenSpin;
class TTurningTimer;

// How the stage opens.
struct TStageRequest {
  std::vector<std::string> Paths;
  bool FullScreen = false;
  std::optional<double> Zoom;  // about the centre; none: fitted
  int Frame = 0;               // of the row the spin opens on
  TSpinOptions Spin;
};

class TfrmStage : public TForm {
 public:
  explicit TfrmStage(TComponent* owner);
  ~TfrmStage() override;

  // Sized to the frames (at most 80 % of the screen, centred) or full
  // screen, on the frame and zoom asked for, once the first frame is stored;
  // the rest load meanwhile in spread order with a thin progress line, the
  // spin turning as asked between frames (the nearest frame stored showing
  // for one not yet). A failure says why in the error box and leaves the
  // stage empty; closing it, or opening another spin, stops the load. The
  // load runs on a thread of its own and says each frame stored through
  // queued events: this returns at once, and input, painting and turning
  // run from the ordinary event loop meanwhile.
  void Open(const TStageRequest& request);
  bool Loading() const { return FLoad != nullptr; }
  // Runs on the load's thread after each frame stored: `stored` of `count`.
  std::function<void(int stored, int count)> OnLoadStored;
  // Full screen on the spin another window shows, from its current frame:
  // the same store, nothing copied, turning as that window did (the spin's
  // turning is the same one; its wait the stage's own unless one was asked
  // for). Escape hides the stage and calls back with the frame then shown.
  // Where the spin stands and how it turns is the other window's too: what
  // the stage changes, that window shows on coming back.
  void ShowSpin(std::shared_ptr<TOpenSpin> spin, const std::string& caption, std::function<void(int frame)> back);

  TStageView& View() { return *FView; }
  // Turning by itself; and, stopped by input, to turn again (--resume).
  bool Turning() const;
  bool ResumePending() const;
  void FormKeyDown(TObject* sender, TKey& key, TShiftState shift);

  // Ctrl+E: asks (`proposed` filled in, `rows` of the spin), then writes the
  // spin shown on a thread of its own, its progress in the overlay; Escape
  // cancels it. The answer is the export dialog's unless replaced.
  std::function<std::optional<TExportChoice>(const TExportChoice& proposed, int rows)> AskExport;
  // Runs on the export's thread after each frame encoded.
  TExportProgress OnExportEncoded;
  bool Exporting() const { return FExport != nullptr; }
  // Until the export's thread has ended; its last line shows once the
  // events queued meanwhile have run.
  void WaitForExport();
  // Ctrl+Shift+E: every frame of the spin shown looked at on a thread of its
  // own, its progress in the overlay, then the spin shown corrected (its
  // swing taken out, its exposure evened) as it turns; C shows it as it is
  // and corrected again, Ctrl+Shift+E or Escape ends it. Ctrl+S meanwhile
  // writes it corrected as NAME-fixed.360 beside it, on a thread of its own.
  // Runs on the look's threads after each frame looked at.
  TLookProgress OnFrameAnalysed;
  bool Analysing() const { return FFix != nullptr; }
  bool Previewing() const { return FPreviewing; }
  // Until the look's thread has ended; what it found shows once the events
  // queued meanwhile have run.
  void WaitForAnalysis();
  bool Saving() const { return FSave != nullptr; }
  // Until the save's thread has ended; its word shows once the events queued
  // meanwhile have run. Escape cancels the save (nothing of it stays), and
  // so does closing the stage.
  void WaitForSave();
  // Runs on the save's threads after each frame written.
  TLookProgress OnFrameSaved;
  void FormMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);

 private:
  // The spin on its first frame stored, while the rest loads: sized, on the
  // frame and zoom asked for, turning when asked to.
  void ShowLoadingSpin(const std::shared_ptr<TOpenSpin>& spin, const TStageRequest& request, int first);
  // The load's frame `index` of `count`, stored, put into the spin loading.
  void LoadStored(const std::shared_ptr<TOpenSpin>& spin, const TStageRequest& request, int index, int count,
                  std::shared_ptr<TMemoryStream> frame);
  // The load's end: `failure` null when every frame is stored.
  void LoadEnded(std::exception_ptr failure);
  // Stops the load under way, if any: its thread ends, and what it stored
  // goes with it unless the view shows it.
  void StopLoad();
  // Runs a command of the table (command_table.h): false leaves its key unused.
  bool Run(TCommand command);
  // Escape: cancels the export, or ends the preview, or goes back to the
  // window whose spin this is, or leaves full screen.
  void Escape();
  // How the spin shown turns (told the time gone by first); only while HasSpin.
  TSpinTurning& SpinTurning();
  // What the spin's turning changed, shown, and its timer armed for the next tick.
  void Apply(const TSpinTurning::TChange& change);
  // Something the overlay says changed: it shows for a while again.
  void ShowOverlay();
  // The overlay as the turning's readout says: the place, zoom and speed
  // while shown, and what lasts.
  void PutOverlay();
  void StartExport();
  void ExportEnded(const std::string& text);
  void StartPreview();
  void PreviewFound(const TStageFixFound& found);
  void ShowCorrected(bool corrected);
  void EndPreview();
  void SaveFixed();
  // What stays in the overlay while it lasts: an export's progress, the
  // preview's state.
  std::string LastingText() const;
  void UpdateCaption();
  TPoint Pointer() const;

  TStageView* FView = nullptr;  // holds the spin shown
  std::unique_ptr<TTurningTimer> FTicks;
  std::unique_ptr<TStageLoad> FLoad;                          // while a spin loads
  int FStored = 0;                                            // frames FLoad has stored
  std::unique_ptr<TStageExport> FExport;                      // while one runs
  std::string FExportText;                                    // what the export says, in the overlay
  std::unique_ptr<TStageFix> FFix;                            // while the look runs
  std::unique_ptr<TStageFixSave> FSave;                       // while one writes
  std::vector<TFrameCorrection> FCorrections;                 // the preview's, by frame
  std::shared_ptr<const std::vector<TRowFindings>> FFixRows;  // what they came from
  bool FPreviewing = false;
  std::string FFixText;     // what the preview says, in the overlay
  std::string FFixProblem;  // what the corrections could not do
  std::string FSaveText;    // what the save says, in the overlay
  std::string FName;
  std::function<void(int frame)> FBack;  // set while showing another window's spin
  TPoint FPointer{-1, -1};
};
