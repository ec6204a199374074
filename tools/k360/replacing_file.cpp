#include "replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"
#include "scope_guard.h"

TReplacingFile::TReplacingFile(std::string target) : FTarget(std::move(target)) {
  std::string pattern = FTarget + ".tmp-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw EFCreateError("Cannot create file \"" + FTarget + "\". " + std::strerror(errno));
  ::close(fd);
  FTemporary = pattern;
  auto remove = OnScopeFailure([this] { ::unlink(FTemporary.c_str()); });
  FStream = std::make_unique<TFileStream>(FTemporary, TFileMode::fmCreate);
}

TReplacingFile::~TReplacingFile() {
  FStream.reset();
  if (!FCommitted) ::unlink(FTemporary.c_str());
}

void TReplacingFile::Commit() {
  FStream.reset();
  // mkstemp makes the file private; give it the mode a plain create would.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(FTemporary.c_str(), 0666 & ~mask);
  if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
    throw EFCreateError("Cannot create file \"" + FTarget + "\". " + std::strerror(errno));
  FCommitted = true;
}
