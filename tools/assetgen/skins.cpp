/*
 * Paints the two window skins in layers: a flat colour outside the outline, the metal body, then
 * wells, frames and text clipped to the outline, and the edge lines last. Positions come from the
 * layout constants and the shape from the outline passed in, so the coordinates here have to agree
 * with both.
 */
#include "tools/assetgen/skins.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/assetgen/style.h"

namespace {

// Sized in pixels rather than points, so that the text keeps to its pixel boxes whatever the
// resolution of the paint device.
QFont Font(int pixels, bool bold) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// A chrome frame around the viewer, recessed into the plate.
void PaintViewerFrame(QPainter& p) {
  const QRect v = layout::kViewer;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF outer = QRectF(v).adjusted(-6, -6, 6, 6);
  p.setBrush(QColor(0x24, 0x2a, 0x32));
  p.drawRoundedRect(outer, 7, 7);
  QLinearGradient chrome(outer.topLeft(), outer.bottomRight());
  chrome.setColorAt(0, QColor(0xd6, 0xdd, 0xe6));
  chrome.setColorAt(0.5, QColor(0x7c, 0x87, 0x96));
  chrome.setColorAt(1, QColor(0xb4, 0xbe, 0xcb));
  p.setBrush(chrome);
  p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 6, 6);
  p.setBrush(QColor(0x2e, 0x35, 0x3f));
  p.drawRoundedRect(QRectF(v).adjusted(-2, -2, 2, 2), 3, 3);
  p.restore();
  // Filled after the restore, so the viewer's 640 x 480 pixels get one flat colour over the
  // rounded, smoothed lip.
  p.fillRect(v, style::kViewer);
}

// Fine grooves beside the grip ridges on the right edge.
void PaintGrip(QPainter& p) {
  for (int i = 0; i < 12; ++i) {
    // The same start, pitch and count as the Ridges piece of MainOutline (140, 8 + 8, 12); the
    // grooves end at x = 734, where the ridges begin. Change both together.
    const int y = 140 + 16 * i;
    p.fillRect(726, y + 1, 8, 2, QColor(0xa8, 0xb3, 0xc2));
    p.fillRect(726, y + 5, 8, 2, QColor(0x30, 0x37, 0x41));
  }
}

}  // namespace

QImage MainSkin(const TOutline& outline) {
  QImage image(outline.Width, outline.Height, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and the painting below stays inside the outline, so the
  // rest must be filled here.
  image.fill(style::kOutside);
  {
    // The block ends the painter before PaintEdges changes the image's pixels directly.
    QPainter p(&image);
    style::PaintBody(p, outline);
    // PaintBody restores the painter's state on leaving, its clip included, so the clip is set
    // again for what follows.
    p.setClipRegion(outline.Region());
    PaintViewerFrame(p);
    PaintGrip(p);
    for (QPoint b : layout::kTitleButtons) style::PaintWell(p, QRect(b, QSize(25, 25)), 6);
    for (QPoint b : layout::kModeButtons) style::PaintWell(p, QRect(b, QSize(25, 25)), 6);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Font(17, true));
    style::PaintText(p, QRect(96, 9, 300, 28), Qt::AlignLeft | Qt::AlignVCenter, "KELVARO 360", style::kText);
    // A groove along the foot under the viewer.
    p.fillRect(300, 533, 140, 1, QColor(0x2a, 0x31, 0x3a));
    // A light line directly under a dark one reads as a cut in the metal.
    p.fillRect(300, 534, 140, 1, QColor(0x8c, 0x97, 0xa6));
  }
  style::PaintEdges(image, outline);
  return image;
}

QImage CreditsSkin(const TOutline& outline) {
  QImage image(outline.Width, outline.Height, QImage::Format_RGB32);
  image.fill(style::kOutside);
  {
    QPainter p(&image);
    style::PaintBody(p, outline);
    p.setClipRegion(outline.Region());
    style::PaintWell(p, layout::kCreditsSmallClose, 6);
    // The floor ends at 371 + 27 = 398, the bottom of the outline, so the clip cuts off the lower
    // rim.
    style::PaintWell(p, layout::kCreditsWideClose, 8);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setFont(Font(22, true));
    style::PaintText(p, QRect(20, 18, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, "Kelvaro 360", style::kText);
    p.setFont(Font(11, false));
    style::PaintText(p, QRect(22, 48, 240, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("Visor de secuencias de 360°"), QColor(0xb8, 0xc6, 0xd6));
    // From 20 to 282, which leaves 16 pixels to the plate's edge on either side (4 and 298).
    p.fillRect(20, 70, 262, 1, QColor(0x2a, 0x31, 0x3a));
    p.fillRect(20, 71, 262, 1, QColor(0x9a, 0xa6, 0xb6));

    // Text wraps at the width of its box, and without TextDontClip Qt cuts off what falls below
    // it. A longer text needs a taller box, and the boxes under it moved down.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    p.setFont(Font(11, false));
    style::PaintText(p, QRect(22, 80, 258, 64), flags,
                     QString::fromUtf8("Muestra un objeto fotografiado en una vuelta completa. "
                                       "Arrastre la imagen con el ratón para girarlo a mano, "
                                       "o déjelo girar solo en el modo automático."),
                     style::kText);
    p.setFont(Font(12, true));
    style::PaintText(p, QRect(22, 150, 258, 18), flags, QString::fromUtf8("Utiliza"), style::kText);
    p.setFont(Font(11, true));
    style::PaintText(p, QRect(30, 172, 250, 16), flags, "Qt 6", style::kText);
    p.setFont(Font(10, false));
    style::PaintText(p, QRect(30, 188, 250, 30), flags,
                     QString::fromUtf8("The Qt Company. Licencia GNU LGPL versión 3."), QColor(0xc4, 0xcf, 0xdb));
    p.setFont(Font(11, true));
    style::PaintText(p, QRect(30, 214, 250, 16), flags, "libjpeg-turbo", style::kText);
    p.setFont(Font(10, false));
    // The box reaches down to 310 but the line of keys starts at 292, so this text has 62 pixels
    // of height before the two overlap.
    style::PaintText(p, QRect(30, 230, 250, 80), flags,
                     QString::fromUtf8("Licencia IJG y licencia BSD modificada. "
                                       "This software is based in part on the work of "
                                       "the Independent JPEG Group."),
                     QColor(0xc4, 0xcf, 0xdb));
    // The keys, in one line: the full list is in kelvaro360 --help.
    p.setFont(Font(10, true));
    style::PaintText(p, QRect(22, 292, 258, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("Teclas: ← →  Inicio  Espacio  + −  F  Ctrl+O  Esc"), QColor(0xb8, 0xc6, 0xd6));
    p.fillRect(20, 318, 262, 1, QColor(0x2a, 0x31, 0x3a));
    p.fillRect(20, 319, 262, 1, QColor(0x9a, 0xa6, 0xb6));
    p.setFont(Font(10, false));
    style::PaintText(p, QRect(22, 326, 258, 30), flags,
                     QString::fromUtf8("Arrastre esta ventana por su fondo para moverla."), QColor(0xb8, 0xc6, 0xd6));
  }
  style::PaintEdges(image, outline);
  return image;
}
