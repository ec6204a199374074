// Where a load's frames come from: the records of one .360 container, or JPEG
// files, one frame each. A load asks a source for its count, then where its
// frames lie, then reads each frame's datastream on whichever thread decodes
// it; the same plan, workers and hand-over serve every kind of source.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "img360/container_file.h"
#include "img360/load_error.h"
#include "img360/spin_trailer.h"
#include "platform/core/exceptions.h"

// A path the user gave that cannot be opened: missing, unreadable, or not a
// regular file; the system's errno says why (EISDIR for a folder). A load
// says so in the store's one message (RaiseLoadFailure).
class ECannotOpen : public ELoadFailureAs<EFOpenError> {
 public:
  ECannotOpen(const std::string& path, int error, bool notAFile = false);
  ECannotOpen(const std::string& path, const EFOpenError& refused)
      : ECannotOpen(path, refused.Error(), refused.NotAFile()) {}
  const std::string& Path() const { return Facts().Path; }
};

// Raises the failure as a load does: a path that cannot be opened shows
// "No se pudo abrir el fichero: " CR CR path in the plain message box and
// raises the silent abort; anything else passes on as it is.
[[noreturn]] void RaiseLoadFailure(std::exception_ptr failure);

class TFrameSource {
 public:
  virtual ~TFrameSource() = default;

  // How many frames the source says it holds. A container's count field may
  // be unreadable or out of range: ReadFrameCount's failures pass on.
  virtual std::int32_t Count() = 0;
  // Finds where the frames lie, from the first, up to count; returns the
  // failure that stops at the first frame that cannot be found (null when all
  // can be). Located frames can be read.
  virtual std::exception_ptr Locate(std::int32_t count) = 0;
  virtual std::size_t Located() const = 0;
  // The bytes of a located frame's datastream.
  virtual std::int64_t Length(std::size_t index) const = 0;
  // The first `most` bytes of a located frame's datastream (all of it when it
  // is shorter), in a buffer that the caller keeps between frames. EReadError
  // when they can no longer be read. Safe from several threads at once.
  std::span<const std::uint8_t> Read(std::size_t index, std::vector<std::uint8_t>& buffer, std::int64_t most) const;
  std::span<const std::uint8_t> Read(std::size_t index, std::vector<std::uint8_t>& buffer) const {
    return Read(index, buffer, std::numeric_limits<std::int64_t>::max());
  }
  // As Read, but only as far as the library reads the JPEG datastream: to
  // its end-of-image marker (TDatastreamEnd), so that whatever a record or a
  // file holds after it is never read. A frame that goes on without one past
  // what its frame header's image can hold (MostDatastreamBytes) is refused
  // with an Exception that says so, before that much is read.
  std::span<const std::uint8_t> ReadDatastream(std::size_t index, std::vector<std::uint8_t>& buffer,
                                               std::int64_t most) const;
  std::span<const std::uint8_t> ReadDatastream(std::size_t index, std::vector<std::uint8_t>& buffer) const {
    return ReadDatastream(index, buffer, std::numeric_limits<std::int64_t>::max());
  }
  // A failure of a located frame with the facts of where it lies: its
  // index, or its own file; a failure that carries none gets them.
  virtual std::exception_ptr Explain(std::size_t index, std::exception_ptr failure) const;
  // How the frames lie in rows, when the source says; none: one row.
  virtual std::optional<TSpinLayout> Layout() const { return std::nullopt; }

 protected:
  // The bytes of a located frame's datastream from `offset` on that fill
  // `part`; EReadError when they can no longer be read.
  virtual void ReadPart(std::size_t index, std::int64_t offset, std::span<std::uint8_t> part) const = 0;
};

// The frames of one .360 container, read where they lie.
class TContainerSource : public TFrameSource {
 public:
  // ECannotOpen when the file cannot be opened.
  explicit TContainerSource(const std::string& fileName);

