// The program's skin assets, compiled in as named resources, and the small
// steps that put them on a window.
#pragma once

#include <string_view>

#include "types.h"

class TBitmap;
class TForm;
class TCoolForm;
class TCoolButton;

inline constexpr std::string_view kMainSkin = "MAINSKIN";
inline constexpr std::string_view kMainShape = "MAINSHAPE";
inline constexpr std::string_view kAboutGlyph = "BTABOUT";
inline constexpr std::string_view kMinGlyph = "BTMIN";
inline constexpr std::string_view kExitGlyph = "BTEXIT";
inline constexpr std::string_view kManualGlyph = "BTMANUAL";
inline constexpr std::string_view kAutoGlyph = "BTAUTO";
inline constexpr std::string_view kProgressCell = "PROGBARITEM";
inline constexpr std::string_view kAboutSkin = "ABOUTSKIN";
inline constexpr std::string_view kAboutShape = "ABOUTSHAPE";
inline constexpr std::string_view kAboutCloseGlyph = "ABOUTBTEXIT";
inline constexpr std::string_view kAboutWideCloseGlyph = "ABOUTBTCERRAR";
inline constexpr std::string_view kIcon = "MAINICON";

// Loads a bitmap resource (a BMP file image) into the bitmap; a resource
// that is not there raises Exception "Resource <name> not found".
void LoadBitmapResource(std::string_view name, TBitmap& bitmap);

// The skinned background of a window: client-aligned, the skin picture and
// the window shape record; added as the window's next child control.
TCoolForm* MakeSkin(TForm& form, std::string_view name, std::string_view skin, std::string_view shape);
// A glyph button at the given bounds with its strip, added as the window's
// next child control.
TCoolButton* MakeGlyphButton(TForm& form, std::string_view name, const TRect& bounds, std::string_view glyph);
// Puts the program's icon (16 and 32 pixels) on the window.
void SetWindowIcon(TForm& form);
