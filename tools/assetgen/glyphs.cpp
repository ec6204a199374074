/*
 * Paints button strips by running one cell painter over four states and letting a callback add the
 * symbol or word. GlyphStrip picks a callback by symbol and WordStrip supplies one that draws
 * text; both go through Strip, which lays the cells side by side. PaintCell does the face, the ink
 * and then the key colour, in that order. ProgressCell stands apart and paints a single cell
 * without states or key.
 */
#include "tools/assetgen/glyphs.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "tools/assetgen/style.h"

namespace {

// The values place the cells: Strip puts state s at x = s * cellWidth, so reordering them changes
// the layout of each strip.
enum TState { Normal, Disabled, Pressed, Over };

struct Look {
  QColor Top, Bottom, Ink;
};

// Pressed runs from dark to light where the other states run from light to dark, so the face looks
// sunk in.
Look LookOf(TState s) {
  switch (s) {
    case Normal:
      return {QColor(0x6c, 0x93, 0xbe), QColor(0x35, 0x52, 0x74), QColor(0xf2, 0xf6, 0xfa)};
    case Disabled:
      return {QColor(0x74, 0x78, 0x7e), QColor(0x4e, 0x52, 0x58), QColor(0x9c, 0xa0, 0xa6)};
    case Pressed:
      return {QColor(0x27, 0x3f, 0x5a), QColor(0x46, 0x69, 0x8f), QColor(0xc8, 0xd8, 0xea)};
    case Over:
      return {QColor(0x95, 0xbf, 0xea), QColor(0x47, 0x6c, 0x96), QColor(0xff, 0xff, 0xff)};
  }
  return {};
}

using Ink = std::function<void(QPainter&, const QRectF& face, const QColor&)>;

// A face with rounded corners on the well's colour; what lies wholly outside
// the face becomes the key colour, so only the soft rim blends with the well.
void PaintCell(QImage& strip, const QRect& cell, TState state, const Ink& ink) {
  // A 25 pixel cell gets corners of radius 6.5.
  const qreal radius = std::min(cell.width(), cell.height()) * 0.26;
  // Half a pixel in, the 1 pixel outline runs along pixel centres and stays within the cell.
  const QRectF face = QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(face, radius, radius);
  const Look look = LookOf(state);
  {
    // The block ends this painter before setPixel below writes to the same image.
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(cell, style::kWell);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, look.Top);
    g.setColorAt(1, look.Bottom);
    p.setPen(QPen(state == Pressed ? QColor(0x1a, 0x26, 0x34) : look.Top.lighter(125), 1));
    p.setBrush(g);
    p.drawPath(path);
    // Set after the face is drawn, so it limits only the ink: a symbol shifted by the pressed
    // state can't spill over the rounded edge.
    p.setClipPath(path);
    const QPointF shift = state == Pressed ? QPointF(1, 1) : QPointF(0, 0);
    ink(p, face.translated(shift), look.Ink);
  }
  // The same path and pen width are drawn white on black. A pixel still at 0 was not touched by
  // the face, while a faintly covered rim pixel is above 0 and keeps its blended colour.
  QImage coverage(cell.size(), QImage::Format_Grayscale8);
  coverage.fill(0);
  {
    QPainter p(&coverage);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::white);
    p.drawPath(path.translated(-cell.topLeft()));
  }
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if (qGray(coverage.pixel(x, y)) == 0) strip.setPixel(cell.x() + x, cell.y() + y, style::kKey);
  // Whatever the corner's coverage, this pixel must hold the key, because a strip's user reads the
  // transparent colour from it, as DrawCell in main.cpp does.
  strip.setPixel(cell.x(), cell.bottom(), style::kKey);
}

QImage Strip(int cellWidth, int cellHeight, const Ink& ink) {
  QImage strip(4 * cellWidth, cellHeight, QImage::Format_RGB32);
  for (TState s : {Normal, Disabled, Pressed, Over})
    PaintCell(strip, QRect(int(s) * cellWidth, 0, cellWidth, cellHeight), s, ink);
  return strip;
}

QPen Stroke(const QColor& c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// An open hand, the pointer of the manual mode.
void InkHand(QPainter& p, const QRectF& f, const QColor& c) {
  // Symbols are laid out on a grid of 25 units across the face. The face is a pixel narrower than
  // its cell, so in a 25 pixel cell a unit is 0.96 pixels.
  const qreal u = f.width() / 25;
  const QPointF o = f.topLeft();
  auto at = [&](qreal x, qreal y) { return o + QPointF(x * u, y * u); };
  p.setPen(Stroke(c, 2.1 * u));
  // The fingers run down to 13, below the palm's top at 11.5, so no gap shows between them.
  for (auto [x, top] : {std::pair{8.6, 7.0}, {11.4, 5.0}, {14.2, 5.5}, {17.0, 8.0}}) p.drawLine(at(x, top), at(x, 13));
  p.drawLine(at(6.0, 13.0), at(7.8, 16.0));  // thumb
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(at(7.4, 11.5), at(18.2, 20.0)), 3 * u, 3 * u);
}