  std::int32_t Count() override;
  std::exception_ptr Locate(std::int32_t count) override;
  std::size_t Located() const override { return FRecords.size(); }
  std::int64_t Length(std::size_t index) const override { return FRecords[index].Length; }
  std::exception_ptr Explain(std::size_t index, std::exception_ptr failure) const override;
  // What the trailer after the last record says, once every record has been
  // located; one row without a note before.
  const TTrailerReading& Trailer() const { return FTrailer; }
  std::optional<TSpinLayout> Layout() const override { return FTrailer.Layout; }

 protected:
  void ReadPart(std::size_t index, std::int64_t offset, std::span<std::uint8_t> part) const override;

 private:
  std::string FFileName;
  TContainerFile FFile;
  std::vector<TFrameRecord> FRecords;
  TTrailerReading FTrailer;
};

// JPEG files, one frame each, in the order given (row after row when they
// lie in rows). A file that cannot be opened stops the frames there
// (ECannotOpen); one gone or cut short since then fails its read with the
// file and the system's reason; a frame's failure is said of its file.
class TFileListSource : public TFrameSource {
 public:
  explicit TFileListSource(std::vector<std::string> files, std::optional<TSpinLayout> layout = std::nullopt);

  std::int32_t Count() override;
  std::exception_ptr Locate(std::int32_t count) override;
  std::size_t Located() const override { return FLengths.size(); }
  std::int64_t Length(std::size_t index) const override { return FLengths[index]; }
  std::exception_ptr Explain(std::size_t index, std::exception_ptr failure) const override;

  std::optional<TSpinLayout> Layout() const override { return FLayout; }

  const std::vector<std::string>& Files() const { return FFiles; }

 protected:
  void ReadPart(std::size_t index, std::int64_t offset, std::span<std::uint8_t> part) const override;

 private:
  std::vector<std::string> FFiles;
  std::optional<TSpinLayout> FLayout;
  std::vector<std::int64_t> FLengths;
};

// What the user opens, by command line, drop or open dialog, as a source.
// A single path may be a .360 container (by its name), a JPEG file (by its
// name or its first bytes) or a folder (its JPEG files; others are skipped;
// a folder with none whose folders hold them is a folder of rows, in natural
// order). Several paths may be JPEG files and folders, which play in natural
// order of their paths, each folder's files in natural order in its place.
// Files whose names all carry a row and a frame number lie in rows by them
// (RowsByName); rows of unequal length are refused. Anything
// else that cannot be played (a folder with no JPEG file, a file that is
// neither, a container among other paths, no path at all) raises an Exception
// that says so. A path that cannot be opened is said as a load says it
// (RaiseLoadFailure).
std::unique_ptr<TFrameSource> OpenFrameSource(const std::vector<std::string>& paths);

// Raises ECannotOpen, without the store's message, for the first path that
// cannot be opened for reading, or that is neither a file nor a folder (a
// FIFO, a device: never read, as they may block or never end): for callers
// that say why in words of their own (LoadFailureText) before opening the
// paths.
void CheckPathsOpen(const std::vector<std::string>& paths);

// What OpenFrameSource says when it refuses, in English: the program shows
// them in the user's language. Each but the last is followed by ": \r\r" and
// the path.
inline constexpr const char* kRefusalNoJPEGInFolder = "No JPEG images in the folder";
inline constexpr const char* kRefusalContainerWithOthers = "A .360 file opens alone, without other files";
inline constexpr const char* kRefusalNeitherContainerNorJPEG = "Neither a .360 file nor a JPEG image";
inline constexpr const char* kRefusalNothing = "Nothing to open";

// A refusal of OpenFrameSource: which of the reasons above, and the path it
// is about (empty for kRefusalNothing). Its message is the reason, then
// ": " CR CR and the path.
class ERefusedPath : public Exception {
 public:
  ERefusedPath(const char* reason, std::string path)
      : Exception(path.empty() ? std::string(reason) : std::string(reason) + ": \r\r" + path),
        FReason(reason),
        FPath(std::move(path)) {}
  const char* Reason() const { return FReason; }
  const std::string& Path() const { return FPath; }

 private:
  const char* FReason;
  std::string FPath;
};
