// Draws the program's main window as it shows the bundled sample once loaded,
// cut to the window's shape, into a PNG file: the picture software centres
// show for the package (its metainfo names it).
//   kelvaro-screenshot OUT.png
// It runs at build time without a display, beside the program and its sample.
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdio>

#include "app/main_window.h"
#include "img360/image360.h"
#include "platform/core/dialogs.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kelvaro-screenshot OUT.png\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application->Initialize();
  // A box would wait for a user the build does not have: it is a failure.
  bool boxShown = false;
  SetDialogSink([&boxShown](const TDialogRequest& request) {
    StderrDialogSink(request);
    boxShown = true;
  });
  Application->CreateForm(frmMain);
  frmMain->Show();
  Application->ProcessMessages();
  // Without a window system the window may never be told it is active.
  if (Image360 && Image360->FrameCount() == 0) frmMain->FormActivate(frmMain);
  Application->ProcessMessages();
  if (boxShown || !Image360 || Image360->FrameCount() == 0) {
    std::fputs("kelvaro-screenshot: the bundled sample did not load\n", stderr);
    return 1;
  }

  QWidget& window = *frmMain->Widget();
  QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Outside the skin's shape the desktop shows through.
  const QRegion shape = window.mask();
  if (!shape.isEmpty())
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!shape.contains(QPoint(x, y))) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  const bool saved = image.save(QString::fromLocal8Bit(argv[1]), "PNG");
  Application->Finalize();
  if (!saved) {
    std::fprintf(stderr, "kelvaro-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
