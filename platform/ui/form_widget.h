// The window of a form: hands paint, mouse, hint, close and activation events
// to the form through the application's event boundary.
#pragma once

#include <QWidget>

class TForm;

class TFormWidget : public QWidget {
 public:
  explicit TFormWidget(TForm& form);

  // The window system destroyed the window from outside: Qt lets go of it
  // (showing the form again makes a new one) and the form closes, as the
  // user closing it would.
  void WindowDestroyed();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TForm& FForm;
};
