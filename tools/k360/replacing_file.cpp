#include "tools/k360/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"
#include "tools/k360/temporaries.h"

namespace {

// The temporaries that exist, for the signal handler. A slot holds the name's
// characters, owned by the TReplacingFile that registered it; the handler only
// reads the pointers (lock-free atomics) and calls unlink, both safe in a
// signal handler. With every slot taken a temporary is still removed on every
// ordinary exit, only not on a signal.
constexpr int kSlots = 16;
std::atomic<const char*> gPending[kSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void RemoveTemporariesAndDie(int signal) {
  const int saved = errno;
  for (std::atomic<const char*>& slot : gPending)
    if (const char* name = slot.load()) ::unlink(name);
  errno = saved;
  // The handler was installed with SA_RESETHAND: the signal raised again,
  // once the handler returns, ends the program as it would have without it.
  ::raise(signal);
}

void InstallHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal : {SIGINT, SIGTERM}) {
      struct sigaction previous {};
      if (::sigaction(signal, nullptr, &previous) != 0) continue;
      // A signal the caller chose to ignore (nohup, a background job) stays ignored.
      if (previous.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = RemoveTemporariesAndDie;
      ::sigemptyset(&action.sa_mask);
      ::sigaddset(&action.sa_mask, SIGINT);
      ::sigaddset(&action.sa_mask, SIGTERM);
      action.sa_flags = SA_RESETHAND;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

int Register(const std::string& name) {
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    const char* empty = nullptr;
    if (gPending[i].compare_exchange_strong(empty, name.c_str())) return i;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) gPending[slot].store(nullptr);
}

EFCreateError CannotCreate(const std::string& target, int error) {
  return EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(error));
}

}  // namespace

TReplacingFile::TReplacingFile(std::string target) : FTarget(std::move(target)) {
  const std::size_t slash = FTarget.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : FTarget.substr(0, slash);
  const std::string pattern = TemporaryPattern(folder, "", FTarget.substr(slash + 1));
  // Made again only when another write's cleaning took it first.
  for (int attempt = 0; FTemporary.empty(); ++attempt) {
    std::string name = pattern;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw CannotCreate(FTarget, errno);
    if (!HoldTemporary(fd, name)) {
      ::close(fd);
      if (attempt == 8) throw CannotCreate(FTarget, EBUSY);
      continue;
    }
    FTemporary = std::move(name);
    auto remove = OnScopeFailure([&] {
      ::close(fd);
      ::unlink(FTemporary.c_str());
    });
    // Written through the descriptor mkstemp opened, never reopened by name.
    FStream = std::make_unique<TFileStream>(fd);
  }
  FSlot = Register(FTemporary);
  RemoveStaleTemporaries(pattern, false);
}

TReplacingFile::~TReplacingFile() {
  // Removed while still held, as it was written.
  if (!FCommitted) ::unlink(FTemporary.c_str());
  FStream.reset();
  Unregister(FSlot);
}

TStream& TReplacingFile::Stream() { return *FStream; }

void TReplacingFile::Commit() {
  if (!FStream) throw EFCreateError("Cannot create file \"" + FTarget + "\". Already written");
  // mkstemp makes the file private; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(FStream->Handle(), 0666 & ~mask) != 0) throw CannotCreate(FTarget, errno);
  if (::fsync(FStream->Handle()) != 0) throw CannotCreate(FTarget, errno);
  // Renamed while still open, so its lock keeps another write's cleaning away.
  if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) throw CannotCreate(FTarget, errno);
  FStream.reset();
  FCommitted = true;
  Unregister(FSlot);
  // The rename on disk too: the folder's entry written as well as the file.
  const std::size_t slash = FTarget.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : FTarget.substr(0, slash);
  const int folderHandle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderHandle >= 0) {
    ::fsync(folderHandle);
    ::close(folderHandle);
  }
  FSlot = -1;
}
