#include "load_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "exceptions.h"
#include "frame_source.h"

namespace {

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
std::string CannotOpen(const std::string& fileName) {
  const int handle = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return "no such file or folder";
    if (error == EACCES || error == EPERM) return "cannot be read: permission denied";
    return std::string("cannot be read: ") + std::strerror(error);
  }
  struct stat info {};
  const bool regular = ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode);
  const bool folder = S_ISDIR(info.st_mode);
  ::close(handle);
  if (folder) return "a folder, not a .360 container";
  if (!regular) return "cannot be read: not a regular file";
  return "cannot be read";
}

// Why the frame count cannot be read: the file's size and first four bytes.
std::string BadCount(const std::string& fileName, TKind kind) {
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
  if (size == 0) return "empty, not a .360 container";
  if (size > 0 && size < 4)
    return "cut short: " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
           ", too few for a .360 container's frame count";
  if (kind == TKind::Range || got != 4) return "not a .360 container: it does not start with a frame count";
  const std::int32_t count =
      std::int32_t(std::uint32_t(head[0]) | std::uint32_t(head[1]) << 8 | std::uint32_t(head[2]) << 16 |
                   std::uint32_t(head[3]) << 24);
  return "cut short, or not a .360 container: it starts with a count of " + std::to_string(count) +
         " frames, more than its " + std::to_string(size) + " bytes can hold";
}

// What opening the user's paths refuses (OpenFrameSource), said of the path
// it names.
struct TRefusal {
  const char* Reason;
  const char* Said;
};
const TRefusal kRefusals[] = {
    {kRefusalNoJPEGInFolder, "a folder without .jpg or .jpeg files"},
    {kRefusalNeitherContainerNorJPEG, "neither a .360 container nor a JPEG image"},
    {kRefusalContainerWithOthers, "a .360 container opens alone, without other files"},
    {kRefusalNothing, "nothing to open"},
};

// The refusal's sentence, or none when the failure is no refusal.
std::optional<std::string> RefusalText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ERefusedPath& refused) {
    for (const TRefusal& refusal : kRefusals)
      if (std::strcmp(refused.Reason(), refusal.Reason) == 0)
        return refused.Path().empty() ? std::string(refusal.Said) : refused.Path() + ": " + refusal.Said;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

std::string LoadFailureText(std::exception_ptr failure, const std::string& fileName, int frame) {
  if (std::optional<std::string> refused = RefusalText(failure)) return *std::move(refused);
  std::string message;
  const TKind kind = Classify(failure, fileName, message);
  const std::string frameName = "frame " + std::to_string(frame);
  std::string what;
  if (kind == TKind::CannotOpen) {
    what = CannotOpen(fileName);
  } else if (frame == kWholeFile && (kind == TKind::ReadShort || kind == TKind::Range)) {
    what = BadCount(fileName, kind);
  } else if (kind == TKind::ReadShort) {
    what = frame == kWholeFile ? "cut short" : "cut short: the file ends inside " + frameName;
  } else if (kind == TKind::OutOfMemory) {
    what = (frame == kWholeFile ? "the image" : frameName) + " is too large for the memory a frame may take";
  } else if (kind == TKind::NotJPEG) {
    // "Not a JPEG file: starts with 0x68 0x65": what it starts with helps tell what it is.
    const std::size_t colon = message.find(": ");
    const std::string detail = colon == std::string::npos ? "" : " (it " + message.substr(colon + 2) + ")";
    what = (frame == kWholeFile ? "not a JPEG image" : frameName + " is not a JPEG image") + detail;
  } else {
    what = (frame == kWholeFile ? "a damaged image: " : frameName + " is a damaged JPEG image: ") + message;
  }
  return fileName + ": " + what;
}
