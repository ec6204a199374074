/*
 * Turns the paths to open into a source of JPEG datastreams and reads those in pieces.
 * OpenFrameSource picks a container source for a lone .360 path and a file list otherwise, after
 * folders are expanded and names sorted into rows. Locate must run before any read: it fills the
 * records or lengths that Length and ReadPart index, and Located() bounds the index. Read and
 * ReadDatastream in the base class work only through those two virtuals, so both kinds of source
 * share the same limits and buffer handling. Failures collect their path, frame and system error
 * as they pass through Explain.
 */
#include "img360/frame_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "img360/container360.h"
#include "img360/frame_files.h"
#include "img360/frame_rows.h"
#include "img360/natural_order.h"
#include "jpeg/datastream_end.h"
#include "platform/core/dialogs.h"
#include "platform/core/file_names.h"

namespace fs = std::filesystem;

namespace {

// The first read of a datastream: most frames take a few more.
constexpr std::int64_t kFirstDatastreamPiece = 256 * 1024;

// A JPEG datastream starts with the start-of-image marker and another marker.
bool StartsLikeJPEG(const std::string& path) {
  std::uint8_t head[3] = {};
  try {
    TFileStream file(path, TFileMode::fmOpenRead);
    if (file.ReadAt(head, 3, 0) != 3) return false;
  } catch (const EFOpenError& refused) {
    throw ECannotOpen(path, refused);
  }
  return head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

[[noreturn]] void NoJPEGFilesIn(const std::string& folder) { throw ERefusedPath(kRefusalNoJPEGInFolder, folder); }

// The frames of one folder: its JPEG files, in rows when their names say so;
// without any, its folders that hold them, a row each in natural order of
// their names.
TRowedFiles FolderFrames(const std::string& folder) try {
  // Files lying directly in the folder win: its subfolders are looked at only when it has none, so
  // one stray JPEG beside row folders plays alone.
  if (std::vector<std::string> files = FolderFrameFiles(folder); !files.empty()) return RowsByName(files);
  TRowedFiles rows = RowFolders(folder);
  if (rows.Files.empty()) NoJPEGFilesIn(folder);
  return rows;
} catch (const fs::filesystem_error& e) {
  throw ECannotOpen(folder, e.code().value());
}

// The JPEG files the paths name, in the order they play.
std::vector<std::string> FrameFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> ordered = paths;
  // Sorted before folders are expanded, so a folder's files stay together at its place; stable, so
  // paths that compare equal keep the order given.
  std::stable_sort(ordered.begin(), ordered.end(), NaturalLess);
  std::vector<std::string> files;
  for (const std::string& path : ordered) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // ENOENT fills in when the path does not exist but the error code was left clear, so the
    // exception still carries a reason.
    if (error || !fs::exists(status)) throw ECannotOpen(path, error ? error.value() : ENOENT);
    // Asked before the extension, so that a folder named like a container is still taken as a
    // folder.
    if (fs::is_directory(status)) {
      std::vector<std::string> inFolder;
      try {
        inFolder = FolderFrameFiles(path);
      } catch (const fs::filesystem_error& e) {
        throw ECannotOpen(path, e.code().value());
      }
      if (inFolder.empty()) NoJPEGFilesIn(path);
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else if (HasFileExtension(path, {"360"})) {
      throw ERefusedPath(kRefusalContainerWithOthers, path);
    } else if (IsJPEGName(path) || StartsLikeJPEG(path)) {
      files.push_back(path);
    } else {
      throw ERefusedPath(kRefusalNeitherContainerNorJPEG, path);
    }
  }
  return files;
}

}  // namespace

ECannotOpen::ECannotOpen(const std::string& path, int error, bool notAFile)
    : ELoadFailureAs("Cannot open " + path, [&] {
        // EISDIR decides first: EISDIR with notAFile set gives Folder, 0 with notAFile gives
        // NotAFile, and ENOENT without it gives CannotOpen.
        TLoadFacts facts{error == EISDIR ? TLoadFailureKind::Folder
                         : notAFile      ? TLoadFailureKind::NotAFile
                                         : TLoadFailureKind::CannotOpen};
        facts.Path = path;
        facts.Frame = kWholeFile;
        facts.Error = error;
        return facts;
      }()) {}

// The failure must not be null, which std::rethrow_exception does not allow.
void RaiseLoadFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ECannotOpen& e) {
    ShowMessage("No se pudo abrir el fichero: \r\r" + e.Path());
    throw EAbort();
  }
}

std::exception_ptr TFrameSource::Explain(std::size_t index, std::exception_ptr failure) const {
  return AddLoadFacts(failure, [index](TLoadFacts& facts) {
    if (!facts.Frame) facts.Frame = int(index);
  });
}

