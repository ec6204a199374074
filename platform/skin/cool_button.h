// The glyph button: a strip of up to four cells (normal, disabled, pressed,
// pointer over) drawn at the button's corner, with the colour of each cell's
// bottom-left pixel transparent.
#pragma once

#include <QImage>
#include <memory>

#include "platform/core/bitmap.h"
#include "platform/ui/controls.h"

enum class TCoolButtonState { Normal = 0, Disabled = 1, Pressed = 2, Over = 3 };

class TCoolButton : public TControl {
 public:
  explicit TCoolButton(TComponent* owner);
  ~TCoolButton() override;

  // The strip. Assigning one whose width is 1, 2, 3 or 4 times its height
  // sets NumGlyphs to that ratio; any other keeps the count.
  TBitmap& Glyph() { return *FGlyph; }
  const TBitmap& Glyph() const { return *FGlyph; }
  void SetGlyph(const TBitmap& glyph);

  // 1 to 4; other values are ignored.
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);

  // The cell drawn now.
  TCoolButtonState State() const;

  void Paint(QPainter& painter, const TRect& clip) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  void EnabledChanged() override;
  void VisibleChanged() override;

 private:
  void GlyphChanged();
  void SetOver(bool over);
  // The cell of a state as an image whose key-coloured pixels are clear;
  // a state beyond NumGlyphs takes the first cell.
  const QImage& Cell(TCoolButtonState state);

  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 4;
  bool FDown = false;  // the left button went down on it and is still held
  bool FOver = false;  // the pointer is over it
  QImage FCells[4];    // built on first use after each change of the strip
  bool FCellsValid = false;
};
