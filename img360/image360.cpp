#include "img360/image360.h"

#include <QPainter>

#include "platform/core/canvas.h"
#include "platform/ui/screen.h"

TImage360::TImage360(TComponent* owner) : TImage(owner) {
  FSpin = std::make_shared<TOpenSpin>(std::make_unique<TBitmap360>(owner));
  FMode = vmIdle;
  FTimer = std::make_unique<TTimer>(owner);
  FTimer->SetInterval(1);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  // A hand that cannot be loaded leaves its index unregistered: the arrow.
  Screen->SetCursors(crOpenHand, LoadCursorResource("CRSMANOABIERTA"));
  Screen->SetCursors(crClosedHand, LoadCursorResource("CRSMANOCERRADA"));
}

TImage360::~TImage360() {
  FSpin.reset();
  FTimer.reset();
}

void TImage360::LoadFromFile(const std::string& fileName) { FSpin->Store->LoadFromFile(fileName); }

void TImage360::ShowFirst() {
  if (FMode != vmIdle) return;
  FSpin->Store->SetCurrent(Position().StartIndex());  // frame 0 of the row the spin opens on
  ShowCurrent();
}

void TImage360::PutCurrentFrame() {
  if (FSpin->Store->Count() == 0) {
    FSpin->Store->CopyCurrentTo(Picture());  // leaves the picture as it is
    return;
  }
  if (!FFitted && !FFramesDrawn) {
    FSpin->Store->CopyCurrentTo(Picture());
    const TBitmap& frame = Picture().Bitmap();
    if (frame.Width() == Width() && frame.Height() == Height()) return;
  }
  if (!FFrame) FFrame = std::make_unique<TPicture>();
  FSpin->Store->CopyCurrentTo(*FFrame);
  const TBitmap& frame = FFrame->Bitmap();
  if (FFitted) {
    DrawFrame((Width() - frame.Width()) / 2, (Height() - frame.Height()) / 2);
  } else if (frame.Width() == Width() && frame.Height() == Height()) {
    FFramesDrawn = false;
    FSpin->Store->CopyCurrentTo(Picture());
  } else {
    FFramesDrawn = true;
    DrawFrame(0, 0);
  }
}

void TImage360::DrawFrame(int x, int y) {
  TBitmap& shown = Picture().Bitmap();
  if (shown.Width() != Width() || shown.Height() != Height() || shown.PixelFormat() != TPixelFormat::pf24bit)
    shown.NewImageForWriting(Width(), Height(), TPixelFormat::pf24bit, {});
  shown.Canvas().FillRect(TRect{0, 0, Width(), Height()}, FBackdrop);
  const TBitmap& frame = FFrame->Bitmap();
  if (frame.Width() > 0 && frame.Height() > 0) shown.Canvas().Draw(x, y, frame);
}

void TImage360::ShowCurrent() {
  PutCurrentFrame();
  if (OnBeforeShowImage) OnBeforeShowImage(this);
  Repaint();
  if (FrameIndex() == 0 && OnFirstImage) OnFirstImage(this);
  // Read again: a handler may have moved the store.
  if (FrameIndex() == FrameCount() - 1 && OnLastImage) OnLastImage(this);
}

void TImage360::SetMode(TViewMode mode) {
  FMode = mode;
  switch (mode) {
    case vmAuto:
      Position().StartPlayback();
      FTimer->SetEnabled(FOwnTimer);  // may raise; the mode stays and the cursor is left alone
      SetCursor(crDefault);
      break;
    case vmManual:
      FTimer->SetEnabled(false);
      SetCursor(crOpenHand);
      break;
    case vmIdle:
      FTimer->SetEnabled(false);
      SetCursor(crDefault);
      break;
  }
}

void TImage360::Turn(int frames) {
  if (FSpin->Store->Count() == 0) return;
  Position().Turn(frames);
  ShowPosition();
}

