/*
 * Draws a picture's bitmap in a control, stretched or at its own size. Changes to the picture or
 * the layout settings end in Invalidate, and the drawing itself waits for Paint. Paint and
 * CoversRect both take the placement from DestRect, so what is reported as covered matches what
 * gets painted. A picture without a non-empty bitmap paints nothing and covers nothing.
 */
#include "platform/ui/image.h"

#include <QPainter>

#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/ui/qt_bitmap.h"

TImage::TImage(TComponent* owner) : TControl(owner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::SetStretch(bool value) {
  if (value == FStretch) return;
  FStretch = value;
  Invalidate();
}

void TImage::SetCenter(bool value) {
  if (value == FCenter) return;
  FCenter = value;
  Invalidate();
}

void TImage::SetAutoSize(bool value) {
  FAutoSize = value;
  if (value) PictureChanged();
}

void TImage::PictureChanged() {
  // An empty picture keeps the control's present bounds instead of shrinking it to nothing.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

TCanvas& TImage::Canvas() {
  if (!FPicture->Graphic()) {
    TBitmap bitmap;
    bitmap.SetSize(Width(), Height());
    FPicture->SetGraphic(&bitmap);
  }
  if (!dynamic_cast<TBitmap*>(FPicture->Graphic()))
    throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return FPicture->Bitmap().Canvas();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width();
  int h = FPicture->Height();
  if (FStretch) return ClientRect();
  if (FCenter) {
    // Negative when the bitmap is larger than the control: 205 wide in a control of 105 gives left
    // -50 and right 155, so the middle shows.
    int left = (Width() - w) / 2;
    int top = (Height() - h) / 2;
    return TRect{left, top, left + w, top + h};
  }
  return TRect{0, 0, w, h};
}

bool TImage::CoversRect(const TRect& rect) const {
  auto* bitmap = dynamic_cast<const TBitmap*>(FPicture->Graphic());
  if (!bitmap || bitmap->Empty()) return false;
  TRect d = DestRect();
  return rect.Left >= d.Left && rect.Top >= d.Top && rect.Right <= d.Right && rect.Bottom <= d.Bottom;
}

void TImage::Paint(QPainter& painter, const TRect& clip) {
  auto* bitmap = dynamic_cast<const TBitmap*>(FPicture->Graphic());
  if (!bitmap || bitmap->Empty()) return;
  TRect d = DestRect();
  if (FStretch) {
    BitmapToQImage(*bitmap, TRect{0, 0, bitmap->Width(), bitmap->Height()}, FPaintBuffer);
    painter.drawImage(QRect(d.Left, d.Top, d.Width(), d.Height()), FPaintBuffer);
    return;
  }
  // Only the part of the bitmap inside the area to paint is converted.
  TRect part{clip.Left - d.Left, clip.Top - d.Top, clip.Right - d.Left, clip.Bottom - d.Top};
  if (DrawBitmapDirect(painter, *bitmap, part, d.Left, d.Top)) return;
  BitmapToQImage(*bitmap, part, FPaintBuffer);
  if (FPaintBuffer.isNull()) return;
  // The converted image starts at the part's corner clamped to the bitmap. With d.Left 20, a clip
  // from 0 gives part.Left -20 and draws at 20; a clip from 50 gives 30 and draws at 50.
  painter.drawImage(d.Left + std::max(part.Left, 0), d.Top + std::max(part.Top, 0), FPaintBuffer);
}
