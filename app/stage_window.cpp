#include "app/stage_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/app_assets.h"
#include "app/display_colour.h"
#include "app/open_failure.h"
#include "app/readout_text.h"
#include "app/spin_title.h"
#include "app/stage_export.h"
#include "app/stage_fix.h"
#include "app/stage_fix_save.h"
#include "app/stage_load.h"
#include "app/translations.h"
#include "app/turn_speed.h"
#include "app/turning_resume.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "img360/open_spin.h"
#include "img360/stage_view.h"
#include "platform/core/dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"

namespace {

constexpr unsigned kOverlayMs = 2000;  // how long the overlay stays after a change
constexpr double kLargestShare = 0.8;  // of the screen, for a window sized to the frames
constexpr double kResumeSeconds = 3;   // automatic turning back after input, unless asked otherwise

}  // namespace

TfrmStage::TfrmStage(TComponent* owner) : TForm(owner), FSecondsPerTurn(kSecondsPerTurn) {
  SetName("frmStage");
  SetSizeable(true);
  SetColor(kViewerBackdrop);
  SetWindowIcon(*this);
  SetCaption("Kelvaro 360\u00ba");
  SetBounds(Screen->Left() + Screen->Width() / 10, Screen->Top() + Screen->Height() / 10, Screen->Width() * 4 / 5,
            Screen->Height() * 4 / 5);

  FView = new TStageView(this);
  FView->SetName("StageView");
  FView->SetBackdrop(kViewerBackdrop);
  FView->SetAlign(TAlign::alClient);
  FView->SetParent(this);
  FView->OnChange = [this](TObject*) { ShowOverlay(); };
  FView->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { PauseForInput(); };
  FView->OnMouseMove = [this](TObject*, TShiftState shift, int, int) {
    if (shift & (ssLeft | ssRight | ssMiddle)) FResume->Input();
  };

  FTurnTimer = std::make_unique<TTimer>(nullptr);
  FTurnTimer->SetEnabled(false);
  FTurnTimer->SetOnTimer([this](TObject*) { TurnTick(); });
  FResume = std::make_unique<TTurningResume>([this] {
    if (FView->HasSpin() && !FTurnTimer->Enabled()) StartTurning();
  });
  FResume->SetSeconds(kResumeSeconds);
  FOverlayTimer = std::make_unique<TTimer>(nullptr);
  FOverlayTimer->SetEnabled(false);
  FOverlayTimer->SetInterval(kOverlayMs);
  FOverlayTimer->SetOnTimer([this](TObject*) {
    FOverlayTimer->SetEnabled(false);
    FSpeedShown = false;
    // The export's progress stays while it runs; its last word goes.
    if (!FExport) FExportText.clear();
    if (!FSave) FSaveText.clear();
    FView->SetOverlay(LastingText());
  });
  AskExport = [this](const TExportChoice& proposed, int rows) { return AskExportChoice(Widget(), proposed, rows); };

  OnKeyDown = [this](TObject* sender, TKey& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnMouseWheel = [this](TObject* sender, TShiftState shift, int delta, TPoint at, bool& handled) {
    FormMouseWheel(sender, shift, delta, at, handled);
  };
  // A touchpad pinch zooms about the fingers, as Ctrl+wheel about the pointer.
  OnZoomGesture = [this](TObject*, double factor, TPoint at) { FView->ZoomAbout(FView->Zoom() * factor, at); };
}

TfrmStage::~TfrmStage() {
  FLoad.reset();    // its thread ends before the window
  FExport.reset();  // stopped: nothing of it stays
  FFix.reset();
  FSave.reset();  // a file is written whole or not at all
  // The view holds the spin, whose codecs may be this window's: it goes first.
  delete FView;
  FView = nullptr;
}

void TfrmStage::Open(const TStageRequest& request) {
  EndPreview();
  StopLoad();
  FName = SpinTitle(request.Paths);
  SetCaption(FName);
  // The frames held at the size the whole screen shows them, so that full
  // screen needs nothing more; sharper than that comes from the source. Frame
  // 0 first, then the frames that halve the gaps: the spin shows at once and
  // turns all round long before the load ends.
  const auto spin = std::make_shared<TOpenSpin>(std::make_unique<TBitmap360>(this));
  spin->Paths = request.Paths;
  TBitmap360& store = *spin->Store;
  store.SetColourTarget(DisplayColour());
  store.SetFitBox(std::max(1, Screen->Width()), std::max(1, Screen->Height()));
  store.SetLoadOrder(TBitmap360::TLoadOrder::Spread);
  if (request.FullScreen) {
    SetFullScreen(true);
  } else {
    Show();
  }
  FView->SetLoadProgress(0, 1);
  FStored = 0;
  TStageLoad::TEvents events;
  events.Opened = [this, spin, request](const std::shared_ptr<TFrameSource>& source) {
    spin->Source = source;
    if (request.Spin.SecondsPerTurn) FSecondsPerTurn = *request.Spin.SecondsPerTurn;
    if (request.Spin.ResumeSeconds) FResume->SetSeconds(*request.Spin.ResumeSeconds);
  };
  events.Stored = [this, spin, request](int index, int count, std::shared_ptr<TMemoryStream> frame) {
    LoadStored(spin, request, index, count, std::move(frame));
  };
  events.Warning = [](const std::string& text) { ShowWarning(text); };
  events.Ended = [this](std::exception_ptr failure) { LoadEnded(failure); };
  events.OnLoadThread = OnLoadStored;
  FLoad = std::make_unique<TStageLoad>(
      request.Paths, TStageLoad::TSettings{{store.FitWidth(), store.FitHeight()}, store.ColourTarget()},
      std::move(events));
}

void TfrmStage::LoadStored(const std::shared_ptr<TOpenSpin>& spin, const TStageRequest& request, int index, int count,
                           std::shared_ptr<TMemoryStream> frame) {
  if (!Visible()) {
    StopLoad();  // closed while it loads
    FView->SetSpin(nullptr);
    return;
  }
  spin->Store->PutFrame(index, count, std::move(frame));
  if (++FStored == 1) ShowLoadingSpin(spin, request, index);
  FView->SetLoadProgress(FStored, count);
}

void TfrmStage::LoadEnded(std::exception_ptr failure) {
  FLoad.reset();
  FView->SetLoadProgress(0, 0);
  if (failure) {
    // What fails leaves the view without the store it would have shown.
    FView->SetSpin(nullptr);
    std::rethrow_exception(failure);  // said in the error box
  }
  FView->Invalidate();
}

void TfrmStage::StopLoad() {
  if (!FLoad) return;
  FLoad.reset();
  FView->SetLoadProgress(0, 0);
}

void TfrmStage::ShowLoadingSpin(const std::shared_ptr<TOpenSpin>& spin, const TStageRequest& request, int first) {
  TBitmap360& store = *spin->Store;
  // A container's rows, start row and direction are read after its last
  // record, which the load has found by the time a frame is stored.
  spin->Position = TSpinPosition(store.Count(), spin->Source->Layout());
  if (request.Spin.Reverse) spin->Position.SetReversed(!spin->Position.Reversed());
  const TSpinPosition& position = spin->Position;
  store.SetCurrent(position.StartIndex());
  FView->SetSpin(spin);
  if (!request.FullScreen) {
    // Sized to the frames, at most 80 % of the screen, centred.
    TPicture stored;
    store.CopyFrameTo(first, stored);
    const TFrameSize size = FittedSize(stored.Width(), stored.Height(), int(Screen->Width() * kLargestShare),
                                       int(Screen->Height() * kLargestShare));
    SetBounds(Screen->Left() + (Screen->Width() - size.Width) / 2, Screen->Top() + (Screen->Height() - size.Height) / 2,
              std::max(size.Width, 200), std::max(size.Height, 150));
  }
  // Frame N of the row the spin opens on.
  if (position.FramesPerRow() > 0) FView->ShowFrame(position.StartIndex() + request.Frame % position.FramesPerRow());
  if (request.Zoom) FView->ZoomAbout(*request.Zoom, {FView->Width() / 2, FView->Height() / 2});
  SetTurnSpeedForSpin();
  if (request.Spin.Play) {
    spin->Position.SetPlayMode(*request.Spin.Play);
    StartTurning();
  }
}

void TfrmStage::ShowSpin(std::shared_ptr<TOpenSpin> spin, const std::string& caption, TTurning turning,
                         std::function<void(int frame, bool turning)> back) {
  EndPreview();
  StopLoad();
  FBack = std::move(back);
  SetCaption(caption);
  SetFullScreen(true);
  FView->SetSpin(std::move(spin));  // on the frame the other window shows
  FTurnTimer->SetEnabled(false);
  FResume->Cancel();
  FResume->SetSeconds(turning.ResumeSeconds.value_or(kResumeSeconds));
  if (turning.SecondsPerTurn > 0) FSecondsPerTurn = turning.SecondsPerTurn;
  SetTurnSpeedForSpin();
  if (turning.ByItself) StartTurning();
}

TPoint TfrmStage::Pointer() const {
  if (const std::optional<TPoint> at = FView->Pointer()) return *at;
  return {FView->Width() / 2, FView->Height() / 2};
}

void TfrmStage::ShowOverlay() {
  if (!FView->HasSpin()) return;
  std::string text =
      PlaceReadout(FView->Position()) + "   " + std::to_string(int(std::lround(FView->Zoom() * 100))) + " %";
  if (FSpeedShown) text += "   " + SpeedReadout(FSecondsPerTurn);
  if (const std::string lasting = LastingText(); !lasting.empty()) text += "   " + lasting;
  FView->SetOverlay(std::move(text));
  FOverlayTimer->SetEnabled(false);
  FOverlayTimer->SetEnabled(true);
}

void TfrmStage::StartExport() {
  if (FExport || !FView->HasSpin() || FView->Spin()->Paths.empty()) return;
  const TSpinPosition& position = FView->Position();
  const std::optional<TExportChoice> choice =
      AskExport(ProposedExport(FView->Spin()->Paths.front(), position.Row()), position.Rows());
  if (!choice) return;
  TExportSettings settings;
  settings.Box = choice->Box;
  settings.Row = choice->Row;
  settings.SecondsPerTurn = FSecondsPerTurn;
  FExport = std::make_unique<TStageExport>(
      FView->Spin()->Paths, choice->File, settings,
      [this](const std::string& text) {
        FExportText = text;
        ShowOverlay();
      },
      [this](const std::string& text) { ExportEnded(text); }, OnExportEncoded);
}

void TfrmStage::ExportEnded(const std::string& text) {
  FExport.reset();
  FExportText = text;
  ShowOverlay();
}

void TfrmStage::WaitForExport() {
  if (FExport) FExport->Wait();
}

std::string TfrmStage::LastingText() const {
  std::string text;
  for (const std::string* part : {&FExportText, &FFixText, &FSaveText})
    if (!part->empty()) text += (text.empty() ? "" : "   ") + *part;
  return text;
}

void TfrmStage::StartPreview() {
  if (FFix || FPreviewing || !FView->HasSpin() || FView->Spin()->Paths.empty()) return;
  FFixText = Tr("Analysing");
  ShowOverlay();
  FFix = std::make_unique<TStageFix>(
      FView->Spin()->Paths,
      [this](const std::string& text) {
        FFixText = text;
        ShowOverlay();
      },
      [this](const TStageFixFound& found) { PreviewFound(found); }, OnFrameAnalysed);
}

void TfrmStage::PreviewFound(const TStageFixFound& found) {
  FFix.reset();
  if (found.Corrections.size() != std::size_t(FView->FrameCount())) {
    // Read again, the spin is not the one shown (changed on disk meanwhile).
    FFixText = found.Corrections.empty() ? Tr("Cannot preview the corrections: %1", found.Problem)
                                         : Tr("Cannot preview the corrections: the files have changed");
    ShowOverlay();
    return;
  }
  FCorrections = found.Corrections;
  FFixRows = found.Rows;
  FPreviewing = true;
  FFixProblem = found.Problem;
  ShowCorrected(true);
}

void TfrmStage::ShowCorrected(bool corrected) {
  FView->SetCorrections(corrected ? FCorrections : std::vector<TFrameCorrection>{});
  FFixText = corrected ? Tr("Corrected (C: original)") : Tr("Original (C: corrected)");
  if (corrected && !FFixProblem.empty()) FFixText += " - " + FFixProblem;
  ShowOverlay();
}

void TfrmStage::EndPreview() {
  FFix.reset();
  if (!FPreviewing && FFixText.empty()) return;
  FPreviewing = false;
  FCorrections.clear();
  FFixRows = nullptr;
  FFixProblem.clear();
  FFixText.clear();
  FView->SetCorrections({});
  ShowOverlay();
}

void TfrmStage::SaveFixed() {
  if (FSave || !FPreviewing || !FFixRows) return;
  const std::string target = FixedSpinPath(FView->Spin()->Paths.front());
  FSaveText = Tr("Saving %1", std::filesystem::path(target).filename().string());
  ShowOverlay();
  FSave = std::make_unique<TStageFixSave>(FView->Spin()->Paths, FFixRows, target, [this](const std::string& text) {
    FSave.reset();
    FSaveText = text;
    ShowOverlay();
  });
}

void TfrmStage::WaitForSave() {
  if (FSave) FSave->Wait();
}

void TfrmStage::WaitForAnalysis() {
  if (FFix) FFix->Wait();
}

void TfrmStage::SetTurnSpeedForSpin() {
  // One turn in FSecondsPerTurn, whatever the frame count.
  const int frames = FView->HasSpin() ? FView->Position().FramesPerRow() : 0;
  FTurnTimer->SetInterval(TurnInterval(FSecondsPerTurn, frames));
}

void TfrmStage::ToggleAuto() {
  FResume->Cancel();
  if (FTurnTimer->Enabled())
    FTurnTimer->SetEnabled(false);
  else
    StartTurning();
}

bool TfrmStage::Turning() const { return FTurnTimer->Enabled(); }

bool TfrmStage::ResumePending() const { return FResume->Pending(); }

void TfrmStage::StartTurning() {
  if (!FView->HasSpin()) return;
  FView->Position().StartPlayback();
  FTurnTimer->SetEnabled(true);
}

void TfrmStage::TurnTick() {
  if (FView->Step()) return;
  FTurnTimer->SetEnabled(false);
  FResume->Cancel();
}

void TfrmStage::PauseForInput() {
  if (FTurnTimer->Enabled()) {
    FTurnTimer->SetEnabled(false);
    FResume->Stopped();
  }
  FResume->Input();
}

void TfrmStage::FormKeyDown(TObject*, TKey& key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  FResume->Input();
  switch (key) {
    case vkLeft:
    case vkRight:
      PauseForInput();
      FView->Turn(key == vkRight ? 1 : -1);
      break;
    case vkHome:
    case vkEnd:
      if (!FView->HasSpin()) break;
      if (key == vkHome)
        FView->Position().ToRowStart();
      else
        FView->Position().ToRowEnd();
      FView->ShowPosition();
      break;
    case vkPrior:
    case vkNext:
      if (!FView->HasSpin()) break;
      PauseForInput();
      FView->Position().TurnQuarters(key == vkNext ? 1 : -1);
      FView->ShowPosition();
      break;
    case vkUp:
    case vkDown:
      // Up: the row shot from higher, as rows go upward from row 0.
      if (FView->HasSpin() && FView->Position().MoveRow(key == vkUp ? 1 : -1)) FView->ShowPosition();
      break;
    case 'R':
      if (FView->HasSpin()) FView->Position().SetReversed(!FView->Position().Reversed());
      break;
    case vkSpace:
      ToggleAuto();
      break;
    case vkAdd:
    case vkOemPlus:
    case vkSubtract: {
      const bool up = key != vkSubtract;
      if (ctrl) {
        FView->StepZoom(up ? 1 : -1, Pointer());
      } else {
        FSecondsPerTurn = up ? FasterTurn(FSecondsPerTurn) : SlowerTurn(FSecondsPerTurn);
        SetTurnSpeedForSpin();
        FSpeedShown = true;
        ShowOverlay();
      }
      break;
    }
    case '1':
      FView->ZoomAbout(1, Pointer());
      break;
    case '0':
      FView->Fit();
      break;
    case vkF11:
      SetFullScreen(!FullScreen());
      break;
    case 'E':
      if (!ctrl) return;
      if (!(shift & ssShift))
        StartExport();
      else if (FFix || FPreviewing)
        EndPreview();
      else
        StartPreview();
      break;
    case 'S':
      if (!ctrl || !FPreviewing) return;
      SaveFixed();
      break;
    case 'C':
      if (ctrl || !FPreviewing) return;
      ShowCorrected(!FView->Corrected());
      break;
    case vkEscape:
      if (FExport) {
        FExport->Cancel();  // what stays on screen is left as it is
      } else if (FFix || FPreviewing) {
        EndPreview();
      } else if (FBack) {
        // Back to the window whose spin this is, on the frame shown now,
        // turning by itself if it was here.
        const bool turning = FTurnTimer->Enabled();
        FTurnTimer->SetEnabled(false);
        FResume->Cancel();
        const int frame = FView->FrameIndex();
        SetFullScreen(false);
        Hide();
        FView->SetSpin(nullptr);
        auto back = std::move(FBack);
        FBack = nullptr;
        back(frame, turning);
      } else if (FullScreen()) {
        SetFullScreen(false);
      }
      break;
    default:
      return;
  }
  key = 0;
}

void TfrmStage::FormMouseWheel(TObject*, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled) {
  handled = true;
  FResume->Input();
  const int notches = FWheel.Add(wheelDelta);
  if (notches == 0) return;
  if (shift & ssCtrl) {
    FView->StepZoom(notches, mousePos);
    return;
  }
  if ((shift & ssShift) && FView->HasSpin() && FView->Position().Rows() > 1) {
    // Away from the user: the row shot from higher, as the Up key.
    if (FView->Position().MoveRow(notches)) FView->ShowPosition();
    return;
  }
  PauseForInput();
  FView->Turn(notches);
}
