// The CPUs a worker pool is sized to: the calling thread's affinity, and the
// cgroup quotas read from a folder laid out as /sys/fs/cgroup is.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/usable_cpus.h"
#include "tests/support/affinity_scope.h"
#include "tests/support/test_files.h"

namespace {

// One row of the table below. The pair's first string is a path relative to the mount folder, the
// second the file's whole text. An empty `cpus` means that no quota limits the process or none
// could be read, which differs from a quota of one CPU.
struct QuotaCase {
  const char* name;
  const char* cgroups;                                     // /proc/self/cgroup
  std::vector<std::pair<const char*, const char*>> files;  // under the mount folder
  std::optional<int> cpus;
};

class CgroupQuotaTest : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(CgroupQuotaTest, TightestQuotaOnTheWayUp) {
  const QuotaCase& c = GetParam();
  TempDir root;
  // The folders come first because an ofstream does not create them. Each stream is a temporary,
  // so its file is flushed and closed at the end of the statement, before the quota is read.
  for (const auto& [path, text] : c.files) {
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  EXPECT_EQ(CgroupQuotaCPUs(c.cgroups, root.Path()), c.cpus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CgroupQuotaTest,
    ::testing::Values(QuotaCase{"V2NoQuota", "0::/app\n", {{"app/cpu.max", "max 100000\n"}}, std::nullopt},
                      QuotaCase{"V2RoundedUp", "0::/app\n", {{"app/cpu.max", "150000 100000\n"}}, 2},
                      QuotaCase{"V2BelowOneCPU", "0::/app\n", {{"app/cpu.max", "20000 100000\n"}}, 1},
                      QuotaCase{"V2WholeCPUs", "0::/app\n", {{"app/cpu.max", "400000 100000\n"}}, 4},
                      QuotaCase{"V2ParentTighter",
                                "0::/slice/app\n",
                                {{"slice/cpu.max", "300000 100000\n"}, {"slice/app/cpu.max", "max 100000\n"}},
                                3},
                      QuotaCase{"V2ChildTighter",
                                "0::/slice/app\n",
                                {{"slice/cpu.max", "800000 100000\n"}, {"slice/app/cpu.max", "200000 100000\n"}},
                                2},
                      QuotaCase{"V2NamespaceRoot", "0::/\n", {{"cpu.max", "250000 100000\n"}}, 3},
                      QuotaCase{"V2NoFile", "0::/app\n", {}, std::nullopt},
                      QuotaCase{"V2NotANumber", "0::/app\n", {{"app/cpu.max", "lots 100000\n"}}, std::nullopt},
                      QuotaCase{"V2NoPeriod", "0::/app\n", {{"app/cpu.max", "200000\n"}}, std::nullopt},
                      QuotaCase{"V2ZeroPeriod", "0::/app\n", {{"app/cpu.max", "200000 0\n"}}, std::nullopt},
                      QuotaCase{"V2OutOfTheTree", "0::/../app\n", {{"app/cpu.max", "100000 100000\n"}}, std::nullopt},
                      QuotaCase{"V1Quota",
                                "5:memory:/x\n4:cpu,cpuacct:/docker/c1\n",
                                {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "300000\n"},
                                 {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
                                3},
                      QuotaCase{"V1Unlimited",
                                "1:cpu:/\n",
                                {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
                                std::nullopt},
                      QuotaCase{"V1OtherControllerIgnored",
                                "3:cpuacct:/\n",
                                {{"cpuacct/cpu.cfs_quota_us", "100000\n"}, {"cpuacct/cpu.cfs_period_us", "100000\n"}},
                                std::nullopt},
                      QuotaCase{"BothHierarchiesTheTighter",
                                "1:cpu:/\n0::/app\n",
                                {{"cpu/cpu.cfs_quota_us", "500000\n"},
                                 {"cpu/cpu.cfs_period_us", "100000\n"},
                                 {"app/cpu.max", "200000 100000\n"}},
                                2},
                      QuotaCase{"GarbledLines", "nonsense\n\n0:\n", {{"cpu.max", "100000 100000\n"}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The first count depends on the machine, so only its lower bound is checked. The narrowing has to
// succeed before the second check, since a count of 1 says something about affinity only when the
// thread really is kept to one CPU. A cgroup quota on the machine cannot disturb that result,
// because quotas round up to at least 1.
TEST(UsableCPUs, FollowTheThreadsAffinity) {
  TAffinityScope saved;
  ASSERT_GE(UsableCPUs(), 1);
  ASSERT_TRUE(saved.KeepToOneCPU());
  EXPECT_EQ(UsableCPUs(), 1);
}

}  // namespace
