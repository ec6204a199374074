// Byte streams: the abstract stream, a growable memory stream and a file stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/block_heap.h"
#include "platform/core/object.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Reads up to count bytes; returns how many it read. Never fails.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to count bytes; returns how many were taken.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t size);

  // Exactly count bytes, or EReadError / EWriteError.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  // Copies count bytes from the source's position. A count of 0 copies the
  // whole source from its first byte. A negative count, or fewer bytes left in
  // the source than asked, raise EReadError before anything is copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// Bytes in one block of memory. Writing past the end grows the block by half
// again at least, so that a stream written piece by piece is not copied over
// and over; bytes about to be written are never cleared first.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // A stream whose blocks come from the heap (see block_heap.h).
  explicit TMemoryStream(std::shared_ptr<TBlockHeap> heap) : FHeap(std::move(heap)) {}
  ~TMemoryStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  // Writing at a position beyond the end first fills the gap with zeros.
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // Writes count bytes that the caller then fills in place, sparing a copy:
  // returns where they lie, valid until the stream next changes its size.
  // Bytes not yet written there are unspecified (not cleared). Fails as Write.
  std::uint8_t* WriteInPlace(std::int64_t count);
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return FSize; }
  // New bytes are zeros; shrinking keeps the block for later growth (Clear
  // gives it back). The position stays unless it lies beyond the new end.
  // A size that cannot be had raises EOutOfMemory, the stream unchanged.
  void SetSize(std::int64_t size) override;

  // The bytes the block holds room for. SetCapacity makes room for at least
  // that many without changing the size or the bytes (less than the size
  // means the size), and gives back what lies beyond it.
  std::int64_t Capacity() const { return FCapacity; }
  void SetCapacity(std::int64_t capacity);

  // The whole file into memory. The file is opened read-only and closed before
  // this returns; the stream is left at position 0. Every failure raises:
  // EFOpenError when it cannot be opened or is not a regular file, EReadError
  // when it cannot be read whole, EOutOfMemory when it does not fit.
  void LoadFromFile(const std::string& fileName);
  // The same with no more than the first `most` bytes of the file.
  void LoadFromFile(const std::string& fileName, std::int64_t most);
  void SaveToFile(const std::string& fileName);
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& target);
  void Clear();

  // The first byte; nullptr while the stream holds no block.
  std::uint8_t* Memory() { return FMemory; }
  const std::uint8_t* Memory() const { return FMemory; }

 private:
  // Room for at least the capacity, growing by half again at least.
  void Grow(std::int64_t capacity);

  void Release(std::uint8_t* block);

  std::shared_ptr<TBlockHeap> FHeap;  // where blocks come from; malloc without one
  std::uint8_t* FMemory = nullptr;    // owned
  std::int64_t FSize = 0;
  std::int64_t FCapacity = 0;
  std::int64_t FPosition = 0;
};

enum class TFileMode { fmOpenRead, fmCreate };

class TFileStream : public TStream {
 public:
  // fmOpenRead opens an existing regular file read-only, under a shared lock
  // that a cooperating writer waits for (EFOpenError on failure, and for
  // anything but a regular file, which is never waited on); fmCreate creates
  // or truncates it for writing (EFCreateError on failure).
  TFileStream(const std::string& fileName, TFileMode mode);
  // Takes over a descriptor the caller opened (mkstemp's, say); the stream
  // closes it.
  explicit TFileStream(int handle) : FHandle(handle) {}
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int Handle() const { return FHandle; }

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  // Reads up to count bytes at offset, fewer only at the end of the file or
  // on a read error, without moving the position: several threads may read
  // one file at once.
  std::int64_t ReadAt(void* buffer, std::int64_t count, std::int64_t offset) const;

 private:
  int FHandle = -1;
};
