/*
 * Brings up the application if nothing has yet, and pumps its messages until a shown form's window
 * exists and is exposed.
 */
#include "bench/viewer/on_screen.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "platform/core/heap_policy.h"
#include "platform/ui/application.h"

QtStarted::QtStarted() {
  // The 0 keeps a platform already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  KeepFrameBlocksInHeap();  // as the program does
  if (!Application->Initialized()) Application->Initialize();
}

void ShowOnScreen(TForm& form) {
  form.Show();
  while (!form.Widget()->windowHandle() || !form.Widget()->windowHandle()->isExposed()) Application->ProcessMessages();
}

void TPreparedImage::Paint(QPainter& painter, const TRect&) { painter.drawImage(0, 0, FImage); }
