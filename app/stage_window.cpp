#include "stage_window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app_assets.h"
#include "application.h"
#include "bitmap360.h"
#include "fit_size.h"
#include "frame_source.h"
#include "open_failure.h"
#include "scope_guard.h"
#include "screen.h"
#include "spin_title.h"
#include "stage_view.h"
#include "timer.h"

namespace {

constexpr int kWheelNotch = 120;              // eighths of a degree per notch
constexpr unsigned kOverlayMs = 2000;         // how long the overlay stays after a change
constexpr double kSecondsPerTurn = 4;         // automatic turning, one turn in this time
constexpr double kLargestShare = 0.8;         // of the screen, for a window sized to the frames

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

  FTurnTimer = std::make_unique<TTimer>(nullptr);
  FTurnTimer->SetEnabled(false);
  FTurnTimer->SetOnTimer([this](TObject*) { FView->Turn(1); });
  FOverlayTimer = std::make_unique<TTimer>(nullptr);
  FOverlayTimer->SetEnabled(false);
  FOverlayTimer->SetInterval(kOverlayMs);
  FOverlayTimer->SetOnTimer([this](TObject*) {
    FOverlayTimer->SetEnabled(false);
    FView->SetOverlay("");
  });

  OnKeyDown = [this](TObject* sender, TKey& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnMouseWheel = [this](TObject* sender, TShiftState shift, int delta, TPoint at, bool& handled) {
    FormMouseWheel(sender, shift, delta, at, handled);
  };
  // A touchpad pinch zooms about the fingers, as Ctrl+wheel about the pointer.
  OnZoomGesture = [this](TObject*, double factor, TPoint at) { FView->ZoomAbout(FView->Zoom() * factor, at); };
}

TfrmStage::~TfrmStage() {
  // The view reads the store: it goes first.
  delete FView;
  FView = nullptr;
}

void TfrmStage::Open(const TStageRequest& request) {
  FName = SpinTitle(request.Paths);
  SetCaption(FName);
  // The frames held at the size the whole screen shows them, so that full
  // screen needs nothing more; sharper than that comes from the source.
  auto store = std::make_unique<TBitmap360>(this);
  store->SetFitBox(std::max(1, Screen->Width()), std::max(1, Screen->Height()));
  if (request.FullScreen) {
    SetFullScreen(true);
  } else {
    Show();
  }
  store->OnImageLoaded = [this](TObject* sender) {
    auto& loading = *static_cast<TBitmap360*>(sender);
    FView->SetLoadProgress(loading.Current() + 1, loading.Count());
    FView->Repaint();
  };
  FView->SetLoadProgress(0, 1);
  {
    auto progressEnds = OnScopeExit([this] { FView->SetLoadProgress(0, 0); });
    FSource = OpenSpinInto(*store, request.Paths);
  }
  store->OnImageLoaded = nullptr;
  FStore = std::move(store);
  FView->SetSpin(FStore.get(), FSource);

  if (!request.FullScreen) {
    // Sized to the frames, at most 80 % of the screen, centred.
    TPicture first;
    FStore->CopyCurrentTo(first);
    const TFrameSize size = FittedSize(first.Width(), first.Height(), int(Screen->Width() * kLargestShare),
                                       int(Screen->Height() * kLargestShare));
    SetBounds(Screen->Left() + (Screen->Width() - size.Width) / 2, Screen->Top() + (Screen->Height() - size.Height) / 2,
              std::max(size.Width, 200), std::max(size.Height, 150));
  }
  FView->ShowFrame(request.Frame);
  if (request.Zoom) FView->ZoomAbout(*request.Zoom, {FView->Width() / 2, FView->Height() / 2});
  SetTurnSpeedForSpin();
}

void TfrmStage::ShowSpin(TBitmap360& store, std::shared_ptr<TFrameSource> source, const std::string& caption,
                         std::function<void(int frame)> back) {
  FBack = std::move(back);
  FStore.reset();
  FSource = std::move(source);
  SetCaption(caption);
  const int frame = store.Current();
  SetFullScreen(true);
  FView->SetSpin(&store, FSource);
  FView->ShowFrame(frame);
  FTurnTimer->SetEnabled(false);
  SetTurnSpeedForSpin();
}

TPoint TfrmStage::Pointer() const {
  if (const std::optional<TPoint> at = FView->Pointer()) return *at;
  return {FView->Width() / 2, FView->Height() / 2};
}

void TfrmStage::ShowOverlay() {
  if (!FView->HasSpin()) return;
  FView->SetOverlay(std::to_string(FView->FrameIndex() + 1) + "/" + std::to_string(FView->FrameCount()) + "   " +
                    std::to_string(int(std::lround(FView->Zoom() * 100))) + " %");
  FOverlayTimer->SetEnabled(false);
  FOverlayTimer->SetEnabled(true);
}

void TfrmStage::SetTurnSpeedForSpin() {
  // One turn in kSecondsPerTurn, whatever the frame count.
  FTurnTimer->SetInterval(unsigned(std::max(10.0, kSecondsPerTurn * 1000 / std::max(1, FView->FrameCount()))));
}

void TfrmStage::ToggleAuto() { FTurnTimer->SetEnabled(!FTurnTimer->Enabled()); }

void TfrmStage::FormKeyDown(TObject*, TKey& key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  switch (key) {
    case vkLeft:
    case vkRight:
      FTurnTimer->SetEnabled(false);
      FView->Turn(key == vkRight ? 1 : -1);
      break;
    case vkHome:
      FView->ShowFrame(0);
      break;
    case vkEnd:
      FView->ShowFrame(FView->FrameCount() - 1);
      break;
    case vkSpace:
      ToggleAuto();
      break;
    case vkAdd:
    case vkOemPlus:
      if (ctrl)
        FView->StepZoom(1, Pointer());
      else
        FTurnTimer->SetInterval(std::max(10u, FTurnTimer->Interval() * 4 / 5));
      break;
    case vkSubtract:
      if (ctrl)
        FView->StepZoom(-1, Pointer());
      else
        FTurnTimer->SetInterval(FTurnTimer->Interval() * 5 / 4);
      break;
    case '1':
      FView->ZoomAbout(1, Pointer());
      break;
    case '0':
      FView->Fit();
      break;
    case vkF11:
      SetFullScreen(!FullScreen());
      break;
    case vkEscape:
      if (FBack) {
        // Back to the window whose spin this is, on the frame shown now.
        FTurnTimer->SetEnabled(false);
        const int frame = FView->FrameIndex();
        SetFullScreen(false);
        Hide();
        FView->SetSpin(nullptr, nullptr);
        auto back = std::move(FBack);
        FBack = nullptr;
        back(frame);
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
  FWheelAngle += wheelDelta;
  const int notches = FWheelAngle / kWheelNotch;
  FWheelAngle -= notches * kWheelNotch;
  if (notches == 0) return;
  if (shift & ssCtrl) {
    FView->StepZoom(notches, mousePos);
    return;
  }
  FTurnTimer->SetEnabled(false);
  FView->Turn(notches);
}
