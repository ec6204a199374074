/*
 * Reads a container piecemeal: the count and record lengths through a block buffer, the frames
 * straight from the file by offset. ReadCount and ReadRecords each lay a new TReadAhead over the
 * file, so neither depends on where the other stopped. The records found then address
 * ReadDatastream and ReadPart, which pass explicit offsets to ReadAt and change no member.
 */
#include "img360/container_file.h"

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"

namespace {

// The file seen through blocks read ahead, for walking the records: their
// length fields lie close together when frames are small, and one read per
// field would then cost more than the frames.
class TReadAhead : public TStream {
 public:
  // The size is taken once, so a file that grows during the walk is still read only to its first
  // length.
  explicit TReadAhead(TFileStream& file) : FFile(file), FSize(file.Size()) {}

  std::int64_t Read(void* buffer, std::int64_t count) override {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count && FPosition < FSize) {
      // The block length starts at 0, so the first read always fills the block; a jump outside the
      // block refills it from the new position.
      if (FPosition < FBlockStart || FPosition >= FBlockStart + FBlockLength) {
        FBlock.resize(kBlockSize);
        FBlockStart = FPosition;
        FBlockLength = FFile.ReadAt(FBlock.data(), kBlockSize, FPosition);
        // The file gave nothing although its size promised more: the loop ends and the caller gets
        // a short count.
        if (FBlockLength <= 0) break;
      }
      // A read may straddle blocks: 4 bytes at 65534, with the block starting at 0, take 2 from it
      // and 2 from the next.
      const std::int64_t n = std::min(count - done, FBlockStart + FBlockLength - FPosition);
      std::memcpy(out + done, FBlock.data() + (FPosition - FBlockStart), std::size_t(n));
      done += n;
      FPosition += n;
    }
    return done;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? FPosition
                                                                 : FSize;
    // Only the lower end is clamped; a position past the end is allowed, and reads there return 0.
    FPosition = std::max<std::int64_t>(0, base + offset);
    return FPosition;
  }
  std::int64_t Size() override { return FSize; }

 private:
  static constexpr std::int64_t kBlockSize = 64 * 1024;
  TFileStream& FFile;
  const std::int64_t FSize;
  std::int64_t FPosition = 0;
  std::vector<std::uint8_t> FBlock;
  std::int64_t FBlockStart = 0;
  std::int64_t FBlockLength = 0;
};

}  // namespace

TContainerFile::TContainerFile(const std::string& fileName) : FFile(fileName, TFileMode::fmOpenRead) {}

std::int32_t TContainerFile::ReadCount() {
  TReadAhead image(FFile);
  return ReadFrameCount(image);
}

std::exception_ptr TContainerFile::ReadRecords(std::int32_t count, std::vector<TFrameRecord>& records) {
  TReadAhead image(FFile);
  image.SetPosition(kContainerIntSize);
  try {
    ReadFrameRecords(image, count, records);
  } catch (...) {
    // Returned rather than thrown, so the caller has the failure together with the records
    // appended before it.
    return std::current_exception();
  }
  return nullptr;
}

std::span<const std::uint8_t> TContainerFile::ReadDatastream(const TFrameRecord& record,
                                                             std::vector<std::uint8_t>& buffer,
                                                             std::int64_t most) const {
  const std::int64_t length = std::clamp<std::int64_t>(most, 0, record.Length);
  // The buffer only grows, so bytes of a longer earlier frame may remain behind; the returned span
  // marks the valid part.
  if (buffer.size() < std::size_t(length)) buffer.resize(std::size_t(length));
  ReadPart(record, 0, {buffer.data(), std::size_t(length)});
  return {buffer.data(), std::size_t(length)};
}

void TContainerFile::ReadPart(const TFrameRecord& record, std::int64_t offset, std::span<std::uint8_t> part) const {
  const auto count = std::int64_t(part.size());
  // The bound is the record, not the file, so a part cannot run into the next record; a short read
  // fails too.
  if (offset < 0 || offset + count > record.Length || FFile.ReadAt(part.data(), count, record.Offset + offset) != count)
    throw EReadError();
}

std::span<const std::uint8_t> TContainerFile::ReadTail(std::int64_t offset, std::vector<std::uint8_t>& buffer,
                                                       std::int64_t most) const {
  if (buffer.size() < std::size_t(most)) buffer.resize(std::size_t(most));
  // A negative result counts as no bytes, giving an empty span instead of a huge size.
  const std::int64_t read = std::max<std::int64_t>(0, FFile.ReadAt(buffer.data(), most, offset));
  return {buffer.data(), std::size_t(read)};
}
