// The window shape record (Mask2): a byte count followed by a rectangle
// region block. Little-endian throughout:
//   0   byte count N of what follows (0: no shape, the window stays rectangular)
//   4   header size, 32
//   8   region type, 1 (rectangles)
//   12  rectangle count C
//   16  byte count of the rectangles, 16 * C
//   20  bounding rectangle: left, top, right, bottom (signed)
//   36  C rectangles, left, top, right, bottom, right and bottom exclusive,
//       in bands from top to bottom, left to right within a band
// so N = 32 + 16 * C and the record is 4 + N bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/types.h"

struct TWindowShape {
  TRect Bounds;
  // Empty: no shape.
  std::vector<TRect> Rects;
};

// Coordinates beyond this are refused: the window system keeps shapes in
// 16-bit coordinates.
constexpr int kMaxShapeCoordinate = 32767;

// Reads a whole record. Anything that is not a well-formed banded region is
// refused with EInvalidGraphic naming what is wrong: short or overlong data,
// a wrong header, counts that disagree, empty or inverted rectangles,
// rectangles out of band order, overlapping or touching within a band, or
// outside the bounding rectangle, coordinates out of range. An empty span or a
// byte count of 0 gives no shape.
TWindowShape ReadShapeRecord(std::span<const std::uint8_t> bytes);

// The record of rectangles already in band order; the bounding rectangle is
// computed. No rectangles give the 4-byte record of no shape. The result is
// checked by ReadShapeRecord, so a malformed list raises EInvalidGraphic.
std::vector<std::uint8_t> WriteShapeRecord(const std::vector<TRect>& rects);

// The banded rectangles of a shape given row by row: rows[y] lists the
// half-open spans [left, right) of row top + y, sorted and apart. Rows with the
// same spans one after another become one band.
struct TSpan {
  int Left = 0;
  int Right = 0;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};
std::vector<TRect> BandsFromRows(int top, const std::vector<std::vector<TSpan>>& rows);
