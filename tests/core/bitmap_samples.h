// Bitmaps with known content for the graphics tests, and comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmap.h"
#include "streams.h"

// A bitmap of the format whose every pixel differs from its neighbours: the
// raw bytes of deep formats follow a pattern; indexed ones use a palette of
// 2^bits - 1 entries (1 bit: 2) so that short colour tables are exercised.
std::unique_ptr<TBitmap> PatternBitmap(TPixelFormat format, int width, int height);

// A bitmap filled with one colour.
std::unique_ptr<TBitmap> FlatBitmap(TPixelFormat format, int width, int height, TColor colour);

// The BMP file image the bitmap writes.
std::vector<std::uint8_t> BMPBytes(TBitmap& bitmap);
// A memory stream holding the bytes, at position 0.
void FillStream(TMemoryStream& stream, const std::vector<std::uint8_t>& bytes);

// Same size, format and palette, and the same colour at every pixel.
::testing::AssertionResult SameImage(const TBitmap& expected, const TBitmap& actual);

// Reads the little-endian 16- and 32-bit numbers of a header.
std::uint32_t LE16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t LE32(const std::vector<std::uint8_t>& bytes, std::size_t at);

std::string FormatName(TPixelFormat format);
