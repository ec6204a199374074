// How many CPUs the process may keep busy at once: what sizes a pool of
// worker threads. The machine's core count overstates it under taskset, a
// container's cpuset or a cgroup's CPU quota, and threads beyond it only
// crowd each other.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The CPUs of the calling thread's affinity mask, fewer when a cgroup CPU
// quota on the process's cgroup or one above it allows less time (rounded
// up to whole CPUs); at least 1.
int UsableCPUs();

// The CPUs the tightest quota on a process's cgroups allows, rounded up:
// `cgroups` is the text of its /proc/PID/cgroup, `root` the folder the
// hierarchies are mounted in (/sys/fs/cgroup). A cgroup v2 line ("0::/path")
// leads to root/path/cpu.max ("max 100000", "150000 100000") and the same
// file of every cgroup above it; a cgroup v1 line whose controllers include
// cpu ("4:cpu,cpuacct:/path") to cpu.cfs_quota_us and cpu.cfs_period_us under
// root/cpu,cpuacct/path and above ("-1": none). None when no file read sets a
// quota.
std::optional<int> CgroupQuotaCPUs(std::string_view cgroups, const std::filesystem::path& root);
