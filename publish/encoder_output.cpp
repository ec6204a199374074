/*
 * Writes one block of bytes and takes a count short of the whole block as failure.
 */
#include <cerrno>
#include <cstring>

#include "publish/image_encoders.h"

void WriteOutput(TStream& file, const void* bytes, std::size_t count, const std::string& target) {
  // Cleared first, so that an older error is not named as this write's cause.
  errno = 0;
  if (file.Write(bytes, std::int64_t(count)) != std::int64_t(count))
    throw EExportWrite(target + ": cannot write: " + (errno ? std::strerror(errno) : "the disk is full"));
}
