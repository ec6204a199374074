#include "img360/load_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "img360/frame_plan.h"
#include "img360/frame_rows.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

namespace {

// The words of the sentences; "%1" and "%2" are filled in after wording.
constexpr const char* kNoSuchFile = "no such file or folder";
constexpr const char* kPermissionDenied = "cannot be read: permission denied";
constexpr const char* kCannotBeReadBecause = "cannot be read: %1";
constexpr const char* kFolderNotContainer = "a folder, not a .360 container";
constexpr const char* kNotRegular = "cannot be read: not a regular file";
constexpr const char* kCannotBeRead = "cannot be read";
constexpr const char* kEmpty = "empty, not a .360 container";
constexpr const char* kOneByteCount = "cut short: 1 byte, too few for a .360 container's frame count";
constexpr const char* kBytesCount = "cut short: %1 bytes, too few for a .360 container's frame count";
constexpr const char* kNoCount = "not a .360 container: it does not start with a frame count";
constexpr const char* kCountTooLarge =
    "cut short, or not a .360 container: it starts with a count of %1 frames, more than its %2 bytes can hold";
constexpr const char* kCutShort = "cut short";
constexpr const char* kEndsInsideFrame = "cut short: the file ends inside frame %1";
constexpr const char* kImageTooLarge = "the image is too large for the memory a frame may take";
constexpr const char* kFrameTooLarge = "frame %1 is too large for the memory a frame may take";
constexpr const char* kFramesTooLarge = "frames 0 to %1 are too large together for the memory a spin may take";
constexpr const char* kNotJPEG = "not a JPEG image";
constexpr const char* kFrameNotJPEG = "frame %1 is not a JPEG image";
constexpr const char* kStartsWith = "(it starts with %1)";
constexpr const char* kDamagedImage = "a damaged image: %1";
constexpr const char* kFrameDamaged = "frame %1 is a damaged JPEG image: %2";
constexpr const char* kFolderWithoutJPEG = "a folder without .jpg or .jpeg files";
constexpr const char* kNeitherKind = "neither a .360 container nor a JPEG image";
constexpr const char* kContainerAlone = "a .360 container opens alone, without other files";
constexpr const char* kNothingToOpen = "nothing to open";
constexpr const char* kUnequalRows =
    "row %1 has %2 frames and the first row has %3: the rows of a spin must all have as many frames";

constexpr const char* kTexts[] = {
    kNoSuchFile,
    kPermissionDenied,
    kCannotBeReadBecause,
    kFolderNotContainer,
    kNotRegular,
    kCannotBeRead,
    kEmpty,
    kOneByteCount,
    kBytesCount,
    kNoCount,
    kCountTooLarge,
    kCutShort,
    kEndsInsideFrame,
    kImageTooLarge,
    kFrameTooLarge,
    kFramesTooLarge,
    kNotJPEG,
    kFrameNotJPEG,
    kStartsWith,
    kDamagedImage,
    kFrameDamaged,
    kFolderWithoutJPEG,
    kNeitherKind,
    kContainerAlone,
    kNothingToOpen,
    kUnequalRows,
};

// The text in the caller's words, "%1" to "%3" filled in (in one pass, so
// that nothing filled in is read for marks).
class TWords {
 public:
  explicit TWords(const TFailureWording& wording) : FWording(wording) {}
  std::string operator()(const char* text, const std::string& first = {}, const std::string& second = {},
                         const std::string& third = {}) const {
    const std::string worded = FWording ? FWording(text) : std::string(text);
    const std::string* values[] = {&first, &second, &third};
    std::string said;
    for (std::size_t i = 0; i < worded.size(); ++i) {
      if (worded[i] == '%' && i + 1 < worded.size() && worded[i + 1] >= '1' && worded[i + 1] <= '3') {
        said += *values[worded[i + 1] - '1'];
        ++i;
      } else {
        said += worded[i];
      }
    }
    return said;
  }

 private:
  const TFailureWording& FWording;
};

enum class TKind { CannotOpen, ReadShort, Range, OutOfMemory, NotJPEG, Other };

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The kind of failure and the library's words for it.
TKind Classify(std::exception_ptr failure, const std::string& fileName, std::string& message) {
  try {
    std::rethrow_exception(failure);
  } catch (const EFOpenError& e) {
    message = e.Message();
    return TKind::CannotOpen;
  } catch (const EReadError& e) {
    message = e.Message();
    return TKind::ReadShort;
  } catch (const ERangeError& e) {
    message = e.Message();
    return TKind::Range;
  } catch (const EOutOfMemory& e) {
    message = e.Message();
    return TKind::OutOfMemory;
  } catch (const std::bad_alloc&) {
    message = "Out of memory";
    return TKind::OutOfMemory;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown failure";
    return TKind::Other;
  }
  // A frame file's failure comes as its name, then the library's message.
  const std::string name = std::filesystem::path(fileName).filename().string() + ": ";
  if (StartsWith(message, name)) message.erase(0, name.size());
  if (StartsWith(message, "Not a JPEG file")) return TKind::NotJPEG;
  if (message == EReadError().Message()) return TKind::ReadShort;
  if (message == EOutOfMemory().Message()) return TKind::OutOfMemory;
  return TKind::Other;
}

// Why the file cannot be opened, asked of the system again.
std::string CannotOpen(const std::string& fileName, const TWords& say) {
  const int handle = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return say(kNoSuchFile);
    if (error == EACCES || error == EPERM) return say(kPermissionDenied);
    return say(kCannotBeReadBecause, std::strerror(error));
  }
  struct stat info {};
  const bool regular = ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
  const bool folder = S_ISDIR(info.st_mode);
  ::close(handle);
  if (folder) return say(kFolderNotContainer);
  if (!regular) return say(kNotRegular);
  return say(kCannotBeRead);
}

