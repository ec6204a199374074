/*
 * Puts a text label on the skinned window and keeps it current: Show picks the speed while the
 * turning shows it, else the place, and stores it for Paint to draw at the next repaint.
 */
#include "app/readout_line.h"

#include <QPainter>

#include "app/readout_text.h"
#include "img360/spin_turning.h"
#include "platform/ui/forms.h"

namespace {

// Right of the name in the skin, up to the buttons; in the name's colour.
constexpr TRect kBounds{250, 12, 632, 36};
const QColor kInk(228, 234, 241);

}  // namespace

TReadoutLine::TReadoutLine(TForm& form) : TControl(&form) {
  SetName("ReadoutLine");
  SetBounds(kBounds.Left, kBounds.Top, kBounds.Width(), kBounds.Height());
  SetParent(&form);
}

void TReadoutLine::Show(const TSpinPosition& position, const TSpinTurning& turning) {
  std::string text = turning.SpeedShown() ? SpeedReadout(turning.SecondsPerTurn()) : PlaceReadout(position);
  // The same text again asks for no repaint.
  if (text == FText) return;
  FText = std::move(text);
  Invalidate();
}

void TReadoutLine::Paint(QPainter& painter, const TRect&) {
  const std::string& text = FText;
  if (text.empty()) return;
  // The painter comes from the caller, so its font and pen are put back after drawing.
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kInk);
  painter.drawText(QRect(0, 0, Width(), Height()), Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(text));
  painter.restore();
}
