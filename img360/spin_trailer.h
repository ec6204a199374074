// The optional trailer of a .360 file: how its N frames are laid out as rows
// (the camera raised between turns), which way the turntable turned, and the
// row to open on. It follows the N-th frame record, where a reader that knows
// only the frames stops, so every file with a trailer still loads as N
// frames of one row there. CONTAINER.md describes the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TSpinLayout {
  std::int32_t Rows = 1;
  std::int32_t FramesPerRow = 0;
  std::int32_t StartRow = 0;
  bool Reversed = false;  // the turntable turned the other way
  friend bool operator==(const TSpinLayout&, const TSpinLayout&) = default;
};

// What the bytes after the last frame record say.
struct TTrailerReading {
  std::optional<TSpinLayout> Layout;  // none: one row, as for a file without a trailer
  std::string Note;                   // why a trailer was ignored; empty when none was
  std::string Warning;                // what a trailer read holds that this version leaves unset; empty when nothing
};

// The trailer's fixed size in version 1, and the most of the file's tail read
// to find it.
constexpr std::size_t kTrailerBytes = 32;

// Reads the tail (the bytes after the last record, or their first bytes) of a
// file of frameCount frames. Bytes that do not start with the trailer's
// signature are no trailer and no note; a trailer cut short, of another
// version or length, with a checksum that does not match, or whose rows do not
// hold exactly frameCount frames or whose start row is not one of them, is
// ignored with a note. A trailer read with flag bits set that this version
// reserves (all but bit 0, the direction) keeps its layout, with a warning.
TTrailerReading ReadSpinTrailer(std::span<const std::uint8_t> tail, std::int32_t frameCount);

// The trailer's bytes for the layout (which the caller has checked).
std::vector<std::uint8_t> SpinTrailerBytes(const TSpinLayout& layout);

// CRC-32 as zlib and PNG compute it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