TSpinPosition& TImage360::Position() {
  FSpin->Position.Track(FSpin->Store->Count(), FSpin->Store->Current());
  return FSpin->Position;
}

void TImage360::SetLayout(const std::optional<TSpinLayout>& layout) {
  FSpin->Position = TSpinPosition(FSpin->Store->Count(), layout);
  FSpin->Store->SetCurrent(FSpin->Position.Index());
}

void TImage360::ShowPosition() {
  FSpin->Store->SetCurrent(FSpin->Position.Index());
  ShowCurrent();
}

void TImage360::EndDrag() {
  FDragging = false;
  if (FMode == vmManual) {
    SetCursor(crOpenHand);
    Repaint();
  }
}

void TImage360::SetSpin(std::shared_ptr<TOpenSpin> spin) {
  FSpin = std::move(spin);
  FFramesDrawn = false;
}

void TImage360::TimerTick(TObject*) {
  // One row of frames in a loop: the store's Next.
  const bool playing = Position().Step();
  ShowPosition();
  if (!playing && FMode == vmAuto) FTimer->SetEnabled(false);
}

void TImage360::SetOwnTimer(bool value) {
  FOwnTimer = value;
  FTimer->SetEnabled(FOwnTimer && FMode == vmAuto);
}

void TImage360::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Any button starts a drag, in any mode.
  FDragging = true;
  FLastX = x;
  FLastY = y;
  FDragAxis.Start(x, y);
  if (FMode == vmManual) {
    SetCursor(crClosedHand);
    Repaint();
  }
  TImage::MouseDown(button, shift, x, y);
}

void TImage360::MouseMove(TShiftState shift, int x, int y) {
  // No button held: the release that ends this drag went elsewhere (a right
  // or middle button let go outside the viewer, or a release the window
  // system kept), so the drag ends here rather than turn under a free pointer.
  if (FDragging && !(shift & (ssLeft | ssRight | ssMiddle))) EndDrag();
  // An empty store has no frame to turn to: the move is ignored.
  if (FMode == vmManual && FDragging && FSpin->Store->Count() > 0) {
    // One row: every drag turns. Several: the drag's first pixels say whether
    // it turns or moves between rows.
    const TDragAxis::TAxis axis = Position().Rows() > 1 ? FDragAxis.At(x, y) : TDragAxis::Across;
    if (axis == TDragAxis::Across) {
      // Truncating division: the remainder is dropped once the anchor moves.
      std::int64_t step = (std::int64_t(x) - FLastX) / kPixelsPerFrame;
      if (step != 0) FLastX = x;
      Position().Turn(int(step % FSpin->Store->Count()));
      ShowPosition();
    } else if (axis == TDragAxis::UpDown) {
      // Upward: the row shot from higher, as the Up key.
      const std::int64_t rows = (FLastY - std::int64_t(y)) / kPixelsPerRow;
      if (rows != 0) {
        FLastY = y;
        if (Position().MoveRow(int(rows))) ShowPosition();
      }
    }
  }
  TImage::MouseMove(shift, x, y);
}

void TImage360::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  EndDrag();
  TImage::MouseUp(button, shift, x, y);
}

void TImage360::SetEmptyText(std::string text) {
  FEmptyText = std::move(text);
  Invalidate();
}

void TImage360::Paint(QPainter& painter, const TRect& clip) {
  TImage::Paint(painter, clip);
  if (FEmptyText.empty() || FSpin->Store->Count() > 0) return;
  // Light on a dark backdrop, dark on a light one.
  const int light = (299 * RedOf(FBackdrop) + 587 * GreenOf(FBackdrop) + 114 * BlueOf(FBackdrop)) / 1000;
  painter.save();
  painter.setPen(light < 128 ? QColor(224, 224, 224) : QColor(32, 32, 32));
  QFont font = painter.font();
  font.setPixelSize(16);
  painter.setFont(font);
  painter.drawText(QRect(40, 0, Width() - 80, Height()), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromStdString(FEmptyText));
  painter.restore();
}
