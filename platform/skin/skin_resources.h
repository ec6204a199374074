// Skins, glyph strips and shape records from the program's named resources.
#pragma once

#include <string_view>

class TBitmap;
class TCoolForm;
class TCoolButton;

// A BMP resource into a bitmap. A missing resource raises EInvalidGraphic
// ("Resource NAME not found"), as does a broken one.
void LoadBitmapResource(TBitmap& bitmap, std::string_view name);

// The skin picture and shape record of a background, and a button's strip.
void LoadSkinResources(TCoolForm& form, std::string_view picture, std::string_view mask);
void LoadGlyphResource(TCoolButton& button, std::string_view name);