// A turning arrow, the automatic mode.
void InkTurn(QPainter& p, const QRectF& f, const QColor& c) {
  const QRectF ring = f.adjusted(f.width() * 0.26, f.height() * 0.26, -f.width() * 0.26, -f.height() * 0.26);
  p.setPen(Stroke(c, f.width() * 0.09));
  p.setBrush(Qt::NoBrush);
  // Starts at 60 degrees and runs 290 counter-clockwise, leaving 70 degrees open for the head.
  p.drawArc(ring, 60 * 16, 290 * 16);
  // The arc's starting point: 0.5 and 0.866 are the cosine and sine of 60 degrees.
  const QPointF tip = ring.center() + QPointF(ring.width() / 2 * 0.5, -ring.height() / 2 * 0.866);
  const qreal a = f.width() * 0.17;
  QPainterPath head;
  head.moveTo(tip + QPointF(a * 0.9, -a * 0.35));
  head.lineTo(tip + QPointF(-a * 0.6, -a * 0.75));
  head.lineTo(tip + QPointF(a * 0.05, a * 0.85));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(head);
}

// "i": the credits.
void InkInfo(QPainter& p, const QRectF& f, const QColor& c) {
  const qreal u = f.width() / 25;
  const QPointF o = f.topLeft();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(o + QPointF(10.8 * u, 4.8 * u), QSizeF(3.4 * u, 3.4 * u)));
  p.drawRoundedRect(QRectF(o + QPointF(10.9 * u, 10.0 * u), QSizeF(3.2 * u, 10.0 * u)), 0.8 * u, 0.8 * u);
  p.drawRect(QRectF(o + QPointF(9.2 * u, 10.0 * u), QSizeF(3 * u, 1.6 * u)));
  p.drawRect(QRectF(o + QPointF(9.2 * u, 18.6 * u), QSizeF(6.6 * u, 1.6 * u)));
}

void InkMinimise(QPainter& p, const QRectF& f, const QColor& c) {
  const qreal u = f.width() / 25;
  p.setPen(Stroke(c, 2.6 * u));
  p.drawLine(f.topLeft() + QPointF(7.5 * u, 17 * u), f.topLeft() + QPointF(17.5 * u, 17 * u));
}

void InkClose(QPainter& p, const QRectF& f, const QColor& c) {
  const qreal u = f.width() / 25;
  const QPointF o = f.topLeft();
  p.setPen(Stroke(c, 2.6 * u));
  p.drawLine(o + QPointF(8 * u, 8 * u), o + QPointF(17 * u, 17 * u));
  p.drawLine(o + QPointF(17 * u, 8 * u), o + QPointF(8 * u, 17 * u));
}

}  // namespace

QImage GlyphStrip(TSymbol symbol, int cellSize) {
  // Indexed by the symbol's value, so the order must be that of TSymbol.
  const Ink inks[] = {InkHand, InkTurn, InkInfo, InkMinimise, InkClose};
  return Strip(cellSize, cellSize, inks[int(symbol)]);
}

QImage WordStrip(const QString& word, int cellWidth, int cellHeight) {
  // Capturing by reference is enough, since Strip calls the callback only before it returns.
  return Strip(cellWidth, cellHeight, [&](QPainter& p, const QRectF& f, const QColor& c) {
    QFont font("DejaVu Sans");
    // Half the cell's height, cut to whole pixels: 13 for a cell of 27.
    font.setPixelSize(int(cellHeight * 0.5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1a, 0x26, 0x34));
    // A dark copy one pixel lower goes first; the word drawn over it then stands out from the
    // face.
    p.drawText(f.translated(0, 1), Qt::AlignCenter, word);
    p.setPen(c);
    p.drawText(f, Qt::AlignCenter, word);
  });
}

QImage ProgressCell() {
  QImage cell(16, 30, QImage::Format_RGB32);
  // The corners outside the rounded light keep this colour, so the cell can be drawn as a plain
  // rectangle.
  cell.fill(style::kViewer);
  QPainter p(&cell);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF led(2.5, 3.5, 11, 23);
  QLinearGradient g(led.topLeft(), led.bottomLeft());
  g.setColorAt(0, QColor(0xb8, 0xff, 0xe8));
  g.setColorAt(0.45, QColor(0x2e, 0xd8, 0xa8));
  g.setColorAt(1, QColor(0x0c, 0x7a, 0x64));
  p.setPen(QPen(QColor(0x0a, 0x4a, 0x3e), 1));
  p.setBrush(g);
  p.drawRoundedRect(led, 3, 3);
  p.setPen(Qt::NoPen);
  // Alpha 90 of 255 lets about two thirds of the gradient show through the highlight.
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawRoundedRect(QRectF(4.5, 5.5, 3, 9), 1.5, 1.5);
  return cell;
}