std::span<const std::uint8_t> TFrameSource::Read(std::size_t index, std::vector<std::uint8_t>& buffer,
                                                 std::int64_t most) const {
  const std::int64_t length = std::clamp<std::int64_t>(most, 0, Length(index));
  // The buffer only grows, so its size says nothing of this frame: after a 500-byte frame, one of
  // 300 leaves 200 old bytes behind it. Callers must go by the returned span, which the next
  // resize of the buffer may invalidate.
  if (buffer.size() < std::size_t(length)) buffer.resize(std::size_t(length));
  ReadPart(index, 0, {buffer.data(), std::size_t(length)});
  return {buffer.data(), std::size_t(length)};
}

std::span<const std::uint8_t> TFrameSource::ReadDatastream(std::size_t index, std::vector<std::uint8_t>& buffer,
                                                           std::int64_t most) const {
  const std::int64_t whole = Length(index);
  const std::int64_t length = std::clamp<std::int64_t>(most, 0, whole);
  TDatastreamEnd end;
  std::int64_t read = 0;
  // Pieces that double, so that a frame takes a few reads and a short
  // datastream in a long record only its own bytes.
  for (std::int64_t piece = kFirstDatastreamPiece; read < length; piece *= 2) {
    // Held to the piece, to what the caller allows, and to what the image can take. Most() is
    // asked again on each turn, after Take has seen more bytes. With room enough there, a 700 KiB
    // frame takes 256 KiB, then the remaining 444.
    const std::int64_t count = std::min({piece, length - read, end.Most() - read});
    if (count <= 0) break;
    // Grown before the span is made, since a resize may move the bytes; those of earlier pieces
    // are kept.
    if (buffer.size() < std::size_t(read + count)) buffer.resize(std::size_t(read + count));
    const std::span<std::uint8_t> part(buffer.data() + read, std::size_t(count));
    ReadPart(index, read, part);
    read += count;
    if (end.Take(part)) return {buffer.data(), std::size_t(std::min(end.End(), read))};
  }
  // Refused only when bytes remain past the bound: with Most() at 1000, a record of 5000 raises,
  // while one of exactly 1000 is returned without its marker, as is a datastream cut by the
  // caller's limit.
  if (read >= end.Most() && whole > read)
    throw Exception("no end-of-image marker within the bytes a " + std::to_string(end.Width()) + "x" +
                    std::to_string(end.Height()) + " image can take");
  return {buffer.data(), std::size_t(read)};
}

// The try block covers the member initialisers, where the file is opened. Its handler uses the
// parameter because the members are already gone by then.
TContainerSource::TContainerSource(const std::string& fileName) try : FFileName(fileName), FFile(fileName) {
} catch (const EFOpenError& refused) {
  throw ECannotOpen(fileName, refused);
}

std::int32_t TContainerSource::Count() {
  return AddingLoadFacts([&] { return FFile.ReadCount(); }, [&](TLoadFacts& facts) { facts.Path = FFileName; });
}

std::exception_ptr TContainerSource::Explain(std::size_t index, std::exception_ptr failure) const {
  return AddLoadFacts(failure, [&](TLoadFacts& facts) {
    if (facts.Path.empty()) facts.Path = FFileName;
    if (!facts.Frame) facts.Frame = int(index);
  });
}

std::exception_ptr TContainerSource::Locate(std::int32_t count) {
  FRecords.clear();
  FTrailer = {};
  std::exception_ptr failure = FFile.ReadRecords(count, FRecords);
  // The records found before the failure stay, so their number is the index of the failing frame:
  // after 12 good records it is 12.
  if (failure) failure = Explain(FRecords.size(), failure);
  if (!failure) {
    // The trailer starts where the last record ends or, with no records, right after the count
    // field.
    const std::int64_t end = FRecords.empty() ? kContainerIntSize : FRecords.back().Offset + FRecords.back().Length;
    std::vector<std::uint8_t> tail;
    FTrailer = ReadSpinTrailer(FFile.ReadTail(end, tail, kTrailerBytes), count);
  }
  return failure;
}

void TContainerSource::ReadPart(std::size_t index, std::int64_t offset, std::span<std::uint8_t> part) const {
  try {
    FFile.ReadPart(FRecords[index], offset, part);
  } catch (const EReadError&) {
    // The file shorter now than when its records were walked.
    std::rethrow_exception(Explain(index, std::current_exception()));
  }
}

TFileListSource::TFileListSource(std::vector<std::string> files, std::optional<TSpinLayout> layout)
    : FFiles(std::move(files)), FLayout(layout) {}

std::int32_t TFileListSource::Count() {
  // Checked on the full size, before the cast to 32 bits could cut it; a list of exactly the limit
  // is refused too.
  if (FFiles.size() >= std::size_t(kContainerCountLimit)) {
    TLoadFacts facts{TLoadFailureKind::TooManyFrames};
    facts.Frame = kWholeFile;
    facts.Count = std::int64_t(FFiles.size());
    throw ELoadFailureAs<ERangeError>(std::move(facts));
  }
  return std::int32_t(FFiles.size());
}

