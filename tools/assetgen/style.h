// The colours and helpers the skins and glyphs share, so that a glyph's soft
// edge blends into the well of the skin it sits on.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRgb>

#include "tools/assetgen/shapes.h"

namespace style {

inline const QColor kOutside{0x70, 0x78, 0x84};  // never shown; not black either
inline const QColor kBodyTop{0x5a, 0x65, 0x74};
inline const QColor kBodyBottom{0x39, 0x41, 0x4c};
inline const QColor kEdgeLight{0xc8, 0xd1, 0xdc};
inline const QColor kEdgeShade{0x86, 0x90, 0x9e};
inline const QColor kWell{0x2a, 0x32, 0x3d};    // flat, under every button
inline const QColor kViewer{0x16, 0x1b, 0x22};  // the empty viewer, and behind a progress cell
inline const QColor kText{0xe4, 0xea, 0xf1};
inline const QColor kTextShadow{0x22, 0x28, 0x30};
inline constexpr QRgb kKey = qRgb(0xff, 0x00, 0xff);  // the transparent corners of a glyph cell

// The body of a window inside its outline: a brushed-metal gradient.
void PaintBody(QPainter& p, const TOutline& outline);
// Two pixels of light along edges that face up or left, shade along the others.
void PaintEdges(QImage& image, const TOutline& outline);
// A recessed well with a flat floor of kWell exactly covering `floor`.
void PaintWell(QPainter& p, const QRect& floor, int radius);
// Text with a soft shadow below it.
void PaintText(QPainter& p, const QRect& box, int flags, const QString& text, const QColor& colour);

}  // namespace style
