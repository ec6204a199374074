#include "tools/k360/temporary_name.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr char kSuffix[] = ".tmp-XXXXXX";
constexpr std::size_t kSuffixBytes = sizeof kSuffix - 1;

// The longest name the folder's file system takes; POSIX's least when it does
// not say.
std::size_t LongestName(const std::string& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? std::size_t(longest) : std::size_t(_POSIX_NAME_MAX);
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
