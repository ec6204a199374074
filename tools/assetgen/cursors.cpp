/*
 * Draws the two hand pictures and the round program icon with QPainter, and packs finished
 * pictures into the bytes of cursor and icon files. The drawing functions start from a transparent
 * canvas and return a QImage. CursorFile and IconFile take such pictures, have ImageBlock build
 * the part both formats share, and put the file header and directory in front of it. Nothing is
 * written to disk here: the caller gets byte vectors and saves them.
 */
#include "tools/assetgen/cursors.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/core/bitmap.h"
#include "platform/core/little_endian.h"
#include "tools/assetgen/raster.h"

namespace {

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Turns soft alpha into a yes or no, since the masks have one bit per pixel: alpha 127 counts as
// transparent, 128 as opaque.
bool Opaque(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) >= 128; }

// The image block of an icon or cursor entry: the info header (height doubled
// for the two masks), the colour table, the colour pixels, the transparency
// mask (set where the screen shows through).
std::vector<std::uint8_t> ImageBlock(int width, int height, int bits, const std::vector<TRGBQuad>& palette,
                                     const std::vector<std::uint8_t>& colourBits, const QImage& alpha) {
  std::vector<std::uint8_t> mask = MaskBits(width, height, [&](int x, int y) { return !Opaque(alpha, x, y); });
  std::vector<std::uint8_t> out;
  AppendU32LE(out, 40);
  AppendU32LE(out, std::uint32_t(width));
  // A 32 pixel picture is announced as 64 rows: 32 of colour and 32 of mask.
  AppendU32LE(out, std::uint32_t(2 * height));
  AppendU16LE(out, 1);
  AppendU16LE(out, std::uint16_t(bits));
  AppendU32LE(out, 0);  // uncompressed
  // Counts the colour pixels and the mask, but not the header or the colour table.
  AppendU32LE(out, std::uint32_t(colourBits.size() + mask.size()));
  AppendU32LE(out, 0);
  AppendU32LE(out, 0);
  // Zero tells a reader to expect 2^bits table entries, so the palette passed in must have that
  // many: 2 at 1 bit, 16 at 4, 256 at 8.
  AppendU32LE(out, 0);  // the full table of the depth
  AppendU32LE(out, 0);
  for (const TRGBQuad& c : palette) out.insert(out.end(), {c.Blue, c.Green, c.Red, 0});
  Append(out, colourBits);
  Append(out, mask);
  return out;
}

// The icon image at one depth: transparent pixels are black with the mask set.
std::vector<std::uint8_t> IconImage(const QImage& picture, TPixelFormat format) {
  QImage flat = picture.convertToFormat(QImage::Format_ARGB32);
  // Drawing an icon keeps the screen where the mask is set and then XORs the colour in. Black
  // leaves those screen pixels as they are; another colour would tint or invert them.
  for (int y = 0; y < flat.height(); ++y)
    for (int x = 0; x < flat.width(); ++x)
      flat.setPixel(x, y, Opaque(flat, x, y) ? (flat.pixel(x, y) | 0xFF000000u) : 0xFF000000u);
  std::unique_ptr<TBitmap> bitmap;
  if (format == TPixelFormat::pf8bit) {
    bitmap = ToBitmap8(flat.convertToFormat(QImage::Format_RGB32), 256);
  } else {
    bitmap = ToBitmap24(flat);
    bitmap->SetPixelFormat(format);  // the 16 standard colours, nearest
  }
  const int bits = BitsPerPixel(format);
  // Whole rows are copied, with any padding the stride contains.
  const std::size_t bytes = std::size_t(bitmap->Stride()) * std::size_t(bitmap->Height());
  std::vector<std::uint8_t> colour(bitmap->Bits(), bitmap->Bits() + bytes);
  // The mask comes from the picture as passed in, because the loop above made every pixel of flat
  // opaque and its alpha no longer tells the shape.
  return ImageBlock(picture.width(), picture.height(), bits, bitmap->Palette(), colour, picture);
}

// The fill is needed because a new QImage holds uninitialised pixels.
QImage Canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Without antialiasing each pixel ends up plain black, plain white or untouched, which is what a
// 1-bit cursor can hold.
void Outline(QImage& image, const QPainterPath& path) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPath(path);
}

}  // namespace

QImage OpenHand() {
  QPainterPath hand;
  // The parts overlap; the default odd-even rule would leave holes where two of them cover the
  // same spot.
  hand.setFillRule(Qt::WindingFill);
  hand.addRoundedRect(QRectF(9, 13, 14, 13), 4, 4);    // palm
  hand.addRoundedRect(QRectF(9, 6, 3, 11), 1.5, 1.5);  // fingers
  hand.addRoundedRect(QRectF(12.5, 3, 3, 13), 1.5, 1.5);
  hand.addRoundedRect(QRectF(16, 4, 3, 12), 1.5, 1.5);
  hand.addRoundedRect(QRectF(19.5, 7, 3, 10), 1.5, 1.5);
  QPainterPath thumb;
  thumb.addRoundedRect(QRectF(-1.5, -6, 3, 10), 1.5, 1.5);
  // The thumb is built round its own origin, turned first and moved second. Its long end at (0,
  // -6) turns to about (-3.9, -4.6), so it leans left, away from the palm.
  hand.addPath(QTransform().translate(7.5, 19).rotate(-40).map(thumb));
  QImage image = Canvas(32);
  // Merging the parts into one outline keeps the black pen off the edges hidden inside the hand.
  Outline(image, hand.simplified());
  return image;
}

