// The .360 container: a frame count N, then N records of a frame length L and
// L bytes of one JPEG datastream. Integers are signed 32-bit little-endian.
// No signature, no gaps; bytes after the last record are ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/streams.h"

// The byte width of the count and of every frame length.
constexpr int kContainerIntSize = 4;
// A count whose frame list would need 2^31 bytes of references or more is
// out of range, as is a negative one.
constexpr std::int32_t kContainerCountLimit = std::int32_t(1) << 29;

// Reads the frame count at the stream's position. A negative count, or one of
// kContainerCountLimit or more, raises ERangeError. Fewer than 4 bytes, or a
// count of records whose length fields alone need more bytes than follow,
// raise EReadError: a tiny file never makes the caller size a huge list.
std::int32_t ReadFrameCount(TStream& image);

// Reads one frame length; fewer than 4 bytes left raise EReadError.
std::int32_t ReadFrameLength(TStream& image);

// Empties target and copies the next length bytes of the image into it,
// leaving target at position 0. A length of 0 gives an empty target (an empty
// frame, not the whole image). A negative length, or more than the image has
// left, raise EReadError.
void ReadFrameData(TStream& image, std::int32_t length, TMemoryStream& target);

// Writes a count or a record. A datastream longer than a signed 32-bit length
// can say raises ERangeError before anything is written.
void WriteFrameCount(TStream& target, std::int32_t count);
void WriteFrameRecord(TStream& target, const void* data, std::int64_t length);

// Where one frame's datastream lies in a container image.
struct TFrameRecord {
  std::int64_t Offset = 0;
  std::int32_t Length = 0;
};

// Reads count records from the image's position (just after the count) with
// the same checks as above, without copying or decoding a frame. Each record
// is appended as soon as it is read, so after a failure the list holds the
// good records before the failing one.
void ReadFrameRecords(TStream& image, std::int32_t count, std::vector<TFrameRecord>& records);
