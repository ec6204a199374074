/*
 * Reads and writes the count and the length-prefixed records of a container, checking what it
 * reads against the bytes left before copying or skipping by it. The stream's position is the only
 * state between calls, so the count comes first, then each length directly before its data.
 * ReadFrameRecords walks the same layout but notes only where the data lies.
 */
#include "img360/container360.h"

#include <limits>

#include "img360/load_error.h"
#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"

namespace {

// A failure of the whole file; the path is added by whoever opened it.
TLoadFacts OfTheFile(TLoadFailureKind kind, std::int64_t size, std::int64_t count = 0) {
  TLoadFacts facts{kind};
  facts.Frame = kWholeFile;
  facts.Size = size;
  facts.Count = count;
  return facts;
}

}  // namespace

std::int32_t ReadFrameCount(TStream& image) {
  const std::int64_t size = image.Size();
  // A file of 0 bytes is reported apart from one of 1 to 3 bytes, though both raise EReadError.
  if (size - image.Position() < kContainerIntSize) {
    const auto kind = size == 0 ? TLoadFailureKind::Empty : TLoadFailureKind::CountCutShort;
    throw ELoadFailureAs<EReadError>(OfTheFile(kind, size));
  }
  std::int32_t count = ReadI32LE(image);
  if (count < 0 || count >= kContainerCountLimit)
    throw ELoadFailureAs<ERangeError>(OfTheFile(TLoadFailureKind::NoFrameCount, size, count));
  std::int64_t left = size - image.Position();
  // A count of 1000 needs at least 4000 bytes of length fields, so a 100-byte file, with 96 left,
  // fails here.
  if (std::int64_t(count) * kContainerIntSize > left)
    throw ELoadFailureAs<EReadError>(OfTheFile(TLoadFailureKind::CountPastTheEnd, size, count));
  return count;
}

std::int32_t ReadFrameLength(TStream& image) { return ReadI32LE(image); }

void ReadFrameData(TStream& image, std::int32_t length, TMemoryStream& target) {
  target.SetSize(0);  // keeps its buffer for the next frame
  target.SetPosition(0);
  // By now the target is already empty, so a refused length does not leave the previous frame in
  // it.
  if (length < 0 || length > image.Size() - image.Position()) throw EReadError();
  // CopyFrom takes 0 as "the whole source"; an empty frame copies nothing.
  if (length > 0) target.CopyFrom(image, length);
  target.SetPosition(0);
}

void ReadFrameRecords(TStream& image, std::int32_t count, std::vector<TFrameRecord>& records) {
  if (count < 0) throw ERangeError();
  for (std::int32_t i = 0; i < count; ++i) {
    TLoadFacts cut{TLoadFailureKind::CutShort};
    cut.Frame = i;
    if (image.Size() - image.Position() < kContainerIntSize) throw ELoadFailureAs<EReadError>(cut);
    TFrameRecord record{0, ReadFrameLength(image)};
    record.Offset = image.Position();
    if (record.Length < 0 || record.Length > image.Size() - record.Offset) throw ELoadFailureAs<EReadError>(cut);
    // Lands on the next length field: a first record of length 10 has its field at 4 and its data
    // at 8, so the next field is at 18.
    image.Seek(record.Length, TSeekOrigin::soCurrent);
    records.push_back(record);
  }
}

void WriteFrameCount(TStream& target, std::int32_t count) { WriteI32LE(target, count); }

void WriteFrameRecord(TStream& target, const void* data, std::int64_t length) {
  // Checked before the prefix is written, so a refused length leaves the target untouched.
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) throw ERangeError();
  WriteI32LE(target, std::int32_t(length));
  target.WriteBuffer(data, length);
}