QImage ClosedHand() {
  QPainterPath fist;
  fist.setFillRule(Qt::WindingFill);
  fist.addRoundedRect(QRectF(8, 12, 16, 13), 4, 4);
  // The four knuckles start at x = 8, 12, 16 and 20 and together span the fist's width, 8 to 24.
  for (int i = 0; i < 4; ++i) fist.addRoundedRect(QRectF(8 + 4 * i, 9, 4, 7), 2, 2);  // knuckles
  fist.addRoundedRect(QRectF(5, 14, 7, 5), 2.5, 2.5);                                 // thumb folded across
  QImage image = Canvas(32);
  Outline(image, fist.simplified());
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  // simplified() removed the edges between the knuckles, so short lines at x = 12, 16 and 20 bring
  // them back.
  for (int i = 1; i < 4; ++i) p.drawLine(8 + 4 * i, 11, 8 + 4 * i, 14);  // between the fingers
  p.drawLine(12, 18, 15, 18);                                            // the thumb's tip
  return image;
}

QImage ProgramIcon(int size) {
  QImage image = Canvas(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QLinearGradient g(0, 0, 0, s);
  g.setColorAt(0, QColor(0x6c, 0x93, 0xbe));
  g.setColorAt(1, QColor(0x24, 0x3c, 0x58));
  p.setPen(QPen(QColor(0x18, 0x26, 0x36), s / 16));
  p.setBrush(g);
  // The inset is half the pen's width, so the rim just reaches the canvas edge: at size 32 the pen
  // is 2 wide, the ellipse runs from 1 to 31 and the ink from 0 to 32.
  p.drawEllipse(QRectF(s / 32, s / 32, s - s / 16, s - s / 16));
  // A turning arrow round a small turntable.
  const QRectF ring(s * 0.24, s * 0.24, s * 0.52, s * 0.52);
  p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. From 80
  // degrees over 280 leaves a gap at the upper right for the arrow head.
  p.drawArc(ring, 80 * 16, 280 * 16);
  QPainterPath head;
  // The arc's start: half of cos 80 is about 0.09 of the ring's width, and at that angle the
  // height is nearly the ring's top.
  const QPointF tip = ring.center() + QPointF(ring.width() * 0.09, -ring.height() / 2);
  head.moveTo(tip + QPointF(s * 0.14, 0));
  head.lineTo(tip + QPointF(-s * 0.04, -s * 0.13));
  head.lineTo(tip + QPointF(-s * 0.04, s * 0.13));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(head);
  p.setBrush(QColor(0xff, 0xc8, 0x40));
  p.drawEllipse(ring.center(), s * 0.09, s * 0.09);
  return image;
}

std::vector<std::uint8_t> CursorFile(const QImage& picture, int hotX, int hotY) {
  const int w = picture.width(), h = picture.height();
  // Transparent pixels answer false and so become black, as the mask needs them to be.
  auto white = [&](int x, int y) { return Opaque(picture, x, y) && qGray(picture.pixel(x, y)) >= 128; };
  const std::vector<TRGBQuad> palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const std::vector<std::uint8_t> block = ImageBlock(w, h, 1, palette, MaskBits(w, h, white), picture);
  std::vector<std::uint8_t> out;
  AppendU16LE(out, 0);
  AppendU16LE(out, 2);  // cursor
  AppendU16LE(out, 1);
  // Sizes are single bytes, so 256 would be stored as 0, which the format reads as 256.
  out.insert(out.end(), {std::uint8_t(w), std::uint8_t(h), 2, 0});
  // In a cursor entry the hot spot takes the two fields where an icon entry has planes and bit
  // depth.
  AppendU16LE(out, std::uint16_t(hotX));
  AppendU16LE(out, std::uint16_t(hotY));
  AppendU32LE(out, std::uint32_t(block.size()));
  // The block starts right after the 6 byte header and the single 16 byte entry, at byte 22.
  AppendU32LE(out, 6 + 16);
  Append(out, block);
  return out;
}

std::vector<std::uint8_t> IconFile(const QImage& small, const QImage& large) {
  struct Entry {
    const QImage* Picture;
    TPixelFormat Format;
  };
  const Entry entries[] = {{&small, TPixelFormat::pf4bit},
                           {&large, TPixelFormat::pf4bit},
                           {&small, TPixelFormat::pf8bit},
                           {&large, TPixelFormat::pf8bit}};
  std::vector<std::vector<std::uint8_t>> blocks;
  // The blocks are built before the directory because each entry states its block's size and
  // position.
  for (const Entry& e : entries) blocks.push_back(IconImage(*e.Picture, e.Format));

  std::vector<std::uint8_t> out;
  AppendU16LE(out, 0);
  AppendU16LE(out, 1);  // icon
  AppendU16LE(out, std::uint16_t(std::size(entries)));
  // With four entries the first block starts at 6 + 16 * 4 = 70; each later offset adds the sizes
  // of the blocks before it.
  std::uint32_t offset = 6 + 16 * std::uint32_t(std::size(entries));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    // Only the width is read and it is written for both sides, so the pictures must be square.
    const int size = entries[i].Picture->width();
    const bool sixteen = entries[i].Format == TPixelFormat::pf4bit;
    out.insert(out.end(), {std::uint8_t(size), std::uint8_t(size), std::uint8_t(sixteen ? 16 : 0), 0});
    AppendU16LE(out, 1);
    AppendU16LE(out, sixteen ? 4 : 8);
    AppendU32LE(out, std::uint32_t(blocks[i].size()));
    AppendU32LE(out, offset);
    offset += std::uint32_t(blocks[i].size());
  }
  // The blocks must follow in the order of the entries, or the offsets above would point at the
  // wrong images.
  for (const auto& b : blocks) Append(out, b);
  return out;
}
