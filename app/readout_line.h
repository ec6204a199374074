// The line of text on the skinned window's top edge, beside its name, that
// says where an opened spin stands ("12/36  row 2/3"), and while the spin's
// turning shows its speed (a while after + or -) how fast it turns. The window has no title bar to say it. Made only
// when a spin is opened, so the bundled file's window stays as it was; the
// pointer passes through it to the skin below, which moves the window.
#pragma once

#include <string>

#include "platform/ui/controls.h"

class TForm;
class TSpinPosition;
class TSpinTurning;

class TReadoutLine : public TControl {
 public:
  // On the form, where its skin leaves room beside the name.
  explicit TReadoutLine(TForm& form);

  // Where the spin stands, or its speed while the turning shows it.
  void Show(const TSpinPosition& position, const TSpinTurning& turning);
  // What the line shows now.
  const std::string& Text() const { return FText; }

  bool HitTest(int, int) const override { return false; }
  void Paint(QPainter& painter, const TRect& clip) override;

 private:
  std::string FText;
};
