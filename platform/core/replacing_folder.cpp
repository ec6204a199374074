#include "platform/core/replacing_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"
#include "platform/core/temporaries.h"

namespace fs = std::filesystem;

namespace {

EFCreateError CannotCreateFolder(const fs::path& target, int error) {
  return EFCreateError("Cannot create folder \"" + target.string() + "\". " + std::strerror(error));
}

void SyncPath(const fs::path& path) {
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

}  // namespace

void TReplacingFolder::TLock::Close() {
  if (Handle >= 0) ::close(Handle);
  Handle = -1;
}

void TReplacingFolder::CheckTarget() const {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(FTarget, error);
  if (status.type() == fs::file_type::not_found) return;
  if (error) throw EFCreateError(FTarget.string() + ": cannot be used as the folder: " + error.message());
  if (fs::is_symlink(status)) throw EFCreateError(FTarget.string() + ": a symbolic link; give a folder of its own");
  if (!fs::is_directory(status)) throw EFCreateError(FTarget.string() + ": exists and is not a folder");
  if (fs::is_empty(FTarget, error)) return;
  if (!fs::is_regular_file(fs::symlink_status(FTarget / FMark, error)))
    throw EFCreateError(FTarget.string() + ": a folder of other files (no " + FMark + "); give a new or empty one");
}

TReplacingFolder::TReplacingFolder(fs::path target, std::string mark)
    : FTarget(std::move(target)), FMark(std::move(mark)) {
  while (FTarget.has_parent_path() && !FTarget.has_filename()) FTarget = FTarget.parent_path();
  CheckTarget();
  fs::path parent = FTarget.parent_path();
  if (parent.empty()) parent = ".";
  FMadeParents = MissingParents(FTarget);
  std::error_code error;
  fs::create_directories(parent, error);
  auto removeParents = OnScopeFailure([&] {
    for (const fs::path& folder : FMadeParents) ::rmdir(folder.c_str());
  });
  const std::string pattern = TemporaryPattern(parent.string(), ".", FTarget.filename().string());
  // Made again only when another write's cleaning took it first.
  for (int attempt = 0; FTemporary.empty(); ++attempt) {
    std::string name = pattern;
    if (::mkdtemp(name.data()) == nullptr) throw CannotCreateFolder(FTarget, errno);
    FLock.Handle = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (FLock.Handle < 0) {
      const int cause = errno;
      ::rmdir(name.c_str());
      throw CannotCreateFolder(FTarget, cause);
    }
    if (HoldTemporary(FLock.Handle, name)) {
      FTemporary = name;
      break;
    }
    FLock.Close();
    if (attempt == 8) throw CannotCreateFolder(FTarget, EBUSY);
  }
  RemoveStaleTemporaries(pattern, true);
}

TReplacingFolder::~TReplacingFolder() {
  std::error_code error;
  // Removed while still held, as it was written.
  if (!FTemporary.empty()) fs::remove_all(FTemporary, error);
  if (!FCommitted)
    for (const fs::path& folder : FMadeParents) ::rmdir(folder.c_str());
}

void TReplacingFolder::Write(const std::string& name, std::span<const std::uint8_t> bytes) {
  const fs::path relative(name);
  fs::path folder;
  for (const fs::path& part : relative.parent_path()) {
    folder /= part;
    if (std::find(FFolders.begin(), FFolders.end(), folder) != FFolders.end()) continue;
    if (::mkdir((FTemporary / folder).c_str(), 0777) != 0) throw CannotCreateFolder(FTarget / folder, errno);
    FFolders.push_back(folder);
  }
  const fs::path path = FTemporary / relative;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    throw EFCreateError("Cannot create file \"" + (FTarget / relative).string() + "\". " + std::strerror(errno));
  auto close = OnScopeExit([&] { ::close(fd); });
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EWriteError("Cannot write file \"" + (FTarget / relative).string() + "\". " + std::strerror(errno));
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0)
    throw EWriteError("Cannot write file \"" + (FTarget / relative).string() + "\". " + std::strerror(errno));
}

void TReplacingFolder::Write(const std::string& name, std::string_view text) {
  Write(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TReplacingFolder::Commit() {
  // Checked again: the target may have changed while the files were written.
  CheckTarget();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(FTemporary.c_str(), 0777 & ~mask);
  for (const fs::path& folder : FFolders) SyncPath(FTemporary / folder);
  SyncPath(FTemporary);
  std::error_code error;
  if (fs::exists(fs::symlink_status(FTarget, error))) {
    // Swapped in one step, so that the target is always one whole folder;
    // the old one, now under the temporary's name, is removed after.
    if (::renameat2(AT_FDCWD, FTemporary.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_EXCHANGE) != 0)
      throw CannotCreateFolder(FTarget, errno);
    FCommitted = true;
    fs::remove_all(FTemporary, error);
  } else {
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) throw CannotCreateFolder(FTarget, errno);
    FCommitted = true;
  }
  FTemporary.clear();
  SyncPath(FTarget.parent_path().empty() ? fs::path(".") : FTarget.parent_path());
}
