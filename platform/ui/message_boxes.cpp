/*
 * Shows a dialog request as a modal Qt message box and returns once the user has closed it.
 */
#include "platform/ui/message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

void QtDialogSink(const TDialogRequest& request) {
  QMessageBox box;
  box.setWindowTitle(QString::fromStdString(request.Caption));
  box.setText(QString::fromStdString(request.Text));
  switch (request.Kind) {
    case TDialogKind::Plain:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case TDialogKind::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case TDialogKind::Error:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  ok->setText("OK");
  box.setDefaultButton(ok);
  // Escape and the window's close button then count as OK.
  box.setEscapeButton(ok);
  // Centred on the screen, not on a window.
  box.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    // Half the box's size is taken off the centre: a 300 by 100 box starts 150 left of it and 50
    // above.
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  }
  box.exec();
}
