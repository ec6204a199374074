/*
 * Drives a form's widget directly: mouse helpers build Qt events and send them through one
 * function, grabs turn its painting into pixels, and waits run the event loop until a condition
 * holds. Input is delivered synchronously, so its handlers have run when a helper returns, while
 * anything queued needs ProcessUntil.
 */
#include "tests/support/ui_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/ui/application.h"

namespace {

void Send(TForm& form, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QWidget* w = form.Widget();
  QPointF local(x, y);
  QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

}  // namespace

void SendPress(TForm& form, int x, int y, Qt::MouseButton button) {
  Send(form, QEvent::MouseButtonPress, x, y, button, button);
}

void SendMove(TForm& form, int x, int y, Qt::MouseButtons held) {
  // A move has no button of its own; `held` alone says what is down.
  Send(form, QEvent::MouseMove, x, y, Qt::NoButton, held);
}

void SendRelease(TForm& form, int x, int y, Qt::MouseButton button) {
  // Qt leaves the released button out of the buttons still held.
  Send(form, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
}

void SendClick(TForm& form, int x, int y) {
  SendPress(form, x, y);
  SendRelease(form, x, y);
}

void SendDoubleClick(TForm& form, int x, int y, Qt::MouseButton button) {
  SendPress(form, x, y, button);
  SendRelease(form, x, y, button);
  // Qt sends this in place of a second MouseButtonPress, not after one.
  Send(form, QEvent::MouseButtonDblClick, x, y, button, button);
  SendRelease(form, x, y, button);
}

QImage GrabForm(TForm& form) { return form.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TColor ColorAt(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return RGBColor(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c)));
}

bool ProcessUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // Checked after `done`, so a condition met by the last round of events still counts.
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void ShowExposed(TForm& form) {
  form.Show();
  ProcessUntil([&] { return form.Widget()->windowHandle() && form.Widget()->windowHandle()->isExposed(); });
}

// The widget must outlive the counter, whose destructor calls it again.
TPaintCounter::TPaintCounter(QObject* widget) : FWidget(widget) { FWidget->installEventFilter(this); }

TPaintCounter::~TPaintCounter() { FWidget->removeEventFilter(this); }

bool TPaintCounter::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) ++count;
  // False passes the event on, so the widget still paints.
  return false;
}
