// What the viewer benchmarks share: Qt started as the program starts it, a
// form put on the (offscreen) screen, and the reference control that paints
// an image made ready beforehand.
#pragma once

#include <QImage>

#include "platform/ui/forms.h"

// Started before anything of Qt is made (a base of the scenes).
struct QtStarted {
  QtStarted();
};

// Shows the form and waits until it is exposed.
void ShowOnScreen(TForm& form);

// The reference: a control that paints an image made ready beforehand.
class TPreparedImage : public TControl {
 public:
  TPreparedImage(TComponent* owner, QImage image) : TControl(owner), FImage(std::move(image)) {}
  void Paint(QPainter& painter, const TRect&) override;
  bool CoversRect(const TRect&) const override { return true; }

 private:
  QImage FImage;
};
