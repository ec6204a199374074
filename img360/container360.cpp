#include "container360.h"

#include <limits>

#include "exceptions.h"

namespace {

std::int32_t ReadInt(TStream& image) {
  std::uint8_t b[kContainerIntSize];
  if (image.Read(b, kContainerIntSize) != kContainerIntSize) throw EReadError();
  return std::int32_t(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                      (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
}

void WriteInt(TStream& target, std::int32_t value) {
  std::uint32_t v = std::uint32_t(value);
  std::uint8_t b[kContainerIntSize] = {std::uint8_t(v), std::uint8_t(v >> 8),
                                       std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
  target.WriteBuffer(b, kContainerIntSize);
}

}  // namespace

std::int32_t ReadFrameCount(TStream& image) {
  std::int32_t count = ReadInt(image);
  if (count < 0 || count >= kContainerCountLimit) throw ERangeError();
  std::int64_t left = image.Size() - image.Position();
  if (std::int64_t(count) * kContainerIntSize > left) throw EReadError();
  return count;
}

std::int32_t ReadFrameLength(TStream& image) { return ReadInt(image); }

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

void WriteFrameCount(TStream& target, std::int32_t count) { WriteInt(target, count); }

void WriteFrameRecord(TStream& target, const void* data, std::int64_t length) {
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) throw ERangeError();
  WriteInt(target, std::int32_t(length));
  target.WriteBuffer(data, length);
}
