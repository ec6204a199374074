// A program started for a test: its exit status is waited for by polling, and
// a child still running when the object goes is killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts the program with the arguments and the caller's environment, with
  // `environment` entries ("NAME=value") set over it. Standard error goes to
  // a file that StandardError reads. Throws std::runtime_error when it cannot.
  explicit ChildProcess(const std::filesystem::path& program, std::vector<std::string> arguments = {},
                        std::vector<std::string> environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return FPid; }
  bool Running();
  // The exit status, or -(signal) when a signal ended it; nullopt while it is
  // still running after timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::string StandardError() const;

  // Holds the program where it is (every thread stopped) until Release: a
  // held program does nothing, so what the X server shows of it stays as it
  // is while the test looks. Nothing once it has ended.
  void Hold();
  void Release();
  // Lets a held program run for a slice of time, then holds it again: how
  // far it gets is bounded by the slice, however fast the machine is.
  void RunFor(std::chrono::milliseconds slice);

 private:
  bool Reap(int options);

  pid_t FPid = -1;
  std::optional<int> FStatus;
  std::filesystem::path FErrorFile;
};
