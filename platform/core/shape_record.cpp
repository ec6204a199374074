#include "platform/core/shape_record.h"

#include <algorithm>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"

namespace {

constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint32_t kRegionRectangles = 1;
constexpr std::size_t kRectSize = 16;

[[noreturn]] void Refuse(const std::string& why) { throw EInvalidGraphic("Invalid window shape data: " + why); }

TRect RectAt(std::span<const std::uint8_t> b, std::size_t at) {
  return {ReadI32LE(b, at), ReadI32LE(b, at + 4), ReadI32LE(b, at + 8), ReadI32LE(b, at + 12)};
}

bool InRange(int v) { return v >= -kMaxShapeCoordinate && v <= kMaxShapeCoordinate; }

void PutRect(std::vector<std::uint8_t>& out, const TRect& r) {
  // The cast keeps the two's complement bits, so negative coordinates come back unchanged through
  // ReadI32LE.
  for (int v : {r.Left, r.Top, r.Right, r.Bottom}) AppendU32LE(out, std::uint32_t(v));
}

// Each rectangle proper and in range; bands in order, apart within a band.
void CheckBands(const std::vector<TRect>& rects, const TRect& bounds) {
  // Comparing each rectangle with its predecessor is enough: a band's members are adjacent in the
  // list and share top and bottom, so the predecessor's bottom is the whole band's.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    const std::string which = "rectangle " + std::to_string(i);
    if (!InRange(r.Left) || !InRange(r.Top) || !InRange(r.Right) || !InRange(r.Bottom))
      Refuse(which + " is out of range");
    if (r.Left >= r.Right || r.Top >= r.Bottom) Refuse(which + " is empty");
    if (r.Left < bounds.Left || r.Top < bounds.Top || r.Right > bounds.Right || r.Bottom > bounds.Bottom)
      Refuse(which + " lies outside the bounding rectangle");
    if (i == 0) continue;
    const TRect& p = rects[i - 1];
    if (r.Top == p.Top) {
      if (r.Bottom != p.Bottom) Refuse(which + " has another height than its band");
      // Equality is refused too: with an exclusive right edge, [0, 5) and [5, 9) touch and should
      // have been one rectangle. Vertically, a band may start exactly where the previous one ends,
      // or leave a gap.
      if (r.Left <= p.Right) Refuse(which + " is not apart from the one before it in its band");
    } else if (r.Top < p.Bottom) {
      Refuse(which + " starts above the end of the band before it");
    }
  }
}

}  // namespace

TWindowShape ReadShapeRecord(std::span<const std::uint8_t> bytes) {
  TWindowShape shape;
  if (bytes.empty()) return shape;
  // The byte count itself takes four bytes, so this must precede the first read.
  if (bytes.size() < 4) Refuse("the byte count is cut short");
  const std::uint32_t count = ReadU32LE(bytes, 0);
  if (count == 0) {
    if (bytes.size() != 4) Refuse("data follows a byte count of 0");
    return shape;
  }
  // The count excludes its own four bytes. Once it matches and is at least 32, at least 36 bytes
  // exist, which covers every fixed field read below.
  if (count != bytes.size() - 4) Refuse("the byte count does not match the data");
  if (count < kHeaderSize) Refuse("the region header is cut short");
  if (ReadU32LE(bytes, 4) != kHeaderSize) Refuse("the region header size is not 32");
  if (ReadU32LE(bytes, 8) != kRegionRectangles) Refuse("the region is not of rectangles");
  const std::uint32_t rectCount = ReadU32LE(bytes, 12);
  // Compared in 64 bits, so no count can wrap around.
  if (std::uint64_t(kHeaderSize) + std::uint64_t(rectCount) * kRectSize != count)
    Refuse("the rectangle count does not match the byte count");
  // A zero here is accepted as not filled in; any other value must agree with the rectangle count.
  const std::uint32_t rectBytes = ReadU32LE(bytes, 16);
  if (rectBytes != 0 && std::uint64_t(rectBytes) != std::uint64_t(rectCount) * kRectSize)
    Refuse("the rectangles' byte count does not match their number");
  if (rectCount == 0) Refuse("the region has no rectangles");

  shape.Bounds = RectAt(bytes, 20);
  const TRect& b = shape.Bounds;
  if (!InRange(b.Left) || !InRange(b.Top) || !InRange(b.Right) || !InRange(b.Bottom))
    Refuse("the bounding rectangle is out of range");
  // By now rectCount is tied to the actual length of the data, so a forged count cannot cause an
  // outsized reservation.
  shape.Rects.reserve(rectCount);
  // Rectangles start at byte 4 + 32 = 36, each 16 bytes long, so the second is at 52.
  for (std::size_t i = 0; i < rectCount; ++i) shape.Rects.push_back(RectAt(bytes, 4 + kHeaderSize + i * kRectSize));
  CheckBands(shape.Rects, b);
  return shape;
}

std::vector<std::uint8_t> WriteShapeRecord(const std::vector<TRect>& rects) {
  std::vector<std::uint8_t> out;
  if (rects.empty()) {
    AppendU32LE(out, 0);
    return out;
  }
  // Starting from the first rectangle rather than from zeros keeps the origin out of the bounds
  // when no rectangle reaches it.
  TRect bounds = rects.front();
  for (const TRect& r : rects) {
    bounds.Left = std::min(bounds.Left, r.Left);
    bounds.Top = std::min(bounds.Top, r.Top);
    bounds.Right = std::max(bounds.Right, r.Right);
    bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
  }
  // Computed in 64 bits so that the test below sees the true size before it is narrowed to the
  // 32-bit fields. One rectangle gives a count of 48 and a record of 52 bytes.
  const std::uint64_t rectBytes = std::uint64_t(rects.size()) * kRectSize;
  if (kHeaderSize + rectBytes > 0xFFFFFFFFu) Refuse("too many rectangles");
  AppendU32LE(out, std::uint32_t(kHeaderSize + rectBytes));
  AppendU32LE(out, kHeaderSize);
  AppendU32LE(out, kRegionRectangles);
  AppendU32LE(out, std::uint32_t(rects.size()));
  AppendU32LE(out, std::uint32_t(rectBytes));
  PutRect(out, bounds);
  for (const TRect& r : rects) PutRect(out, r);
  // The parsed shape is discarded; the call is made for the exception it raises on a bad list.
  ReadShapeRecord(out);
  return out;
}

std::vector<TRect> BandsFromRows(int top, const std::vector<std::vector<TSpan>>& rows) {
  std::vector<TRect> rects;
  std::size_t y = 0;
  while (y < rows.size()) {
    std::size_t end = y + 1;
    while (end < rows.size() && rows[end] == rows[y]) ++end;
    for (const TSpan& s : rows[y]) rects.push_back({s.Left, top + int(y), s.Right, top + int(end)});
    y = end;
  }
  return rects;
}
