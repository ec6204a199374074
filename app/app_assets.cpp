#include "app_assets.h"

#include <QIcon>
#include <QImage>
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
  auto bytes = FindResource("MAINICON");
  if (bytes.empty()) return;
  QIcon icon;
  // The icon file holds the 16 and 32 pixel images; Qt's icon reader gives the first.
  QImage image = QImage::fromData(bytes.data(), int(bytes.size()), "ICO");
  if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  form.Widget()->setWindowIcon(icon);
}
