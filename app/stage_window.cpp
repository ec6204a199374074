#include "app/stage_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/app_assets.h"
#include "app/command_table.h"
#include "app/display_colour.h"
#include "app/open_failure.h"
#include "app/readout_text.h"
#include "app/spin_title.h"
#include "app/stage_export.h"
#include "app/stage_fix.h"
#include "app/stage_fix_save.h"
#include "app/stage_load.h"
#include "app/translations.h"
#include "app/turning_timer.h"
#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "img360/open_spin.h"
#include "img360/stage_view.h"
#include "platform/core/dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace {

constexpr double kLargestShare = 0.8;  // of the screen, for a window sized to the frames
constexpr double kResumeSeconds = 3;   // automatic turning back after input, unless asked otherwise

}  // namespace

TfrmStage::TfrmStage(TComponent* owner) : TForm(owner) {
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
  FView->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (FView->HasSpin()) Apply(SpinTurning().Hold());
  };
  FView->OnMouseMove = [this](TObject*, TShiftState shift, int, int) {
    if ((shift & (ssLeft | ssRight | ssMiddle)) && FView->HasSpin()) Apply(SpinTurning().Input());
  };
  FTicks = std::make_unique<TTurningTimer>([this](unsigned elapsed) {
    if (FView->HasSpin()) Apply(SpinTurning().Tick(elapsed));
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
  events.Opened = [spin](const std::shared_ptr<TFrameSource>& source) { spin->Source = source; };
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
  spin->Turning.SetResumeDefault(kResumeSeconds);
  spin->Turning.Ask(request.Spin);
  const TSpinPosition& position = spin->Position;
  store.SetCurrent(position.StartIndex());
  FTicks->Stop();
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
  if (request.Spin.Play) {
    spin->Position.SetPlayMode(*request.Spin.Play);
    Apply(SpinTurning().Start());
  }
}

void TfrmStage::ShowSpin(std::shared_ptr<TOpenSpin> spin, const std::string& caption,
                         std::function<void(int frame)> back) {
  EndPreview();
  StopLoad();
  FBack = std::move(back);
  SetCaption(caption);
  SetFullScreen(true);
  FTicks->Stop();
  spin->Turning.SetResumeDefault(kResumeSeconds);
  FView->SetSpin(std::move(spin));  // on the frame the other window shows
  // Turning on as it did there, ticked from here.
  if (FView->HasSpin()) Apply({});
}

TSpinTurning& TfrmStage::SpinTurning() {
  FTicks->CatchUp();
  FView->Position();  // agreeing with the frame shown
  return FView->Spin()->Turning;
}

void TfrmStage::Apply(const TSpinTurning::TChange& change) {
  if (change.Frame) FView->ShowPosition();
  if (change.Readout) PutOverlay();
  if (FView->HasSpin()) FTicks->Follow(FView->Spin()->Turning);
}

TPoint TfrmStage::Pointer() const {
  if (const std::optional<TPoint> at = FView->Pointer()) return *at;
  return {FView->Width() / 2, FView->Height() / 2};
}

void TfrmStage::ShowOverlay() {
  if (FView->HasSpin()) Apply(SpinTurning().Changed());
}

void TfrmStage::PutOverlay() {
  const TSpinTurning& turning = FView->Spin()->Turning;
  std::string text;
  if (turning.ReadoutShown()) {
    text = PlaceReadout(FView->Position()) + "   " + std::to_string(int(std::lround(FView->Zoom() * 100))) + " %";
    if (turning.SpeedShown()) text += "   " + SpeedReadout(turning.SecondsPerTurn());
  } else {
    // The export's progress stays while it runs; its last word goes.
    if (!FExport) FExportText.clear();
    if (!FSave) FSaveText.clear();
  }
  if (const std::string lasting = LastingText(); !lasting.empty()) text += (text.empty() ? "" : "   ") + lasting;
  FView->SetOverlay(std::move(text));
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
  settings.SecondsPerTurn = FView->Spin()->Turning.SecondsPerTurn();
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
  FSave = std::make_unique<TStageFixSave>(
      FView->Spin()->Paths, FFixRows, target,
      [this](const std::string& text) {
        FSave.reset();
        FSaveText = text;
        ShowOverlay();
      },
      OnFrameSaved);
}

void TfrmStage::WaitForSave() {
  if (FSave) FSave->Wait();
}

void TfrmStage::WaitForAnalysis() {
  if (FFix) FFix->Wait();
}

bool TfrmStage::Turning() const { return FView->HasSpin() && FView->Spin()->Turning.ByItself(); }

bool TfrmStage::ResumePending() const { return FView->HasSpin() && FView->Spin()->Turning.ResumePending(); }

void TfrmStage::FormKeyDown(TObject*, TKey& key, TShiftState shift) {
  if (FView->HasSpin()) Apply(SpinTurning().Input());
  const std::optional<TCommand> command = FindCommand(key, shift, kStage);
  if (command && Run(*command)) key = 0;
}

bool TfrmStage::Run(TCommand command) {
  switch (command) {
    case TCommand::FullScreen:
      SetFullScreen(!FullScreen());
      return true;
    case TCommand::ZoomIn:
    case TCommand::ZoomOut:
      FView->StepZoom(command == TCommand::ZoomIn ? 1 : -1, Pointer());
      return true;
    case TCommand::Zoom100:
      FView->ZoomAbout(1, Pointer());
      return true;
    case TCommand::ZoomFit:
      FView->Fit();
      return true;
    case TCommand::Export:
      StartExport();
      return true;
    case TCommand::Preview:
      if (FFix || FPreviewing)
        EndPreview();
      else
        StartPreview();
      return true;
    case TCommand::Compare:
      if (!FPreviewing) return false;
      ShowCorrected(!FView->Corrected());
      return true;
    case TCommand::SaveFixed:
      if (!FPreviewing) return false;
      SaveFixed();
      return true;
    case TCommand::Back:
      Escape();
      return true;
    default:
      break;
  }
  if (!FView->HasSpin()) return true;
  const std::optional<TSpinTurning::TChange> change = RunOnSpin(command, SpinTurning());
  if (change) Apply(*change);
  return true;
}

void TfrmStage::Escape() {
  if (FSave) {
    FSave->Cancel();  // its word comes when it has stopped
  } else if (FExport) {
    FExport->Cancel();  // what stays on screen is left as it is
  } else if (FFix || FPreviewing) {
    EndPreview();
  } else if (FBack) {
    // Back to the window whose spin this is, on the frame shown now, turning
    // on there as here.
    if (FView->HasSpin()) SpinTurning();  // the time gone by told, before the other window ticks it
    FTicks->Stop();
    const int frame = FView->FrameIndex();
    SetFullScreen(false);
    Hide();
    FView->SetSpin(nullptr);
    auto back = std::move(FBack);
    FBack = nullptr;
    back(frame);
  } else if (FullScreen()) {
    SetFullScreen(false);
  }
}

void TfrmStage::FormMouseWheel(TObject*, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled) {
  handled = true;
  if (!FView->HasSpin()) return;
  TSpinTurning& turning = SpinTurning();
  if (shift & ssCtrl) {
    Apply(turning.Input());
    if (const int notches = turning.WheelNotches(wheelDelta); notches != 0) FView->StepZoom(notches, mousePos);
    return;
  }
  Apply(turning.Wheel(wheelDelta, (shift & ssShift) != 0));
}
