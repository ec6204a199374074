// A plain Qt window that the driver's own test looks at: a red 200 x 100
// window of two shaped rectangles; a click in its lower-right part ends the
// program with status 7.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace {
class ProbeWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->position().x() >= 100 && event->position().y() >= 50) QApplication::exit(7);
  }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ProbeWindow window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  window.setWindowTitle("Kelvaro probe \u00ba");
  window.setGeometry(300, 200, 200, 100);
  QRegion shape(0, 0, 200, 50);
  shape += QRegion(100, 50, 100, 50);
  window.setMask(shape);
  window.setCursor(Qt::BlankCursor);
  window.show();
  return app.exec();
}
