// The safe-write file: complete or absent, also when the program is ended by
// a signal while it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/core/replacing_file.h"
#include "tests/support/bytes.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplacingFile, ReplacesTheTargetOnlyOnCommitWithAPlainFilesMode) {
  TempDir dir;
  const fs::path target = dir / "out.360";
  WriteFileBytes(target, {1, 2, 3});
  {
    TReplacingFile file(target.string());
    file.Stream().WriteBuffer("abc", 3);
    EXPECT_EQ(ReadFileBytes(target), (TBytes{1, 2, 3})) << "the old file stays until the commit";
    file.Commit();
  }
  EXPECT_EQ(ReadFileBytes(target), (TBytes{'a', 'b', 'c'}));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.360"});
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask));

  {
    TReplacingFile file(target.string());
    file.Stream().WriteBuffer("xyz", 3);
  }
  EXPECT_EQ(ReadFileBytes(target), (TBytes{'a', 'b', 'c'})) << "no commit, nothing replaced";
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.360"});
}

// Each temporary is a new file of its own, created exclusively: two writers of
// one target never write into one file.
TEST(ReplacingFile, TwoWritersOfOneTargetGetTwoTemporaries) {
  TempDir dir;
  const fs::path target = dir / "out.png";
  TReplacingFile first(target.string());
  TReplacingFile second(target.string());
  EXPECT_NE(first.TemporaryName(), second.TemporaryName());
  EXPECT_EQ(Names(dir.Path()).size(), 2u);
}

struct SignalCase {
  const char* name;
  int signal;
};

class ReplacingFileSignal : public testing::TestWithParam<SignalCase> {};

// A child writes half a file and waits; the test ends it with the signal. The
// child dies of that signal, as it would without the handler, and leaves
// neither the temporary nor the target behind.
TEST_P(ReplacingFileSignal, EndedWhileWritingLeavesNoTemporary) {
  TempDir dir;
  const fs::path target = dir / "out.360";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    TReplacingFile file(target.string());
    file.Stream().WriteBuffer("half a container", 16);
    const std::string& name = file.TemporaryName();
    if (::write(ready[1], name.c_str(), name.size()) != ssize_t(name.size())) ::_exit(3);
    ::close(ready[1]);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char name[4096] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = ::read(ready[0], name + got, sizeof name - 1 - got)) > 0;) got += std::size_t(n);
  ::close(ready[0]);
  ASSERT_GT(got, 0u);
  EXPECT_TRUE(fs::exists(name)) << name;
  ASSERT_EQ(::kill(child, GetParam().signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_FALSE(fs::exists(name)) << name;
  EXPECT_TRUE(Names(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplacingFileSignal,
                         testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM}),
                         [](const testing::TestParamInfo<SignalCase>& row) { return std::string(row.param.name); });

}  // namespace
