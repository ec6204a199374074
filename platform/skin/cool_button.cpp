/*
 * Turns mouse, enabled and visible changes into one of four button states and draws the matching
 * cell of the strip. Two flags, button held and pointer over, decide the state together with
 * Enabled. The strip is cut into cells at the first paint after a change, so changing it only
 * marks the cells stale.
 */
#include "platform/skin/cool_button.h"

#include <QPainter>

#include "platform/ui/qt_bitmap.h"

TCoolButton::TCoolButton(TComponent* owner) : TControl(owner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

TCoolButton::~TCoolButton() = default;

void TCoolButton::SetGlyph(const TBitmap& glyph) {
  FGlyph->Assign(glyph);
  const int w = FGlyph->Width(), h = FGlyph->Height();
  // Only an exact ratio counts: a 66 by 22 strip gives 3 cells, while 70 by 22 keeps the old
  // count. A height of 0 is skipped, since an empty bitmap would match every n.
  for (int n = 1; n <= 4 && h > 0; ++n)
    if (w == n * h) FNumGlyphs = n;
  GlyphChanged();
}

void TCoolButton::SetNumGlyphs(int value) {
  if (value < 1 || value > 4 || value == FNumGlyphs) return;
  FNumGlyphs = value;
  GlyphChanged();
}

void TCoolButton::GlyphChanged() {
  FCellsValid = false;
  Invalidate();
}

TCoolButtonState TCoolButton::State() const {
  if (!Enabled()) return TCoolButtonState::Disabled;
  // Dragging off a held button shows Normal and dragging back shows Pressed again, because FDown
  // stays set until the release.
  if (FDown) return FOver ? TCoolButtonState::Pressed : TCoolButtonState::Normal;
  return FOver ? TCoolButtonState::Over : TCoolButtonState::Normal;
}

const QImage& TCoolButton::Cell(TCoolButtonState state) {
  if (!FCellsValid) {
    // Integer division drops leftover columns: 90 pixels in 4 cells give 22 each, and the last 2
    // are not drawn.
    const int cellWidth = FGlyph->Width() / FNumGlyphs, height = FGlyph->Height();
    for (int i = 0; i < 4; ++i) {
      FCells[i] = QImage();
      if (i >= FNumGlyphs || cellWidth <= 0 || height <= 0) continue;
      QImage cell = BitmapToQImage(*FGlyph, TRect{i * cellWidth, 0, (i + 1) * cellWidth, height})
                        .convertToFormat(QImage::Format_ARGB32);
      // Copied before the loop, which clears this very pixel along with its matches.
      const QRgb key = cell.pixel(0, height - 1);
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < cellWidth; ++x)
          if (row[x] == key) row[x] = 0;
      }
      FCells[i] = std::move(cell);
    }
    FCellsValid = true;
  }
  const int i = int(state);
  return FCells[i].isNull() ? FCells[0] : FCells[i];
}

void TCoolButton::Paint(QPainter& painter, const TRect&) {
  const QImage& cell = Cell(State());
  if (!cell.isNull()) painter.drawImage(0, 0, cell);
}

void TCoolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && Enabled()) {
    FDown = true;
    FOver = ClientRect().Contains(x, y);
    Repaint();
  }
  TControl::MouseDown(button, shift, x, y);
}

void TCoolButton::MouseMove(TShiftState shift, int x, int y) {
  SetOver(ClientRect().Contains(x, y));
  TControl::MouseMove(shift, x, y);
}

void TCoolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && FDown) {
    FDown = false;
    FOver = ClientRect().Contains(x, y);
    Repaint();
  }
  TControl::MouseUp(button, shift, x, y);
}

void TCoolButton::MouseEnter() { SetOver(true); }
void TCoolButton::MouseLeave() { SetOver(false); }

void TCoolButton::SetOver(bool over) {
  if (over == FOver) return;
  const TCoolButtonState before = State();
  FOver = over;
  // A disabled button stays Disabled wherever the pointer goes, so comparing states saves a
  // pointless repaint.
  if (State() != before) Repaint();
}

void TCoolButton::EnabledChanged() {
  // The form forgets a disabled control under the pointer without a leave
  // notice; the next move over it brings the pointer-over cell back.
  if (!Enabled()) FDown = FOver = false;
  Repaint();
}

void TCoolButton::VisibleChanged() {
  // No repaint is needed here: SetVisible has already invalidated the rectangle.
  if (!Visible()) FDown = FOver = false;
}
