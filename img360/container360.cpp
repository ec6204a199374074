#include "img360/container360.h"

#include <limits>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"

std::int32_t ReadFrameCount(TStream& image) {
  std::int32_t count = ReadI32LE(image);
  if (count < 0 || count >= kContainerCountLimit) throw ERangeError();
  std::int64_t left = image.Size() - image.Position();
  if (std::int64_t(count) * kContainerIntSize > left) throw EReadError();
  return count;
}

std::int32_t ReadFrameLength(TStream& image) { return ReadI32LE(image); }

void ReadFrameData(TStream& image, std::int32_t length, TMemoryStream& target) {
  target.SetSize(0);  // keeps its buffer for the next frame
  target.SetPosition(0);
  if (length < 0 || length > image.Size() - image.Position()) throw EReadError();
  // CopyFrom takes 0 as "the whole source"; an empty frame copies nothing.
  if (length > 0) target.CopyFrom(image, length);
  target.SetPosition(0);
}

void ReadFrameRecords(TStream& image, std::int32_t count, std::vector<TFrameRecord>& records) {
  if (count < 0) throw ERangeError();
  for (std::int32_t i = 0; i < count; ++i) {
    TFrameRecord record{0, ReadFrameLength(image)};
    record.Offset = image.Position();
    if (record.Length < 0 || record.Length > image.Size() - record.Offset) throw EReadError();
    image.Seek(record.Length, TSeekOrigin::soCurrent);
    records.push_back(record);
  }
}

void WriteFrameCount(TStream& target, std::int32_t count) { WriteI32LE(target, count); }

void WriteFrameRecord(TStream& target, const void* data, std::int64_t length) {
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) throw ERangeError();
  WriteI32LE(target, std::int32_t(length));
  target.WriteBuffer(data, length);
}
