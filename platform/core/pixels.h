// Pixels of one DIB row in any of the bitmap formats, to and from colours.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/palette.h"

// Colours of `count` pixels of a row, from pixel x on. Indexed pixels take
// their palette entry; an index the palette does not reach reads as black.
// The Reserved byte of every colour read is 0.
void DecodePixels(TPixelFormat format, const std::vector<TRGBQuad>& palette, const std::uint8_t* row, int x, int count,
                  TRGBQuad* out);

// Stores `count` colours into a row from pixel x on; indexed formats store the
// nearest entry that `matcher` finds in their palette (not used otherwise).
void EncodePixels(TPixelFormat format, TColorMatcher* matcher, std::uint8_t* row, int x, int count, const TRGBQuad* in);

// The palette index of pixel x of an indexed row, and storing one.
std::uint8_t IndexAt(TPixelFormat format, const std::uint8_t* row, int x);
void SetIndexAt(TPixelFormat format, std::uint8_t* row, int x, std::uint8_t index);