std::exception_ptr TFileListSource::Locate(std::int32_t count) {
  FLengths.clear();
  // A negative count becomes a huge unsigned number here and so means all the files.
  for (std::size_t i = 0; i < std::min(FFiles.size(), std::size_t(count)); ++i) {
    // A regular file that may be read: the decode opens it (never a FIFO,
    // which could block) and reads it.
    struct stat info {};
    // When stat fails, access is not called, so errno belongs to the call that failed.
    if (::stat(FFiles[i].c_str(), &info) != 0 || ::access(FFiles[i].c_str(), R_OK) != 0)
      return std::make_exception_ptr(ECannotOpen(FFiles[i], errno));
    if (!S_ISREG(info.st_mode))
      return std::make_exception_ptr(ECannotOpen(FFiles[i], S_ISDIR(info.st_mode) ? EISDIR : 0, true));
    FLengths.push_back(std::int64_t(info.st_size));
  }
  return nullptr;
}

void TFileListSource::ReadPart(std::size_t index, std::int64_t offset, std::span<std::uint8_t> part) const {
  const auto count = std::int64_t(part.size());
  // Gone, or cut short, since it was found: a read that cannot be done, as a
  // container cut short raises it, with the system's reason.
  const auto vanished = [&](int error) {
    TLoadFacts facts(TLoadFailureKind::Vanished);
    facts.Path = FFiles[index];
    facts.Frame = kWholeFile;
    facts.Error = error;
    return ELoadFailureAs<EReadError>(std::move(facts));
  };
  // Opened anew for each read, so threads share no handle; the optional lets the stream outlive
  // the try block.
  std::optional<TFileStream> file;
  try {
    file.emplace(FFiles[index], TFileMode::fmOpenRead);
  } catch (const EFOpenError& refused) {
    throw vanished(refused.Error());
  }
  // Cleared because a short read sets no error: zero then tells a file cut short from a system
  // failure. With a length of 1000, offset 900 and 200 bytes fail before reading.
  errno = 0;
  if (offset < 0 || offset + count > FLengths[index] || file->ReadAt(part.data(), count, offset) != count)
    throw vanished(errno);
}

std::exception_ptr TFileListSource::Explain(std::size_t index, std::exception_ptr failure) const {
  failure = AddLoadFacts(failure, [&](TLoadFacts& facts) {
    if (!facts.Path.empty()) return;
    facts.Path = FFiles[index];
    facts.Frame = kWholeFile;
  });
  // The decoder's words follow the file's name, as a frame of a list has
  // always said them.
  const std::optional<TLoadFacts> facts = LoadFactsOf(failure);
  // Only failures about this very file, and only those of its content, get the name in front. The
  // new exception keeps the facts but not the original type. Explain each failure once, as a
  // second pass would add the name again.
  if (!facts || facts->Path != FFiles[index]) return failure;
  if (facts->Kind != TLoadFailureKind::NotJPEG && facts->Kind != TLoadFailureKind::Damaged) return failure;
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return std::make_exception_ptr(
        ELoadFailureAs<Exception>(fs::path(FFiles[index]).filename().string() + ": " + e.Message(), *facts));
  } catch (...) {
  }
  return failure;
}

void CheckPathsOpen(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Non-blocking: a FIFO among the paths must not hold the caller.
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) throw ECannotOpen(path, errno);
    // A FIFO or a device is never read: it could block, or never end.
    struct stat info {};
    const bool known = ::fstat(handle, &info) == 0;
    ::close(handle);
    // Error 0 with notAFile set, as the open itself succeeded. The handle is closed before this
    // throw, so it cannot leak.
    if (known && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) throw ECannotOpen(path, 0, true);
  }
}

std::unique_ptr<TFrameSource> OpenFrameSource(const std::vector<std::string>& paths) {
  try {
    if (paths.empty()) throw ERefusedPath(kRefusalNothing, "");
    std::error_code error;
    // The error-code overload answers false for a missing path, so a missing .360 file goes to the
    // container source, whose constructor raises ECannotOpen.
    if (paths.size() == 1 && HasFileExtension(paths.front(), {"360"}) && !fs::is_directory(paths.front(), error))
      return std::make_unique<TContainerSource>(paths.front());
    // Only a folder opened alone may hold row folders; among several paths, a folder without JPEG
    // files of its own is refused.
    TRowedFiles rowed = paths.size() == 1 && fs::is_directory(paths.front(), error) ? FolderFrames(paths.front())
                                                                                    : RowsByName(FrameFiles(paths));
    std::optional<TSpinLayout> layout;
    if (rowed.Layout.Rows > 1) layout = rowed.Layout;
    return std::make_unique<TFileListSource>(std::move(rowed.Files), layout);
  } catch (const ECannotOpen&) {
    // Refusals and unequal rows are not caught here and reach the caller with their own type.
    RaiseLoadFailure(std::current_exception());
  }
}
