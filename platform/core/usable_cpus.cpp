/*
 * Works out how many CPUs this process may use: the smaller of its scheduling affinity and the
 * tightest cgroup CPU quota, but at least 1. The cgroup list names the groups the process belongs
 * to, and for each relevant one the quota files are read from that group up to the mount. A file
 * that is absent or does not parse counts as no limit, so the affinity then decides alone.
 */
#include "platform/core/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The whole text must be a number once trailing spaces and newlines are gone; "max" or an empty
// text gives nothing.
std::optional<long long> Number(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> CPUsOf(std::optional<long long> quota, std::optional<long long> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  // Rounds up, so that part of a CPU counts as one: a quota of 150000 in a period of 100000 gives
  // 2. The upper bound keeps the result within int.
  return int(std::clamp<long long>((*quota + *period - 1) / *period, 1, 1 << 20));
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // A file that cannot be opened gives an empty text, which the callers take as no quota.
  return text.str();
}

// cgroup v2's cpu.max: "QUOTA PERIOD", the quota "max" for none.
std::optional<int> CPUMaxCPUs(const fs::path& cgroup) {
  const std::string text = FileText(cgroup / "cpu.max");
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return std::nullopt;
  return CPUsOf(Number(std::string_view(text).substr(0, space)), Number(std::string_view(text).substr(space + 1)));
}

// cgroup v1's pair of files, the quota -1 for none.
std::optional<int> CFSQuotaCPUs(const fs::path& cgroup) {
  return CPUsOf(Number(FileText(cgroup / "cpu.cfs_quota_us")), Number(FileText(cgroup / "cpu.cfs_period_us")));
}

void KeepTightest(std::optional<int>& tightest, std::optional<int> quota) {
  // An absent quota means no limit and never replaces one already found.
  if (quota && (!tightest || *quota < *tightest)) tightest = quota;
}

// The tightest quota on the cgroup at `path` under `mount` and on the
// cgroups above it, each read by `quotaAt`.
template <typename TQuotaAt>
std::optional<int> TightestUpTheTree(const fs::path& mount, std::string_view path, TQuotaAt quotaAt) {
  std::optional<int> tightest;
  // A path that climbs out of the hierarchy names no cgroup of it.
  const fs::path relative = fs::path(path).relative_path().lexically_normal();
  if (!relative.empty() && *relative.begin() == "..") return tightest;
  // A quota on a parent also binds the groups below it, so each level counts: "a/b" is followed by
  // "a" and then by the empty path, which is the mount itself.
  for (fs::path at = relative;; at = at.parent_path()) {
    KeepTightest(tightest, quotaAt(mount / at));
    if (at.empty() || at == at.parent_path()) break;
  }
  return tightest;
}

int AffinityCPUs() {
  // Masks wider than the default set, for machines of more than 1024 CPUs.
  for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const int got = ::sched_getaffinity(0, bytes, set) == 0 ? CPU_COUNT_S(bytes, set) : -1;
    CPU_FREE(set);
    if (got > 0) return got;
    // EINVAL says the mask is smaller than the kernel's, so the next round doubles it; another
    // error will not be cured by a larger mask.
    if (got == 0 || errno != EINVAL) break;
  }
  // hardware_concurrency may return 0 when the number is not known.
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

std::optional<int> CgroupQuotaCPUs(std::string_view cgroups, const fs::path& root) {
  std::optional<int> tightest;
  std::istringstream lines{std::string(cgroups)};
  for (std::string line; std::getline(lines, line);) {
    // hierarchy-ID:controllers:path
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string_view id = std::string_view(line).substr(0, first);
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    const std::string_view path = std::string_view(line).substr(second + 1);
    // The cgroup v2 line, such as "0::/a/b"; v1 lines may stand beside it, and the tightest quota
    // of both kinds wins.
    if (id == "0" && controllers.empty()) {
      KeepTightest(tightest, TightestUpTheTree(root, path, CPUMaxCPUs));
      continue;
    }
    std::istringstream names{std::string(controllers)};
    // Whole names are compared, so "cpuset" or "cpuacct" does not pass for "cpu". The folder
    // carries the full list: "4:cpu,cpuacct:/a" is looked up under "cpu,cpuacct".
    for (std::string name; std::getline(names, name, ',');)
      if (name == "cpu") {
        KeepTightest(tightest, TightestUpTheTree(root / std::string(controllers), path, CFSQuotaCPUs));
        break;
      }
  }
  return tightest;
}

int UsableCPUs() {
  const int affinity = AffinityCPUs();
  const std::optional<int> quota = CgroupQuotaCPUs(FileText("/proc/self/cgroup"), "/sys/fs/cgroup");
  // With an affinity of 8 and a quota worth 2 CPUs, the answer is 2.
  return std::max(1, quota ? std::min(affinity, *quota) : affinity);
}
