#include "platform/skin/cool_form.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "platform/ui/forms.h"

TCoolForm::TCoolForm(TComponent* owner) : TImage(owner) {
  if (auto* form = dynamic_cast<TForm*>(owner)) SetParent(form);
  SetAlign(TAlign::alClient);
}

void TCoolForm::SetMask2(std::span<const std::uint8_t> record) {
  TWindowShape shape = ReadShapeRecord(record);
  FMask2.assign(record.begin(), record.end());
  FShape = std::move(shape);
  ApplyShape();
}

void TCoolForm::Loaded() { ApplyShape(); }

void TCoolForm::ApplyShape() {
  if (!Parent()) return;
  QWidget* window = Parent()->Widget();
  if (FShape.Rects.empty()) {
    window->clearMask();
  } else {
    std::vector<QRect> rects;
    rects.reserve(FShape.Rects.size());
    for (const TRect& r : FShape.Rects) rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    // The record holds the rectangles in band order, as the region wants them.
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    window->setMask(region);
  }
  window->update();
}

TPoint TCoolForm::ScreenPoint(int x, int y) const {
  // A window system with a pointer is asked where it is now: motion reported
  // before the window moved is relative to where it was, and would make it
  // jump. Without one (offscreen) the events are all there is.
  static const bool hasPointer =
      QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal";
  if (hasPointer) {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  return {Parent()->Left() + Left() + x, Parent()->Top() + Top() + y};
}

void TCoolForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TImage::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Parent()) return;
  QWindow* window = Parent()->Widget()->windowHandle();
  if (window && window->startSystemMove()) {
    // The window system has the pointer now and may never send the release.
    Parent()->ReleaseCapture();
    return;
  }
  FFollowing = true;
  FPressAt = ScreenPoint(x, y);
  FFormAt = {Parent()->Left(), Parent()->Top()};
}

void TCoolForm::MouseMove(TShiftState shift, int x, int y) {
  TImage::MouseMove(shift, x, y);
  if (!(shift & ssLeft)) FFollowing = false;  // the release went elsewhere
  if (!FFollowing || !Parent()) return;
  const TPoint now = ScreenPoint(x, y);
  Parent()->SetLeft(FFormAt.X + now.X - FPressAt.X);
  Parent()->SetTop(FFormAt.Y + now.Y - FPressAt.Y);
}

void TCoolForm::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) FFollowing = false;
  TImage::MouseUp(button, shift, x, y);
}
