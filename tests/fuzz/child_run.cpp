/*
 * Forks, runs the call in the child and sends its string back through a pipe, while the parent
 * collects the text, the exit status and the peak memory. An exception derived from std::exception
 * becomes outcome text, so the run still counts as finished. The two size functions look up a
 * field in the process's own status file.
 */
#include "tests/fuzz/child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

TChildRun RunInChild(const std::function<std::string()>& call) {
  TChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string outcome;
    try {
      outcome = call();
    } catch (const std::exception& e) {
      outcome = std::string("unexpected exception: ") + e.what();
    }
    for (std::size_t done = 0; done < outcome.size();) {
      ssize_t n = ::write(fds[1], outcome.data() + done, outcome.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    ::_exit(0);  // no destructors and no leak report of the parent's objects
  }
  ::close(fds[1]);
  char buffer[4096];
  // Reading comes before waiting: a child whose outcome exceeds the pipe's capacity would block in
  // write and never exit.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.Outcome.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  // After a failed fork pid is -1, and the result keeps its defaults.
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    run.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.PeakKiB = usage.ru_maxrss;
  }
  return run;
}

namespace {

// A field of /proc/self/status given in kB ("VmRSS:", "VmSize:").
std::int64_t StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      std::int64_t kib = 0;
      status >> kib;
      return kib;
    }
    // Drops the rest of the line, so the next word read is a key again.
    status.ignore(4096, '\n');
  }
  return 0;
}

}  // namespace

std::int64_t CurrentResidentKiB() { return StatusKiB("VmRSS:"); }

std::int64_t VirtualSizeKiB() { return StatusKiB("VmSize:"); }
