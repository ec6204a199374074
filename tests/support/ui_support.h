// Helpers for tests of the visual class library: the application object set
// up once per test program, mouse input sent to a form's window as Qt would,
// and pixels read from what a form paints.
#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QObject>
#include <Qt>

#include "platform/core/types.h"
#include "platform/ui/forms.h"

// Shows the form and waits until the window system has put it on screen, so
// that synchronous repaints reach it.
void ShowExposed(TForm& form);

// Sends mouse events to the form's window, in client coordinates.
void SendPress(TForm& form, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void SendMove(TForm& form, int x, int y, Qt::MouseButtons held = Qt::LeftButton);
void SendRelease(TForm& form, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void SendClick(TForm& form, int x, int y);
// Press, release, the second press as the window system marks a double click, release.
void SendDoubleClick(TForm& form, int x, int y, Qt::MouseButton button = Qt::LeftButton);

// What the form paints, as an image of its client area.
QImage GrabForm(TForm& form);
// 0x00BBGGRR of one pixel of a grabbed image.
TColor ColorAt(const QImage& image, int x, int y);

// Handles queued events until `done` or the time is up; true when done.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Counts the paint events a widget gets while it lives.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QObject* widget);
  ~TPaintCounter() override;
  TPaintCounter(const TPaintCounter&) = delete;
  TPaintCounter& operator=(const TPaintCounter&) = delete;

  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* FWidget;
};
