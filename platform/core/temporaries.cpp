#include "platform/core/temporaries.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/core/scope_guard.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSuffix[] = ".tmp-XXXXXX";
constexpr std::size_t kSuffixBytes = sizeof kSuffix - 1;
constexpr std::size_t kRandomBytes = 6;  // the X's

// The longest name the folder's file system takes; POSIX's least when it does
// not say.
std::size_t LongestName(const std::string& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? std::size_t(longest) : std::size_t(_POSIX_NAME_MAX);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open as `handle`.
bool StillNamed(int handle, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(handle, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

}  // namespace

std::string TemporaryPattern(const std::string& folder, const std::string& prefix, const std::string& name) {
  const std::size_t room = LongestName(folder) - std::min(LongestName(folder), prefix.size() + kSuffixBytes);
  std::size_t kept = std::min(name.size(), room);
  // Never between the bytes of one UTF-8 character, so the name still reads.
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  const std::string file = prefix + name.substr(0, kept) + kSuffix;
  return folder.empty() ? file : folder == "/" ? "/" + file : folder + "/" + file;
}

bool HoldTemporary(int handle, const std::string& path) {
  // Held by another write's cleaning, about to remove it: false. On a file
  // system without locks it is written unheld, and never found stale.
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  return StillNamed(handle, path);
}

void RemoveStaleTemporaries(const std::string& pattern, bool folders) {
  const std::size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, std::max<std::size_t>(slash, 1));
  const std::string file = pattern.substr(slash + 1);
  const std::string stem = file.substr(0, file.size() - kRandomBytes);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() != file.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string path = entry->path().string();
    // Not blocking: a FIFO of the name would wait for a writer.
    const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) continue;
    auto close = OnScopeExit([&] { ::close(handle); });
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !(folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode))) continue;
    // Held: its writer lives. Taken: removed while held, so no new writer
    // can take this one for its own meanwhile.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0 || !StillNamed(handle, path)) continue;
    std::error_code ignored;
    if (folders)
      fs::remove_all(path, ignored);
    else
      ::unlink(path.c_str());
  }
}

std::vector<std::filesystem::path> MissingParents(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (std::filesystem::path parent = folder.parent_path(); !parent.empty() && parent != parent.root_path();
       parent = parent.parent_path()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(parent, error))) break;
    missing.push_back(parent);
  }
  return missing;
}
