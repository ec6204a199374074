/*
 * Builds exact-count transfers on Read, Write and Seek, turning a shortfall into an exception. The
 * memory stream keeps its bytes in one block with the size no larger than the capacity, while the
 * position may lie beyond the size until a write fills the gap. Its block is replaced through
 * SetCapacity or swapped in whole by a file load, in both cases after the new one has been
 * obtained. The file stream works on a descriptor it owns and repeats system calls that were
 * interrupted or moved only part of the bytes.
 */
#include "platform/core/streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/core/exceptions.h"
#include "platform/core/out_of_memory.h"

namespace {

std::string SystemErrorText(int error) { return std::strerror(error); }

}  // namespace

// ---- TStream -----------------------------------------------------------------

std::int64_t TStream::Size() {
  // Measures by seeking to the end, so the position moves for a moment and is then put back; a
  // stream shared between threads would notice.
  std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
  std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

// The default for streams that do not override it, the file stream among them.
void TStream::SetSize(std::int64_t) { throw EInvalidOperation("Stream cannot change its size"); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A count of 0 never reaches Read, so the buffer may then be null.
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0) throw EWriteError();
  // A file stream's write leaves the system's reason in errno when it stops.
  errno = 0;
  // Bytes taken before a short write stay written; nothing is rolled back.
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(errno);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // Checked before the first write, so that a source that is too short leaves this stream
  // untouched.
  if (count < 0 || count > source.Size() - source.Position()) throw EReadError();
  // Bytes already in memory go over in one piece.
  if (count == 0) return 0;
  // Copying a stream onto itself must not come this way: the write may move the block that the
  // source pointer points into.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&source); memory && memory != this) {
    WriteBuffer(memory->Memory() + memory->Position(), count);
    memory->Seek(count, TSeekOrigin::soCurrent);
    return count;
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  // The buffer is no larger than the copy: 100 bytes take a buffer of 100, and 150 KB go over in
  // pieces of 64, 64 and 22 KB.
  std::vector<std::uint8_t> chunk(std::size_t(std::min(count, kChunk)));
  for (std::int64_t left = count; left > 0;) {
    std::int64_t n = std::min(left, kChunk);
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return count;
}

// ---- TMemoryStream -----------------------------------------------------------

namespace {

// The largest block a stream asks for; beyond it sizes cannot be pointer
// differences.
constexpr std::int64_t kMaxBlock = PTRDIFF_MAX;

}  // namespace

TMemoryStream::~TMemoryStream() { Release(FMemory); }

void TMemoryStream::Release(std::uint8_t* block) {
  // A block must go back to the allocator it came from. No method here reassigns FHeap, so testing
  // it is enough.
  if (FHeap)
    TBlockHeap::Free(block);
  else
    std::free(block);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  std::int64_t available = FSize - FPosition;
  // The position may lie beyond the end, which makes the available count negative; that reads as
  // the end of the stream.
  if (count <= 0 || available <= 0) return 0;
  std::int64_t n = std::min(count, available);
  std::memcpy(buffer, FMemory + FPosition, std::size_t(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  std::memcpy(WriteInPlace(count), buffer, std::size_t(count));
  return count;
}

std::uint8_t* TMemoryStream::WriteInPlace(std::int64_t count) {
  count = std::max<std::int64_t>(count, 0);
  // Compared by subtraction, because adding first could overflow when the position is large.
  if (count > kMaxBlock - FPosition) throw EOutOfMemory();
  std::int64_t end = FPosition + count;
  if (end > FCapacity) Grow(end);
  // Clears the gap a seek beyond the end left: with size 4 and position 10, bytes 4 to 9 become
  // zeros. It must come after growing, since the gap may lie outside the old block.
  if (FPosition > FSize) std::memset(FMemory + FSize, 0, std::size_t(FPosition - FSize));
  std::uint8_t* place = FMemory + FPosition;
  FPosition = end;
  FSize = std::max(FSize, end);
  return place;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : FSize;
  // A target before the start is held at 0; one beyond the end is kept as it is, and no memory is
  // taken until something is written.
  FPosition = std::max<std::int64_t>(0, base + offset);
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw ERangeError();
  // Takes exactly the size asked for, without the margin that Write adds through Grow.
  if (size > FCapacity) SetCapacity(size);
  if (size > FSize) std::memset(FMemory + FSize, 0, std::size_t(size - FSize));
  FSize = size;
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::SetCapacity(std::int64_t capacity) {
  if (capacity < 0) throw ERangeError();
  capacity = std::max(capacity, FSize);
  if (capacity == FCapacity) return;
  if (capacity == 0) {
    Release(FMemory);
    FMemory = nullptr;
  } else if (FHeap) {
    // The new block is filled before the old one is released, so a failed allocation leaves the
    // stream as it was. Only the first FSize bytes are carried over; the spare room holds nothing
    // worth keeping.
    auto* memory = static_cast<std::uint8_t*>(
        AllocateOrFail(capacity, kMaxBlock, [&] { return FHeap->Allocate(std::size_t(capacity)); }));
    if (FSize > 0) std::memcpy(memory, FMemory, std::size_t(FSize));
    Release(FMemory);
    FMemory = memory;
  } else {
    // When realloc fails, the old block stays valid and FMemory still points to it, because the
    // member is assigned only afterwards.
    void* memory = AllocateOrFail(capacity, kMaxBlock, [&] { return std::realloc(FMemory, std::size_t(capacity)); });
    FMemory = static_cast<std::uint8_t*>(memory);
  }
  FCapacity = capacity;
}

void TMemoryStream::Grow(std::int64_t capacity) {
  // Half again, limited so that the sum cannot pass kMaxBlock: a capacity of 1000 that needs 1001
  // becomes 1500, while one that needs 4000 becomes 4000.
  std::int64_t grown = FCapacity + std::min(FCapacity / 2, kMaxBlock - FCapacity);
  try {
    SetCapacity(std::max(capacity, grown));
  } catch (const EOutOfMemory&) {
    SetCapacity(capacity);  // no room for the margin: just what is needed
  }
}

void TMemoryStream::Clear() {
  // The size has to go first, as SetCapacity never goes below it.
  SetSize(0);
  SetCapacity(0);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  LoadFromFile(fileName, std::numeric_limits<std::int64_t>::max());
}

void TMemoryStream::LoadFromFile(const std::string& fileName, std::int64_t most) {
  TFileStream file(fileName, TFileMode::fmOpenRead);
  // Read into a block of its own, so that a failure keeps what the stream held.
  TMemoryStream data(FHeap);
  // The capacity becomes the number of bytes to read: a limit of 100 on a file of 40 bytes gives
  // 40, and a negative limit gives 0.
  data.SetCapacity(std::clamp<std::int64_t>(most, 0, file.Size()));
  // A file that shrinks after its size was taken ends up here as a short read.
  if (file.ReadAt(data.FMemory, data.Capacity(), 0) != data.Capacity()) throw EReadError();
  data.FSize = data.Capacity();
  // Both streams use the same heap, so the old block can be freed by the destructor of data.
  std::swap(FMemory, data.FMemory);
  std::swap(FCapacity, data.FCapacity);
  FSize = data.FSize;
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, TFileMode::fmCreate);
  SaveToStream(file);
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  FPosition = 0;
  // Loading a stream from itself merely rewinds it.
  if (&source == this) return;
  std::int64_t size = source.Size();
  // The old bytes are about to be replaced: no need to keep or clear them.
  FSize = 0;
  SetCapacity(size);
  source.ReadBuffer(FMemory, size);
  // Set once the bytes have arrived; if the read raises, the stream is left empty instead of
  // showing unread bytes.
  FSize = size;
}

void TMemoryStream::SaveToStream(TStream& target) {
  // Writes from the first byte whatever the position, and leaves the position alone.
  if (FSize > 0) target.WriteBuffer(FMemory, FSize);
}

// ---- TFileStream -------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) {
  if (mode == TFileMode::fmOpenRead) {
    // Not blocking: opening a FIFO would wait for a writer.
    FHandle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0) {
      // Kept at once, since building the message may change errno.
      const int error = errno;
      throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemErrorText(error), error);
    }
    struct stat info {};
    // Asks the open descriptor, not the name, so the answer is about the very file that will be
    // read.
    if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(FHandle);
      throw EFOpenError("Cannot open file \"" + fileName + "\". Not a regular file", S_ISDIR(info.st_mode) ? EISDIR : 0,
                        true);
    }
    // Others may read the file meanwhile, but a cooperating writer waits.
    ::flock(FHandle, LOCK_SH | LOCK_NB);
  } else {
    // An existing file loses its contents here, before the first write.
    FHandle = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FHandle < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemErrorText(errno));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::read(FHandle, static_cast<std::uint8_t*>(buffer) + done, std::size_t(count - done));
    // A signal arrived before any byte was moved: try again. The end of the file or a real error
    // stops the loop, and the caller gets the count so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::ReadAt(void* buffer, std::int64_t count, std::int64_t offset) const {
  std::int64_t done = 0;
  while (done < count) {
    // pread takes its own offset, advanced by what has been read, and leaves the shared file
    // position alone.
    ssize_t n =
        ::pread(FHandle, static_cast<std::uint8_t*>(buffer) + done, std::size_t(count - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(FHandle, static_cast<const std::uint8_t*>(buffer) + done, std::size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Leaves errno as the system call set it, for WriteBuffer to pass on.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(FHandle, off_t(offset), whence);
  // A refused seek, such as one before the start, leaves the position where it was, and that
  // position is returned.
  if (result < 0) result = ::lseek(FHandle, 0, SEEK_CUR);
  return std::int64_t(result);
}
