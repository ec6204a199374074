// Names of the resources compiled into the program (resources/CMakeLists.txt).
#pragma once

namespace assets {

// Main window
inline constexpr const char* kMainSkin = "SKIN_MAIN";          // 742 x 550, 24 bits
inline constexpr const char* kMainShape = "SHAPE_MAIN";        // Mask2 record, 105 rectangles
inline constexpr const char* kGlyphCredits = "GLYPH_CREDITS";  // 100 x 25, 24 bits, four cells
inline constexpr const char* kGlyphMinimise = "GLYPH_MINIMISE";
inline constexpr const char* kGlyphClose = "GLYPH_CLOSE";
inline constexpr const char* kGlyphManual = "GLYPH_MANUAL";
inline constexpr const char* kGlyphAuto = "GLYPH_AUTO";
inline constexpr const char* kProgressCell = "PROGRESS_CELL";  // 16 x 30, 8 bits, 255 colours

// Credits window
inline constexpr const char* kCreditsSkin = "SKIN_CREDITS";                   // 300 x 400, 8 bits, 255 colours
inline constexpr const char* kCreditsShape = "SHAPE_CREDITS";                 // Mask2 record, 65 rectangles
inline constexpr const char* kCreditsClose = "GLYPH_CREDITS_CLOSE";           // 100 x 25, 8 bits, 141 colours
inline constexpr const char* kCreditsCloseWide = "GLYPH_CREDITS_CLOSE_WIDE";  // 496 x 27, 8 bits, 255 colours

// Pointers and icon
inline constexpr const char* kOpenHandCursor = "CRSMANOABIERTA";    // .cur, hot spot 15, 15
inline constexpr const char* kClosedHandCursor = "CRSMANOCERRADA";  // .cur, hot spot 0, 0
inline constexpr const char* kProgramIcon = "MAINICON";             // .ico, 16 and 32 pixels, 16 and 256 colours

}  // namespace assets
