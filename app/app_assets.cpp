/*
 * Builds the skin, the glyph buttons and the icon of a window out of resources looked up by name.
 * The two Make functions name the control, load its picture and hand it back for the caller to
 * wire up.
 */
#include "app/app_assets.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include "platform/core/resources.h"
#include "platform/skin/cool_button.h"
#include "platform/skin/cool_form.h"
#include "platform/skin/skin_resources.h"
#include "platform/ui/forms.h"
#include "resources/asset_names.h"

TCoolForm* MakeSkin(TForm& form, std::string_view name, std::string_view skin, std::string_view shape) {
  auto* cool = new TCoolForm(&form);
  cool->SetName(std::string(name));
  LoadSkinResources(*cool, skin, shape);
  return cool;
}

TCoolButton* MakeGlyphButton(TForm& form, std::string_view name, const TRect& bounds, std::string_view glyph) {
  auto* button = new TCoolButton(&form);
  button->SetName(std::string(name));
  button->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  LoadGlyphResource(*button, glyph);
  button->SetParent(&form);
  return button;
}

void SetWindowIcon(TForm& form) {
  auto bytes = FindResource(assets::kProgramIcon);
  if (bytes.empty()) return;  // a window without an icon is still a window
  // QBuffer keeps only a pointer to the array, so data is declared before buffer and reader and
  // outlives both.
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "ICO");
  QIcon icon;
  for (int i = 0; i < reader.imageCount(); ++i) {
    QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    // Reading does not move on within an ICO, so the jump does. An image that fails to decode is
    // left out and the rest still go in.
    if (!reader.jumpToNextImage()) break;
  }
  form.Widget()->setWindowIcon(icon);
}
