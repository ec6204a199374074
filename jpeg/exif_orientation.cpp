#include "jpeg/exif_orientation.h"

#include <algorithm>
#include <optional>

#include "jpeg/jpeg_markers.h"

namespace {

constexpr int kMarkerAPP1 = 0xE1;
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// A TIFF structure in either byte order; every read is checked against its end.
class TTiffBytes {
 public:
  explicit TTiffBytes(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

  // Reads the byte-order mark and the magic number 42.
  bool ReadHeader() {
    if (FBytes.size() < 8) return false;
    if (FBytes[0] == 'I' && FBytes[1] == 'I')
      FBigEndian = false;
    else if (FBytes[0] == 'M' && FBytes[1] == 'M')
      FBigEndian = true;
    else
      return false;
    return U16(2) == 42;
  }
  std::optional<std::uint16_t> U16(std::size_t at) const {
    if (at > FBytes.size() || FBytes.size() - at < 2) return std::nullopt;
    const std::uint8_t a = FBytes[at], b = FBytes[at + 1];
    return std::uint16_t(FBigEndian ? (a << 8) | b : (b << 8) | a);
  }
  std::optional<std::uint32_t> U32(std::size_t at) const {
    const auto first = U16(at), second = U16(at + 2);
    if (!first || !second) return std::nullopt;
    return FBigEndian ? (std::uint32_t(*first) << 16) | *second : (std::uint32_t(*second) << 16) | *first;
  }

 private:
  std::span<const std::uint8_t> FBytes;
  bool FBigEndian = false;
};

// The Orientation entry of the first directory; nullopt without a good one.
std::optional<TOrientation> TiffOrientation(std::span<const std::uint8_t> tiff) {
  TTiffBytes bytes(tiff);
  if (!bytes.ReadHeader()) return std::nullopt;
  const std::optional<std::uint32_t> directory = bytes.U32(4);
  if (!directory) return std::nullopt;
  const std::optional<std::uint16_t> entries = bytes.U16(*directory);
  if (!entries) return std::nullopt;
  // One pass over the directory's own entries: no offset is followed, so
  // no block can lead the reading round in a loop.
  for (std::size_t i = 0; i < *entries; ++i) {
    const std::size_t entry = std::size_t(*directory) + 2 + 12 * i;
    const std::optional<std::uint16_t> tag = bytes.U16(entry);
    if (!tag) return std::nullopt;
    if (*tag != kTagOrientation) continue;
    const auto type = bytes.U16(entry + 2);
    const auto count = bytes.U32(entry + 4);
    const auto value = bytes.U16(entry + 8);
    if (type != kTypeShort || count != 1u || !value || *value < 1 || *value > 8) return std::nullopt;
    return TOrientation(*value);
  }
  return std::nullopt;
}

}  // namespace

TOrientation ExifOrientation(std::span<const std::uint8_t> datastream) {
  static constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  std::optional<TOrientation> found;
  WalkMarkerSegments(datastream, [&](const TMarkerSegment& segment) {
    if (segment.Marker != kMarkerAPP1) return true;
    const std::span<const std::uint8_t> data = datastream.subspan(segment.At + 2, segment.Length - 2);
    if (data.size() < sizeof kExifHeader || !std::equal(kExifHeader, kExifHeader + 6, data.begin()))
      return true;  // another APP1 (XMP): the Exif block may follow
    found = TiffOrientation(data.subspan(sizeof kExifHeader));
    return false;
  });
  return found.value_or(TOrientation::Upright);
}