// Why the frame count cannot be read: the file's size and first four bytes.
std::string BadCount(const std::string& fileName, TKind kind, const TWords& say) {
  std::uint8_t head[4] = {};
  std::int64_t size = -1;
  ssize_t got = 0;
  const int handle = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle >= 0) {
    struct stat info {};
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) size = std::int64_t(info.st_size);
    got = ::pread(handle, head, sizeof head, 0);
    ::close(handle);
  }
  if (size == 0) return say(kEmpty);
  if (size == 1) return say(kOneByteCount);
  if (size > 0 && size < 4) return say(kBytesCount, std::to_string(size));
  if (kind == TKind::Range || got != 4) return say(kNoCount);
  const std::int32_t count = std::int32_t(std::uint32_t(head[0]) | std::uint32_t(head[1]) << 8 |
                                          std::uint32_t(head[2]) << 16 | std::uint32_t(head[3]) << 24);
  return say(kCountTooLarge, std::to_string(count), std::to_string(size));
}

// What opening the user's paths refuses (OpenFrameSource), said of the path
// it names.
struct TRefusal {
  const char* Reason;
  const char* Said;
};
const TRefusal kRefusals[] = {
    {kRefusalNoJPEGInFolder, kFolderWithoutJPEG},
    {kRefusalNeitherContainerNorJPEG, kNeitherKind},
    {kRefusalContainerWithOthers, kContainerAlone},
    {kRefusalNothing, kNothingToOpen},
};

// The refusal's sentence, or none when the failure is no refusal; rows of
// unequal length are said of the path the user gave.
std::optional<std::string> RefusalText(std::exception_ptr failure, const std::string& fileName, const TWords& say) {
  try {
    std::rethrow_exception(failure);
  } catch (const ERefusedPath& refused) {
    for (const TRefusal& refusal : kRefusals)
      if (std::strcmp(refused.Reason(), refusal.Reason) == 0)
        return refused.Path().empty() ? say(refusal.Said) : refused.Path() + ": " + say(refusal.Said);
  } catch (const EUnequalRows& rows) {
    return fileName + ": " +
           say(kUnequalRows, rows.Row(), std::to_string(rows.Frames()), std::to_string(rows.FirstRowFrames()));
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

std::string LoadFailureText(std::exception_ptr failure, const std::string& fileName, int frame,
                            const TFailureWording& wording) {
  const TWords say(wording);
  if (std::optional<std::string> refused = RefusalText(failure, fileName, say)) return *std::move(refused);
  std::string message;
  const TKind kind = Classify(failure, fileName, message);
  const bool whole = frame == kWholeFile;
  const std::string number = std::to_string(frame);
  std::string what;
  if (kind == TKind::CannotOpen) {
    what = CannotOpen(fileName, say);
  } else if (whole && (kind == TKind::ReadShort || kind == TKind::Range)) {
    what = BadCount(fileName, kind, say);
  } else if (kind == TKind::ReadShort) {
    what = whole ? say(kCutShort) : say(kEndsInsideFrame, number);
  } else if (kind == TKind::OutOfMemory) {
    what = whole ? say(kImageTooLarge) : say(kFrameTooLarge, number);
    // Refused for the budget past frame 0: the frames up to it together.
    try {
      std::rethrow_exception(failure);
    } catch (const ESpinTooLarge&) {
      if (frame > 0) what = say(kFramesTooLarge, number);
    } catch (...) {
    }
  } else if (kind == TKind::NotJPEG) {
    what = whole ? say(kNotJPEG) : say(kFrameNotJPEG, number);
    // "Not a JPEG file: starts with 0x68 0x65": what it starts with helps tell what it is.
    const std::string startsWith = "starts with ";
    if (const std::size_t at = message.find(startsWith); at != std::string::npos)
      what += " " + say(kStartsWith, message.substr(at + startsWith.size()));
  } else {
    what = whole ? say(kDamagedImage, message) : say(kFrameDamaged, number, message);
  }
  return fileName + ": " + what;
}

std::span<const char* const> LoadFailureTexts() { return kTexts; }

TFailurePlace PlaceOfFailure(std::exception_ptr failure, const TFrameSource& source, const std::string& fileName,
                             bool sized, int loaded) {
  // Before the list is sized, the count was at fault.
  if (!sized) return {fileName, kWholeFile};
  try {
    std::rethrow_exception(failure);
  } catch (const ESpinTooLarge& e) {
    loaded = e.Frame();
  } catch (...) {
  }
  const auto* files = dynamic_cast<const TFileListSource*>(&source);
  if (files && loaded >= 0 && std::size_t(loaded) < files->Files().size())
    return {files->Files()[std::size_t(loaded)], kWholeFile};
  return {fileName, loaded};
}
