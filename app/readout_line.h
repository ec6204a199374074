// The line of text on the skinned window's top edge, beside its name, that
// says where an opened spin stands ("12/36  row 2/3"), and for a while after
// + or - how fast it turns. The window has no title bar to say it. Made only
// when a spin is opened, so the bundled file's window stays as it was; the
// pointer passes through it to the skin below, which moves the window.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"

class TForm;
class TSpinPosition;
class TTimer;

class TReadoutLine : public TControl {
 public:
  // On the form, where its skin leaves room beside the name.
  explicit TReadoutLine(TForm& form);
  ~TReadoutLine() override;

  // Where the spin stands; shown unless the speed is.
  void ShowPlace(const TSpinPosition& position);
  // The speed, for kSpeedMs; then the place again.
  void ShowSpeed(double secondsPerTurn);
  // What the line shows now.
  const std::string& Text() const;

  static constexpr unsigned kSpeedMs = 2000;

  bool HitTest(int, int) const override { return false; }
  void Paint(QPainter& painter, const TRect& clip) override;

 private:
  std::string FPlace;
  std::string FSpeed;  // empty when not shown
  std::unique_ptr<TTimer> FSpeedTimer;
};
