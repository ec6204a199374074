/*
 * Writes a spin's layout as a fixed 32-byte little-endian trailer and reads it back. The reader
 * goes in stages: signature, version, length, checksum and only then the layout fields, each read
 * once the bytes that hold it are known to be there. Reader and writer share the field offsets and
 * Crc32, so the two must change together.
 */
#include "img360/spin_trailer.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/core/little_endian.h"

namespace {

constexpr char kSignature[8] = {'K', '3', '6', '0', 'S', 'P', 'I', 'N'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kReversedFlag = 1;

// Field offsets of version 1.
enum : std::size_t {
  kVersionAt = 8,
  kLengthAt = 10,
  kRowsAt = 12,
  kFramesAt = 16,
  kStartAt = 20,
  kFlagsAt = 24,
  // The checksum covers bytes 0 to 27 and fills the last four of the 32.
  kChecksumAt = 28
};

TTrailerReading Ignored(std::string why) { return {std::nullopt, "trailer ignored: " + std::move(why), ""}; }

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Works from the lowest bit up, with the polynomial bit-reversed to match. For n = 128,
      // seven shifts leave 1 and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

TTrailerReading ReadSpinTrailer(std::span<const std::uint8_t> tail, std::int32_t frameCount) {
  // Compares no more bytes than there are: a tail of just "K36" counts as a trailer cut short, an
  // empty one as no trailer.
  const std::size_t signature = std::min(tail.size(), sizeof kSignature);
  if (signature == 0 || std::memcmp(tail.data(), kSignature, signature) != 0) return {};
  // Twelve bytes reach past version and length. The full size is checked after these, so a shorter
  // trailer of another version is still reported by its version.
  if (tail.size() < kLengthAt + 2) return Ignored("cut short");
  const std::uint16_t version = ReadU16LE(tail, kVersionAt);
  if (version != kVersion) return Ignored("version " + std::to_string(version) + ", this program reads version 1");
  if (ReadU16LE(tail, kLengthAt) != kTrailerBytes) return Ignored("its length is not that of version 1");
  if (tail.size() < kTrailerBytes) return Ignored("cut short");
  if (Crc32(tail.first(kChecksumAt)) != ReadU32LE(tail, kChecksumAt)) return Ignored("its checksum does not match");
  TSpinLayout layout;
  const std::uint32_t rows = ReadU32LE(tail, kRowsAt), frames = ReadU32LE(tail, kFramesAt);
  const std::uint32_t start = ReadU32LE(tail, kStartAt), flags = ReadU32LE(tail, kFlagsAt);
  // The product needs 64 bits: 65536 rows of 65536 frames would wrap to 0 in 32. As neither factor
  // is zero and the product equals an int32 count, the casts below lose nothing.
  if (rows == 0 || frames == 0 || std::uint64_t(rows) * frames != std::uint64_t(frameCount))
    return Ignored(std::to_string(rows) + " rows of " + std::to_string(frames) + " frames, but the file holds " +
                   std::to_string(frameCount) + " frames");
  if (start >= rows) return Ignored("start row " + std::to_string(start) + " of " + std::to_string(rows) + " rows");
  layout.Rows = std::int32_t(rows);
  layout.FramesPerRow = std::int32_t(frames);
  layout.StartRow = std::int32_t(start);
  layout.Reversed = (flags & kReversedFlag) != 0;
  std::string warning;
  if ((flags & ~kReversedFlag) != 0) {
    char hex[11];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(flags));
    warning = std::string("trailer flags ") + hex + " set reserved bits (only bit 0, the direction, is read)";
  }
  return {layout, "", warning};
}

std::vector<std::uint8_t> SpinTrailerBytes(const TSpinLayout& layout) {
  std::vector<std::uint8_t> bytes(kTrailerBytes);
  std::memcpy(bytes.data(), kSignature, sizeof kSignature);
  WriteU16LE(&bytes[kVersionAt], kVersion);
  WriteU16LE(&bytes[kLengthAt], std::uint16_t(kTrailerBytes));
  WriteU32LE(&bytes[kRowsAt], std::uint32_t(layout.Rows));
  WriteU32LE(&bytes[kFramesAt], std::uint32_t(layout.FramesPerRow));
  WriteU32LE(&bytes[kStartAt], std::uint32_t(layout.StartRow));
  WriteU32LE(&bytes[kFlagsAt], layout.Reversed ? kReversedFlag : 0);
  // Comes last, since it sums the fields written above.
  WriteU32LE(&bytes[kChecksumAt], Crc32(std::span<const std::uint8_t>(bytes).first(kChecksumAt)));
  return bytes;
}
