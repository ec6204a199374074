#include "app_assets.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include "bitmap.h"
#include "cool_button.h"
#include "cool_form.h"
#include "exceptions.h"
#include "forms.h"
#include "resources.h"
#include "streams.h"

namespace {
std::span<const std::uint8_t> RequireResource(std::string_view name) {
  auto bytes = FindResource(name);
  if (bytes.empty()) throw Exception("Resource " + std::string(name) + " not found");
  return bytes;
}
}  // namespace

void LoadBitmapResource(std::string_view name, TBitmap& bitmap) {
  auto bytes = RequireResource(name);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(0);
  bitmap.LoadFromStream(stream);
}

TCoolForm* MakeSkin(TForm& form, std::string_view name, std::string_view skin, std::string_view shape) {
  auto* cool = new TCoolForm(&form);
  cool->SetName(std::string(name));
  cool->SetAlign(TAlign::alClient);
  LoadBitmapResource(skin, cool->Picture().Bitmap());
  auto record = RequireResource(shape);
  cool->SetMask2({record.begin(), record.end()});
  cool->SetParent(&form);
  return cool;
}

TCoolButton* MakeGlyphButton(TForm& form, std::string_view name, const TRect& bounds, std::string_view glyph) {
  auto* button = new TCoolButton(&form);
  button->SetName(std::string(name));
  button->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  TBitmap strip;
  LoadBitmapResource(glyph, strip);
  button->SetGlyph(strip);
  button->SetParent(&form);
  return button;
}

void SetWindowIcon(TForm& form) {
  auto bytes = FindResource(kIcon);
  if (bytes.empty()) return;  // a window without an icon is still a window
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "ICO");
  QIcon icon;
  // Every image of the icon file (16 and 32 pixels, 16 and 256 colours).
  for (int i = 0; i < reader.imageCount(); ++i) {
    QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  form.Widget()->setWindowIcon(icon);
}
