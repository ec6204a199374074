/*
 * Starts a program with posix_spawn, sends its standard error to a temporary file, and follows it
 * by process id until it ends. The end is collected once with waitpid and kept in FStatus, which
 * every later wait or signal checks first. That check matters because a reaped id no longer
 * belongs to the child and the system may give it to another process. Holding and releasing use
 * SIGSTOP and SIGCONT, so a held child can still be killed and reaped by the destructor.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments,
                           std::vector<std::string> environment) {
  // The caller's environment, with the given entries replacing those of the same name.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    env[entry.substr(0, entry.find('='))] = entry;
  }
  for (auto& entry : environment) env[entry.substr(0, entry.find('='))] = entry;
  std::vector<char*> envp;
  // envp and argv only point into the strings of env, path and arguments, so none of these may
  // change before the spawn.
  for (auto& [name, entry] : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-stderr-XXXXXX").string();
  // mkstemp writes the chosen name over the X's in pattern, which is why FErrorFile is set only
  // afterwards.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot create a file for standard error");
  FErrorFile = pattern;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fd);
  // The error comes back as the return value, not in errno, hence strerror(rc).
  int rc = ::posix_spawn(&FPid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
}

ChildProcess::~ChildProcess() {
  if (!Reap(WNOHANG)) {
    ::kill(FPid, SIGKILL);
    // Blocks until the killed child is collected, so no zombie is left behind.
    Reap(0);
  }
  std::error_code ignored;
  std::filesystem::remove(FErrorFile, ignored);
}

bool ChildProcess::Reap(int options) {
  if (FStatus) return true;
  int status = 0;
  pid_t r = ::waitpid(FPid, &status, options);
  // With WNOHANG, waitpid gives 0 while the child runs.
  if (r != FPid) return false;
  // An exit with 7 is stored as 7, an end by SIGKILL (9) as -9.
  FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return true;
}

bool ChildProcess::Running() { return !Reap(WNOHANG); }

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!Reap(WNOHANG)) {
    // Checked after Reap, so even a zero timeout polls once.
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return FStatus;
}

void ChildProcess::Hold() {
  if (FStatus) return;
  ::kill(FPid, SIGSTOP);
  // Until it has stopped, or ended instead.
  int status = 0;
  // This wait may itself collect the child's end, and waitpid reports that only once, so the
  // status has to be stored here or be lost.
  if (::waitpid(FPid, &status, WUNTRACED) == FPid && !WIFSTOPPED(status))
    FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void ChildProcess::Release() {
  if (!FStatus) ::kill(FPid, SIGCONT);
}

void ChildProcess::RunFor(std::chrono::milliseconds slice) {
  Release();
  std::this_thread::sleep_for(slice);
  Hold();
}

std::string ChildProcess::StandardError() const {
  std::ifstream in(FErrorFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
