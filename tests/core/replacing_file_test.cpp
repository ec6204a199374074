// The safe-write file: complete or absent, also when the program is ended by
// a signal while it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/core/exceptions.h"
#include "platform/core/replacing_file.h"
#include "tests/support/bytes.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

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
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.360"});
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask));

  {
    TReplacingFile file(target.string());
    file.Stream().WriteBuffer("xyz", 3);
  }
  EXPECT_EQ(ReadFileBytes(target), (TBytes{'a', 'b', 'c'})) << "no commit, nothing replaced";
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.360"});
}

// Each temporary is a new file of its own, created exclusively: two writers of
// one target never write into one file.
TEST(ReplacingFile, TwoWritersOfOneTargetGetTwoTemporaries) {
  TempDir dir;
  const fs::path target = dir / "out.png";
  TReplacingFile first(target.string());
  TReplacingFile second(target.string());
  EXPECT_NE(first.TemporaryName(), second.TemporaryName());
  EXPECT_EQ(FolderNames(dir.Path()).size(), 2u);
}

// A target that is no file is never replaced: the rename would put a file in
// place of a pipe or a folder (or, as root, of a device such as /dev/full).
struct NoFileCase {
  const char* name;
  void (*make)(const fs::path&);
};

class ReplacingFileNoFile : public testing::TestWithParam<NoFileCase> {};

TEST_P(ReplacingFileNoFile, IsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const fs::path target = dir / "out.360";
  GetParam().make(target);
  const fs::file_type before = fs::symlink_status(target).type();
  try {
    TReplacingFile file(target.string());
    FAIL() << "a temporary was made for " << target;
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find("out.360"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("not a regular file"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(fs::symlink_status(target).type(), before);
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.360"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplacingFileNoFile,
                         testing::Values(NoFileCase{"Pipe",
                                                    [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
                                         NoFileCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }}),
                         [](const testing::TestParamInfo<NoFileCase>& row) { return std::string(row.param.name); });

// A child process that has written half a file and waits to be ended; ended
// with SIGKILL when the test leaves it alive, however the test ends.
class TChildWriter {
 public:
  explicit TChildWriter(const fs::path& target) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    FPid = ::fork();
    if (FPid < 0) return;
    if (FPid == 0) {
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
    FTemporary.assign(name, got);
  }
  ~TChildWriter() {
    if (FPid > 0) End(SIGKILL);
  }
  TChildWriter(const TChildWriter&) = delete;
  TChildWriter& operator=(const TChildWriter&) = delete;

  // The name of its temporary; empty when it did not start.
  const std::string& Temporary() const { return FTemporary; }

  // Ends it with the signal; its wait status.
  int End(int signal) {
    ::kill(FPid, signal);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
    return status;
  }

 private:
  pid_t FPid = -1;
  std::string FTemporary;
};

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
  TChildWriter child(dir / "out.360");
  ASSERT_FALSE(child.Temporary().empty());
  EXPECT_TRUE(fs::exists(child.Temporary())) << child.Temporary();
  const int status = child.End(GetParam().signal);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_FALSE(fs::exists(child.Temporary())) << child.Temporary();
  EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplacingFileSignal,
                         testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM}),
                         [](const testing::TestParamInfo<SignalCase>& row) { return std::string(row.param.name); });

// A writer killed outright (SIGKILL: no handler runs) leaves its temporary;
// the next write of the same target removes it, and only once its writer is
// gone: a living writer's temporary stays.
struct LeftoverCase {
  const char* name;
  bool killedFirst;  // the writer is killed before the next write starts
};

class ReplacingFileLeftover : public testing::TestWithParam<LeftoverCase> {};

TEST_P(ReplacingFileLeftover, TheNextWriteRemovesOnlyAKilledWritersTemporary) {
  TempDir dir;
  const fs::path target = dir / "out.360";
  TChildWriter child(target);
  ASSERT_FALSE(child.Temporary().empty());
  if (GetParam().killedFirst) {
    ASSERT_TRUE(WIFSIGNALED(child.End(SIGKILL)));
    ASSERT_TRUE(fs::exists(child.Temporary())) << "nothing ran in the killed writer";
  }
  {
    TReplacingFile next(target.string());
    next.Stream().WriteBuffer("abc", 3);
    next.Commit();
  }
  EXPECT_EQ(fs::exists(child.Temporary()), !GetParam().killedFirst) << child.Temporary();
  EXPECT_EQ(ReadFileBytes(target), (TBytes{'a', 'b', 'c'}));
  if (!GetParam().killedFirst) {
    child.End(SIGTERM);
  }
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"out.360"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplacingFileLeftover,
                         testing::Values(LeftoverCase{"KilledWriter", true}, LeftoverCase{"LivingWriter", false}),
                         [](const testing::TestParamInfo<LeftoverCase>& row) { return std::string(row.param.name); });

}  // namespace
