/*
 * Draws the surfaces the skins are made of. PaintBody, PaintWell and PaintText work through a
 * caller's painter, while PaintEdges writes pixels into the image and so belongs after the painter
 * has ended.
 */
#include "tools/assetgen/style.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace style {

void PaintBody(QPainter& p, const TOutline& outline) {
  p.save();
  p.setClipRegion(outline.Region());
  QLinearGradient body(0, 0, 0, outline.Height);
  body.setColorAt(0, kBodyTop);
  body.setColorAt(1, kBodyBottom);
  p.fillRect(0, 0, outline.Width, outline.Height, body);
  // Brushed lines: faint, irregular in length so that they read as metal.
  unsigned state = 12345;
  for (int y = 0; y < outline.Height; y += 2) {
    // The fixed seed and unsigned wrap-around give the same lines on every run. Half-length comes
    // out from 80 to 319 and opacity from 10 to 16 of 255; the clip trims what runs past the
    // outline.
    state = state * 1103515245u + 12345u;
    int x = int(state >> 16) % outline.Width;
    int len = 80 + int(state >> 8) % 240;
    p.setPen(QColor(255, 255, 255, 10 + int(state % 7)));
    p.drawLine(x - len, y, x + len, y);
  }
  p.restore();
}

void PaintEdges(QImage& image, const TOutline& outline) {
  // Points beyond the picture lie in no rectangle, so the picture's border counts as an edge too.
  auto in = [&](int x, int y) { return outline.Contains(x, y); };
  for (int y = 0; y < outline.Height; ++y)
    for (int x = 0; x < outline.Width; ++x) {
      if (!in(x, y)) continue;
      const bool upLeft1 = !in(x - 1, y) || !in(x, y - 1);
      const bool downRight1 = !in(x + 1, y) || !in(x, y + 1);
      const bool upLeft2 = !in(x - 2, y) || !in(x, y - 2) || !in(x - 1, y - 1);
      const bool downRight2 = !in(x + 2, y) || !in(x, y + 2) || !in(x + 1, y + 1);
      QColor c;
      // The first match wins: the outer pixel before the inner, light before shade. On the pod's
      // left side x = 1 gets kEdgeLight, and x = 2 the mean with kBodyTop, red (200 + 90) / 2 =
      // 145.
      if (upLeft1)
        c = kEdgeLight;
      else if (downRight1)
        c = kEdgeShade;
      else if (upLeft2)
        c = QColor::fromRgb(qRgb((kEdgeLight.red() + kBodyTop.red()) / 2, (kEdgeLight.green() + kBodyTop.green()) / 2,
                                 (kEdgeLight.blue() + kBodyTop.blue()) / 2));
      else if (downRight2)
        c = kEdgeShade.darker(115);
      else
        continue;
      image.setPixelColor(x, y, c);
    }
}

void PaintWell(QPainter& p, const QRect& floor, int radius) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF rim = QRectF(floor).adjusted(-2.5, -2.5, 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1e, 0x24, 0x2c));
  // The dark copy shifted up and the light one shifted down show only as slivers around the kWell
  // layer, which makes the well look sunken.
  p.drawRoundedRect(rim.translated(-0.5, -0.5), radius + 2, radius + 2);
  p.setBrush(QColor(0x9a, 0xa6, 0xb6));
  p.drawRoundedRect(rim.translated(0.7, 0.7), radius + 2, radius + 2);
  p.setBrush(kWell);
  p.drawRoundedRect(rim, radius + 2, radius + 2);
  p.restore();
  // Squares the floor's corners, which a larger radius would round off: at radius 8 they lie 10.6
  // from the arc's centre, beyond its 10.
  p.fillRect(floor, kWell);
}

// The painter keeps `colour` as its pen afterwards.
void PaintText(QPainter& p, const QRect& box, int flags, const QString& text, const QColor& colour) {
  p.setPen(kTextShadow);
  p.drawText(box.translated(1, 1), flags, text);
  p.setPen(colour);
  p.drawText(box, flags, text);
}

}  // namespace style
