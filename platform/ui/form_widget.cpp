#include "form_widget.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include <optional>

#include "application.h"
#include "forms.h"

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
  }
}

TShiftState ShiftOf(const QMouseEvent& event) {
  TShiftState shift = 0;
  Qt::KeyboardModifiers keys = event.modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

}  // namespace

TFormWidget::TFormWidget(TForm& form) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FForm(form) {
  setMouseTracking(true);
  // The form paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

bool TFormWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      Application->Dispatch([&] {
        TRect area;
        std::string hint = FForm.HintAt(help->pos().x(), help->pos().y(), area);
        if (hint.empty()) {
          QToolTip::hideText();
          event->ignore();
        } else {
          QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this,
                             QRect(area.Left, area.Top, area.Width(), area.Height()));
        }
      });
      return true;
    }
    case QEvent::WindowActivate:
      Application->Dispatch([&] { FForm.HandleActivated(); });
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TFormWidget::paintEvent(QPaintEvent* event) {
  Application->Dispatch([&] {
    QPainter painter(this);
    QRect r = event->rect();
    FForm.PaintClient(painter, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  });
}

void TFormWidget::mousePressEvent(QMouseEvent* event) {
  auto button = ButtonOf(event->button());
  if (!button) return;
  QPoint p = event->position().toPoint();
  Application->Dispatch([&] { FForm.HandleMouseDown(*button, ShiftOf(*event), p.x(), p.y()); });
}

void TFormWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(event);
}

void TFormWidget::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  Application->Dispatch([&] { FForm.HandleMouseMove(ShiftOf(*event), p.x(), p.y()); });
}

void TFormWidget::mouseReleaseEvent(QMouseEvent* event) {
  auto button = ButtonOf(event->button());
  if (!button) return;
  QPoint p = event->position().toPoint();
  Application->Dispatch([&] { FForm.HandleMouseUp(*button, ShiftOf(*event), p.x(), p.y()); });
}

void TFormWidget::leaveEvent(QEvent*) {
  Application->Dispatch([&] { FForm.HandleMouseLeave(); });
}

void TFormWidget::closeEvent(QCloseEvent* event) {
  // The form decides: hide, end its modal showing, or end the application.
  event->ignore();
  Application->Dispatch([&] { FForm.Close(); });
}

void TFormWidget::resizeEvent(QResizeEvent*) {
  Application->Dispatch([&] { FForm.ClientResized(); });
}
