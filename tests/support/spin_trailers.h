// Trailers after the frames of a container, damaged on purpose for the tests
// that read them (header only: for test programs that link the img360 layer).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "img360/spin_trailer.h"
#include "platform/core/little_endian.h"
#include "tests/support/bytes.h"

// Where version 1 keeps the 32-bit fields that tests set.
enum : std::size_t {
  kTrailerRowsAt = 12,
  kTrailerFramesAt = 16,
  kTrailerStartAt = 20,
  kTrailerFlagsAt = 24,
  kTrailerChecksumAt = 28
};

// Sets the field and the checksum again, so that only the field is wrong.
inline void SetTrailerField(std::vector<std::uint8_t>& trailer, std::size_t at, std::uint32_t value) {
  WriteU32LE(&trailer[at], value);
  WriteU32LE(&trailer[kTrailerChecksumAt], Crc32(std::span<const std::uint8_t>(trailer).first(kTrailerChecksumAt)));
}

// The container's bytes followed by the trailer's.
inline TBytes WithTrailer(TBytes container, const std::vector<std::uint8_t>& trailer) {
  container.insert(container.end(), trailer.begin(), trailer.end());
  return container;
}
