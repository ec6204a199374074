// The small steps that put the program's skin assets on its windows.
#pragma once

#include <string_view>

#include "platform/core/types.h"

class TForm;
class TCoolForm;
class TCoolButton;

// The skinned background of a window, with its skin picture and window
// shape record; it places itself on the window as its next child control.
TCoolForm* MakeSkin(TForm& form, std::string_view name, std::string_view skin, std::string_view shape);
// A glyph button at the given bounds with its strip, added as the window's
// next child control.
TCoolButton* MakeGlyphButton(TForm& form, std::string_view name, const TRect& bounds, std::string_view glyph);
// Puts the program's icon (its 16 and 32 pixel images) on the window.
void SetWindowIcon(TForm& form);
