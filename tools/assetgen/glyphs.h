// Glyph strips of four cells (normal, disabled, pressed, pointer over) and the
// progress cell. The bottom-left pixel of each cell, and every pixel outside
// the button's rounded face, is style::kKey.
#pragma once

#include <QImage>
#include <QString>

enum class TSymbol { Hand, Turn, Info, Minimise, Close };

QImage GlyphStrip(TSymbol symbol, int cellSize);
// A wide strip whose cells carry a word.
QImage WordStrip(const QString& word, int cellWidth, int cellHeight);
// One lit segment of the loading strip, on the empty viewer's colour.
QImage ProgressCell();
