// A .360 file read where it lies: its records walked with a few reads, and
// each frame's datastream read only when it is wanted, by whichever thread
// decodes it. The file is never held whole, so a load's memory follows the
// frames it keeps, not the size of the camera's file.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "img360/container360.h"
#include "platform/core/streams.h"

class TContainerFile {
 public:
  // Opens the file as TFileStream does (EFOpenError when it cannot).
  explicit TContainerFile(const std::string& fileName);

  // The frame count, as ReadFrameCount reads it from the file's start.
  std::int32_t ReadCount();
  // The records that follow the count, as ReadFrameRecords reads them; the
  // failure that stops the walk is returned (null when all can be read).
  std::exception_ptr ReadRecords(std::int32_t count, std::vector<TFrameRecord>& records);

  // The first `most` bytes of the frame's datastream (all of it when it is
  // shorter), in a buffer that the caller keeps between frames. EReadError
  // when the file no longer holds them. Safe from several threads at once.
  std::span<const std::uint8_t> ReadDatastream(const TFrameRecord& record, std::vector<std::uint8_t>& buffer,
                                               std::int64_t most) const;
  std::span<const std::uint8_t> ReadDatastream(const TFrameRecord& record, std::vector<std::uint8_t>& buffer) const {
    return ReadDatastream(record, buffer, record.Length);
  }
  // The bytes of the frame's datastream from `offset` on that fill `part`;
  // EReadError when the file no longer holds them.
  void ReadPart(const TFrameRecord& record, std::int64_t offset, std::span<std::uint8_t> part) const;
  // Up to `most` bytes from the offset on (fewer at the file's end), as the
  // bytes after the last record are read for a trailer.
  std::span<const std::uint8_t> ReadTail(std::int64_t offset, std::vector<std::uint8_t>& buffer,
                                         std::int64_t most) const;

 private:
  TFileStream FFile;
};
