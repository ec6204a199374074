/*
 * Translates the Qt events of a top-level widget into calls on its form. Mouse buttons, modifiers
 * and keys are first mapped to the library's own types, and a button or key without a counterpart
 * is dropped there. The form's handlers then run inside Application->Dispatch, with positions in
 * client coordinates. Qt never closes the window by itself: a close request is refused and passed
 * to the form, which decides what closing means. Dropped files take a detour through the event
 * loop before they reach the form.
 */
#include "platform/ui/form_widget.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

// Shift, Alt and Ctrl are separate bits, so the result can be combined with that of ButtonsOf;
// other modifiers, such as the keypad's, are left out.
TShiftState KeysOf(Qt::KeyboardModifiers keys) {
  TShiftState shift = 0;
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

TShiftState ButtonsOf(Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// Qt's buttons() counts the button of a press but no longer that of a release, so a left press
// carries ssLeft and a left release does not.
TShiftState ShiftOf(const QMouseEvent& event) { return KeysOf(event.modifiers()) | ButtonsOf(event.buttons()); }

std::optional<TKey> KeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Qt's codes for these keys are the ASCII ones, capitals for letters (Key_A is 65 with or
  // without Shift), and pass through unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return TKey(key);
  switch (key) {
    case Qt::Key_Escape:
      return vkEscape;
    case Qt::Key_Space:
      return vkSpace;
    case Qt::Key_PageUp:
      return vkPrior;
    case Qt::Key_PageDown:
      return vkNext;
    case Qt::Key_End:
      return vkEnd;
    case Qt::Key_Home:
      return vkHome;
    case Qt::Key_Left:
      return vkLeft;
    case Qt::Key_Up:
      return vkUp;
    case Qt::Key_Right:
      return vkRight;
    case Qt::Key_Down:
      return vkDown;
    // Qt's key code is the same for the main block and the keypad, so either plus key ends here.
    case Qt::Key_Plus:
      return vkAdd;
    case Qt::Key_Minus:
      return vkSubtract;
    case Qt::Key_Equal:
      return vkOemPlus;
    case Qt::Key_F11:
      return vkF11;
    default:
      return std::nullopt;
  }
}

// The local files and folders a drag carries.
std::vector<std::string> LocalFilesOf(const QMimeData* data) {
  std::vector<std::string> files;
  // Links to remote places are skipped below, so a drag of web addresses alone gives an empty list
  // and is not accepted.
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return files;
}

}  // namespace

// Runs from the form's initialiser list, before the form's later fields exist: store the reference
// here, but call nothing on it.
TFormWidget::TFormWidget(TForm& form) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FForm(form) {
  // Without tracking, Qt reports moves only while a button is held, and hover and the pointer's
  // shape would not follow the mouse.
  setMouseTracking(true);
  // The form paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

bool TFormWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      // HintAt fills in the area only when it finds a control that shows hints; the empty answer
      // is therefore handled before the area is read.
      Application->Dispatch([&] {
        TRect area;
        std::string hint = FForm.HintAt(help->pos().x(), help->pos().y(), area);
        if (hint.empty()) {
          QToolTip::hideText();
          event->ignore();
        } else {
          // Qt takes the tip away once the mouse leaves the rectangle, so moving on to another
          // control asks for a new hint.
          QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this,
                             QRect(area.Left, area.Top, area.Width(), area.Height()));
        }
      });
      return true;
    }
    case QEvent::WindowActivate:
      Application->Dispatch([&] { FForm.HandleActivated(); });
      break;
    case QEvent::NativeGesture: {
      // A touchpad pinch comes as steps of the zoom's relative change.
      auto* gesture = static_cast<QNativeGestureEvent*>(event);
      if (gesture->gestureType() != Qt::ZoomNativeGesture) break;
      const QPoint p = gesture->position().toPoint();
      // The value is a change, the form wants a factor: a step of 0.05 becomes 1.05, one of -0.05
      // becomes 0.95.
      Application->Dispatch([&] { FForm.HandleZoomGesture(1.0 + gesture->value(), p.x(), p.y()); });
      return true;
    }
    case QEvent::WindowStateChange:
      // A form has the one size it is given: a window manager that maximises
      // it or puts it in full screen anyway (by a key of its own) is undone.
      if (!FForm.Sizeable() && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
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
    // QRect's right and bottom are the last pixels inside, TRect's lie one past them: left 10 and
    // width 5 give right() 14, passed on as 15.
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
  // The second press of a double click is a press like any other, marked.
  auto button = ButtonOf(event->button());
  if (!button) return;
  QPoint p = event->position().toPoint();
  Application->Dispatch([&] { FForm.HandleMouseDown(*button, ShiftOf(*event) | ssDouble, p.x(), p.y()); });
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

void TFormWidget::WindowDestroyed() {
  // Qt must drop its handle first, since closing the form hides the widget and would otherwise act
  // on a window that is gone.
  destroy();
  Application->Dispatch([&] { FForm.Close(); });
}

void TFormWidget::closeEvent(QCloseEvent* event) {
  // The form decides: hide, end its modal showing, or end the application.
  event->ignore();
  Application->Dispatch([&] { FForm.Close(); });
}

// Covers sizes given by the user or the window system; SetBounds tells the controls itself.
void TFormWidget::resizeEvent(QResizeEvent*) {
  Application->Dispatch([&] { FForm.ClientResized(); });
}

void TFormWidget::keyPressEvent(QKeyEvent* event) {
  auto key = KeyOf(*event);
  if (!key) return;
  Application->Dispatch([&] { FForm.HandleKeyDown(*key, KeysOf(event->modifiers())); });
}

void TFormWidget::wheelEvent(QWheelEvent* event) {
  QPoint angle = event->angleDelta();
  // A wheel turned sideways only has no vertical part, so its horizontal one is used: (0, 120) and
  // (120, 0) both give 120.
  int delta = angle.y() != 0 ? angle.y() : angle.x();
  QPoint p = event->position().toPoint();
  TShiftState shift = KeysOf(event->modifiers()) | ButtonsOf(event->buttons());
  Application->Dispatch([&] { FForm.HandleMouseWheel(shift, delta, p.x(), p.y()); });
}

// Qt sends neither moves nor a drop for a drag that is not accepted on entry.
void TFormWidget::dragEnterEvent(QDragEnterEvent* event) {
  Application->Dispatch([&] {
    if (!LocalFilesOf(event->mimeData()).empty()) event->acceptProposedAction();
  });
}

void TFormWidget::dragMoveEvent(QDragMoveEvent* event) {
  Application->Dispatch([&] {
    if (!LocalFilesOf(event->mimeData()).empty()) event->acceptProposedAction();
  });
}

void TFormWidget::dropEvent(QDropEvent* event) {
  // The paths are copied out now, because the mime data need not outlive the event, and the lambda
  // below keeps its own copy. With this widget as the timer's context, the call is cancelled if
  // the widget is destroyed first.
  std::vector<std::string> files = LocalFilesOf(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // The drop is handled once the program that dragged has been told it is
  // done, so that a long load never holds that program too.
  QTimer::singleShot(0, this, [this, files] { Application->Dispatch([&] { FForm.HandleDropFiles(files); }); });
}
