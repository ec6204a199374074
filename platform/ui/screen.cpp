#include "platform/ui/screen.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform/core/cursor_file.h"
#include "platform/core/exceptions.h"
#include "platform/core/resources.h"

namespace {

// Windows' masks in Qt's terms: an opaque pixel is black or white by its
// colour; a transparent one with the XOR bit set inverts the screen.
QCursor CursorOf(const TCursorImage& image) {
  QImage bitmap(image.Width, image.Height, QImage::Format_MonoLSB);
  QImage mask(image.Width, image.Height, QImage::Format_MonoLSB);
  // Qt's bitmaps: index 1 (colour 1) is black in the image, opaque in the mask.
  const QList<QRgb> table = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
  bitmap.setColorTable(table);
  mask.setColorTable(table);
  bitmap.fill(0);
  mask.fill(0);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      std::size_t i = std::size_t(y) * std::size_t(image.Width) + std::size_t(x);
      int xorBit = image.XorMask[i];
      bool opaque = image.AndMask[i] == 0;
      std::uint32_t c = image.Colors[xorBit];
      int luminance = 299 * int(c & 0xFF) + 587 * int((c >> 8) & 0xFF) + 114 * int((c >> 16) & 0xFF);
      bool black = opaque ? luminance < 128000 : xorBit != 0;
      bitmap.setPixel(x, y, black ? 1 : 0);
      mask.setPixel(x, y, opaque ? 1 : 0);
    }
  }
  return QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), image.HotX, image.HotY);
}

// Empty when there is no screen at all.
QRect PrimaryGeometry() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

}  // namespace

TCursorHandle LoadCursorResource(std::string_view name) {
  auto bytes = FindResource(name);
  if (bytes.empty()) return nullptr;
  try {
    return std::make_shared<const QCursor>(CursorOf(ReadCursorFile(bytes)));
  } catch (const EInvalidGraphic&) {
    return nullptr;  // a broken cursor loads as none, like a missing one
  }
}

int TScreen::Left() const { return PrimaryGeometry().left(); }
int TScreen::Top() const { return PrimaryGeometry().top(); }
int TScreen::Width() const { return PrimaryGeometry().width(); }
int TScreen::Height() const { return PrimaryGeometry().height(); }

QCursor TScreen::Cursors(TCursor index) const {
  auto it = FCursors.find(index);
  if (it != FCursors.end()) return *it->second;
  switch (index) {
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    case crHourGlass:
      return QCursor(Qt::WaitCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

void TScreen::SetCursors(TCursor index, TCursorHandle handle) {
  if (handle)
    FCursors[index] = std::move(handle);
  else
    FCursors.erase(index);
}

TScreen* TScreenAccess::operator->() const { return &**this; }

TScreen& TScreenAccess::operator*() const {
  static TScreen screen;
  return screen;
}
