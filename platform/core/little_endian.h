// Little-endian integers, the byte order of every file format here (BMP,
// cursor files, window shapes, .360 containers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class TStream;

// At a pointer: the caller has made sure that the bytes are there.
inline std::uint16_t ReadU16LE(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadU32LE(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::int32_t ReadI32LE(const std::uint8_t* p) { return std::int32_t(ReadU32LE(p)); }

inline void WriteU16LE(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void WriteU32LE(std::uint8_t* p, std::uint32_t v) {
  WriteU16LE(p, std::uint16_t(v));
  WriteU16LE(p + 2, std::uint16_t(v >> 16));
}

// At an offset of a span. An integer that does not lie wholly inside raises
// std::out_of_range: a reader that forgot a check fails loudly, not past its data.
inline std::span<const std::uint8_t> LEField(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
  if (at > bytes.size() || size > bytes.size() - at) throw std::out_of_range("little-endian field outside the data");
  return bytes.subspan(at, size);
}
inline std::uint16_t ReadU16LE(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadU16LE(LEField(bytes, at, 2).data());
}
inline std::uint32_t ReadU32LE(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadU32LE(LEField(bytes, at, 4).data());
}
inline std::int32_t ReadI32LE(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadI32LE(LEField(bytes, at, 4).data());
}

// Appended to a growing file image.
inline void AppendU16LE(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void AppendU32LE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  AppendU16LE(out, std::uint16_t(v));
  AppendU16LE(out, std::uint16_t(v >> 16));
}
inline void AppendI32LE(std::vector<std::uint8_t>& out, std::int32_t v) { AppendU32LE(out, std::uint32_t(v)); }

// At a stream's position. Fewer than 4 bytes left raise EReadError.
std::int32_t ReadI32LE(TStream& stream);
void WriteI32LE(TStream& stream, std::int32_t v);
