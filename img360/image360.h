// The turntable viewer: an image control that shows the current frame of its
// frame store and turns the sequence by dragging or by a timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "img360/bitmap360.h"
#include "img360/drag_axis.h"
#include "img360/open_spin.h"
#include "img360/spin_position.h"
#include "platform/ui/image.h"
#include "platform/ui/timer.h"

enum TViewMode : std::uint8_t { vmAuto = 0, vmManual = 1, vmIdle = 2 };

// The hand pointers the viewer registers in the cursor table.
constexpr TCursor crOpenHand = 1;
constexpr TCursor crClosedHand = 2;

// Pixels of horizontal travel per frame (of vertical travel per row: drag_axis.h).
constexpr int kPixelsPerFrame = 5;

class TImage360 : public TImage {
 public:
  // The store and the timer get the same owner, yet the viewer frees them
  // itself (the store with the last window that shows its spin): the owner
  // must destroy the viewer, and any window sharing its spin, before its
  // other components.
  explicit TImage360(TComponent* owner);
  ~TImage360() override;

  // The store's load, nothing more: no selection, no repaint.
  void LoadFromFile(const std::string& fileName);
  // In vmIdle only: frame 0, shown.
  void ShowFirst();
  // The current frame into the picture, OnBeforeShowImage, a synchronous
  // repaint, then OnFirstImage and OnLastImage as the index says.
  void ShowCurrent();
  void SetMode(TViewMode mode);
  TViewMode Mode() const { return FMode; }

  // Moves the current frame by `frames` (negative: back), round its row, and
  // shows it; nothing on an empty store. Reversed, the spin turns the other way.
  void Turn(int frames);

  // Where the spin stands: its rows, direction and playing mode, agreeing
  // with the store's current frame (one row of all frames unless SetLayout
  // said otherwise for this store).
  TSpinPosition& Position();
  // The rows of the store's frames, from now on; the place becomes frame 0
  // of the start row (not shown).
  void SetLayout(const std::optional<TSpinLayout>& layout);
  // The position's frame made current and shown.
  void ShowPosition();
  // Ends a drag as a release would, for when the release will not come.
  void EndDrag();

  // The spin shown, shared with any other window that shows it. A load into
  // a fresh store replaces the spin shown only once it has succeeded; the
  // spin let go of stays whole for a window still showing it. Nothing is
  // shown; the caller shows a frame.
  const std::shared_ptr<TOpenSpin>& Spin() const { return FSpin; }
  void SetSpin(std::shared_ptr<TOpenSpin> spin);

  // Fitted display: each frame centred in the control on the backdrop colour,
  // so that nothing of an earlier frame stays around a smaller one. Off, a
  // frame of the control's size is shown as the store holds it, and one of
  // any other size at its own size from the top-left corner, on the backdrop
  // and cut to the control: the picture is always the control's size, so
  // nothing reaches past it (into the skin) or stays of an earlier frame.
  bool Fitted() const { return FFitted; }
  void SetFitted(bool value) {
    FFitted = value;
    FFramesDrawn = false;
  }
  TColor Backdrop() const { return FBackdrop; }
  void SetBackdrop(TColor color) { FBackdrop = color; }

  // Drawn in the middle of the control while the store holds no frame: what
  // the user can do then. None by default.
  const std::string& EmptyText() const { return FEmptyText; }
  void SetEmptyText(std::string text);

  int FrameCount() const { return FSpin->Store->Count(); }
  // -1 when the store is empty.
  int FrameIndex() { return FSpin->Store->Current(); }

  // Write-only: the store's OnImageLoaded (the store is the sender).
  void SetOnImageLoaded(TNotifyEvent handler) { FSpin->Store->OnImageLoaded = std::move(handler); }

  TNotifyEvent OnBeforeShowImage;
  TNotifyEvent OnFirstImage;
  TNotifyEvent OnLastImage;

  // The timer's OnTimer: the next frame as the playing mode says, shown.
  void TimerTick(TObject* sender);
  // Off: the spin shown turns by itself through its own turning, ticked by
  // the window (a spin the user opened), and vmAuto leaves the viewer's timer
  // off. On (as constructed): the timer turns it, as the bundled file always has.
  void SetOwnTimer(bool value);
  bool OwnTimer() const { return FOwnTimer; }

  // For inspection.
  TBitmap360& Store() { return *FSpin->Store; }
  TTimer& Timer() { return *FTimer; }
  bool Dragging() const { return FDragging; }
  int LastX() const { return FLastX; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint(QPainter& painter, const TRect& clip) override;

 private:
  TViewMode FMode = vmIdle;
  std::shared_ptr<TOpenSpin> FSpin;  // never null
  std::unique_ptr<TTimer> FTimer;
  bool FDragging = false;
  int FLastX = 0;
  int FLastY = 0;
  TDragAxis FDragAxis;  // with several rows: across turns, up and down changes rows
  bool FFitted = false;
  bool FOwnTimer = true;
  TColor FBackdrop = 0;
  std::string FEmptyText;
  std::unique_ptr<TPicture> FFrame;  // the frame before it is drawn into the picture
  // The last frame shown was drawn into a picture of the control's size, which
  // the next one reuses (at natural size: it was not of the control's size).
  bool FFramesDrawn = false;

  // The current frame into the picture: as it is, or drawn on the backdrop.
  void PutCurrentFrame();
  // The frame in FFrame drawn at x, y on the backdrop, in a picture of the
  // control's size.
  void DrawFrame(int x, int y);
};
