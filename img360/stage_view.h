// The stage's picture: the current frame of a spin as large as the control
// allows, centred on the backdrop, zoomed and panned (TZoomView). The store
// holds the frames at the size the stage fits them; zoomed past that size,
// the region in view is decoded sharp from the frames' source on the region
// loader's thread and drawn over the scaled frame when it is ready, so the
// event thread never waits for a decode.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "img360/bitmap360.h"
#include "img360/drag_axis.h"
#include "img360/open_spin.h"
#include "img360/region_loader.h"
#include "img360/spin_position.h"
#include "img360/zoom_view.h"
#include "platform/ui/controls.h"

class TFrameSource;

// How the stage draws one frame corrected: moved `Shift` pixels of its
// natural size to the right, each channel (blue, green, red) multiplied by
// its gain.
struct TFrameCorrection {
  double Shift = 0;
  std::array<double, 3> Gain{1, 1, 1};
};

class TStageView : public TControl {
 public:
  explicit TStageView(TComponent* owner);
  ~TStageView() override;

  // The spin to show, shared with whoever else shows it: its store (frames
  // held fitted to the stage), where it stands (rows, direction, playing
  // mode) and the source its frames were read from, for sharp regions; none:
  // nothing. Shows the position's frame, fitted.
  void SetSpin(std::shared_ptr<TOpenSpin> spin);
  const std::shared_ptr<TOpenSpin>& Spin() const { return FSpin; }
  bool HasSpin() const { return FSpin && FSpin->Store->Count() > 0; }
  const TBitmap360* Store() const { return FSpin ? FSpin->Store.get() : nullptr; }
  int FrameIndex() const;
  int FrameCount() const { return FSpin ? FSpin->Store->Count() : 0; }
  // Where the spin stands, agreeing with the store's current frame; only
  // while HasSpin.
  TSpinPosition& Position();
  // Shows the stored frame (round the circle); the zoom keeps its place.
  void ShowFrame(int index);
  // Shows the position's frame, after it was changed through Position().
  void ShowPosition();
  // By `frames` within the row; reversed, the other way.
  void Turn(int frames);

  // Zoom, in screen pixels per pixel of the frame's natural size.
  double Zoom() const { return FZoom.Zoom(); }
  void ZoomAbout(double zoom, TPoint at);
  void StepZoom(int steps, TPoint at);
  void Fit();
  TZoomView& Geometry() { return FZoom; }

  // The thin line along the bottom edge while a spin loads: loaded of count.
  void SetLoadProgress(int loaded, int count);
  TColor Backdrop() const { return FBackdrop; }
  void SetBackdrop(TColor color) { FBackdrop = color; }

  // Drags: a left drag pans while zoomed in; otherwise a drag turns one whole
  // turn per width of the view, or, with several rows, one that goes up or
  // down first moves a row per 5 pixels.
  // A new size keeps a fitted view fitted and a zoomed one on its place.
  void SetBounds(int left, int top, int width, int height) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint(QPainter& painter, const TRect& clip) override;
  bool CoversRect(const TRect&) const override { return true; }

  // A line of text drawn small in a corner over the picture; empty: none.
  void SetOverlay(std::string text);
  const std::string& Overlay() const { return FOverlay; }
  // Where the pointer is over the view; none when it is outside.
  std::optional<TPoint> Pointer() const { return FPointer; }
  void MouseLeave() override;

  // Each frame drawn corrected, by its index in the store; empty: as it is.
  // Kept while the spin is.
  void SetCorrections(std::vector<TFrameCorrection> corrections);
  bool Corrected() const { return !FCorrections.empty(); }

  // Fired after the frame shown or the zoom changed (for the overlay).
  TNotifyEvent OnChange;
  // The region wanted now, for inspection; none while the frame as held is
  // sharp enough.
  const std::optional<TRegionKey>& WantedRegion() const { return FWanted; }
  // Whether what is shown is as sharp as it will be: no region is wanted, or
  // the one wanted is decoded.
  bool ShowsSharp() const { return !FWanted || FRegion; }

 private:
  // After the frame, the zoom, the size or a stored frame changed: decides
  // what Paint draws (Settle) and repaints.
  void Changed();
  void FrameSizeChanged();
  // Decides what Paint draws: the held frame shown (the frame wanted, or
  // while a load has not stored it yet the nearest one stored; it shares the
  // store's pixels, so taking it on every turn copies nothing), and the sharp
  // region wanted, asked of the loader when it is not decoded yet.
  void Settle();
  // The loader's word about a region, on the event thread.
  void RegionReady(const TRegionKey& key);
  // The held frame as an image, converted once per frame shown, and only when
  // it is painted: a sharp region that covers the view needs none.
  const QImage& HeldImage();

  // Frame `index`'s correction; none when there is none.
  const TFrameCorrection* CorrectionOf(int index) const;
  // Its shift in pixels of the view, at the zoom shown.
  double ShiftInView(int index) const;

  std::shared_ptr<TOpenSpin> FSpin;
  std::vector<TFrameCorrection> FCorrections;
  std::vector<TFrameSize> FNatural;  // per frame, from its header
  std::unique_ptr<TRegionLoader> FLoader;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);  // for the loader's notices
  TZoomView FZoom{{0, 0}, {0, 0}};
  TColor FBackdrop = 0;
  int FTurnDirection = 1;
  TPicture FHeldPicture;  // the held frame shown, in place
  int FHeldIndex = -1;    // of FHeldPicture
  int FHeldWidth = 0;     // of FHeldPicture; 0 when none is held
  QImage FHeld;           // FHeldPicture converted, for FHeldImageIndex
  int FHeldImageIndex = -1;
  std::optional<TRegionKey> FWanted;            // the sharp region the view needs
  std::shared_ptr<const TBitmap> FRegion;       // FWanted's, once decoded
  std::shared_ptr<const TBitmap> FRegionShown;  // the sharp region drawn last, as FRegionImage
  QImage FRegionImage;
  TPicture FPicture;
  double FProgress = -1;  // 0 .. 1 while loading
  std::string FOverlay;
  std::optional<TPoint> FPointer;
  bool FDragging = false;
  bool FPanning = false;
  int FDragX = 0, FDragY = 0;
  double FDragTurn = 0;  // frames of a drag not yet turned
  int FDragRise = 0;     // pixels of a drag up or down not yet a row
  TDragAxis FDragAxis;
};
