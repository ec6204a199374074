#include "app/readout_line.h"

#include <QPainter>

#include "app/readout_text.h"
#include "platform/ui/forms.h"
#include "platform/ui/timer.h"

namespace {

// Right of the name in the skin, up to the buttons; in the name's colour.
constexpr TRect kBounds{250, 12, 632, 36};
const QColor kInk(228, 234, 241);

}  // namespace

TReadoutLine::TReadoutLine(TForm& form) : TControl(&form) {
  SetName("ReadoutLine");
  SetBounds(kBounds.Left, kBounds.Top, kBounds.Width(), kBounds.Height());
  FSpeedTimer = std::make_unique<TTimer>(nullptr);
  FSpeedTimer->SetEnabled(false);
  FSpeedTimer->SetInterval(kSpeedMs);
  FSpeedTimer->SetOnTimer([this](TObject*) {
    FSpeedTimer->SetEnabled(false);
    FSpeed.clear();
    Invalidate();
  });
  SetParent(&form);
}

TReadoutLine::~TReadoutLine() = default;

const std::string& TReadoutLine::Text() const { return FSpeed.empty() ? FPlace : FSpeed; }

void TReadoutLine::ShowPlace(const TSpinPosition& position) {
  std::string place = PlaceReadout(position);
  if (place == FPlace) return;
  FPlace = std::move(place);
  if (FSpeed.empty()) Invalidate();
}

void TReadoutLine::ShowSpeed(double secondsPerTurn) {
  FSpeed = SpeedReadout(secondsPerTurn);
  FSpeedTimer->SetEnabled(false);
  FSpeedTimer->SetEnabled(true);
  Invalidate();
}

void TReadoutLine::Paint(QPainter& painter, const TRect&) {
  const std::string& text = Text();
  if (text.empty()) return;
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kInk);
  painter.drawText(QRect(0, 0, Width(), Height()), Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(text));
  painter.restore();
}
