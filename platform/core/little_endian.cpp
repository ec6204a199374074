/*
 * Moves four-byte integers between a stream and the pointer helpers through a local buffer.
 */
#include "platform/core/little_endian.h"

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

std::int32_t ReadI32LE(TStream& stream) {
  std::uint8_t b[4];
  // Raises before a partly filled buffer is decoded.
  if (stream.Read(b, sizeof b) != std::int64_t(sizeof b)) throw EReadError();
  return ReadI32LE(b);
}

void WriteI32LE(TStream& stream, std::int32_t v) {
  std::uint8_t b[4];
  WriteU32LE(b, std::uint32_t(v));
  stream.WriteBuffer(b, sizeof b);
}
