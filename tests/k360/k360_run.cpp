/*
 * Runs the built k360 through the shell and hands back its status, standard output and standard
 * error.
 */
#include "tests/k360/k360_run.h"

#include "tests/support/containers.h"
#include "tests/support/test_files.h"

TRun K360(const std::string& args, const std::string& folder) {
  TempDir dir;
  TRun run;
  const std::string cd = folder.empty() ? "" : "cd " + ShellQuote(folder) + " && ";
  // Standard error goes to a file in dir, so run.Out holds k360's standard output alone.
  run.Status = RunCommand(
      cd + ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") + " " + args + " 2>" + ShellQuote((dir / "err").string()),
      &run.Out);
  TBytes err = ReadFileBytes(dir / "err");
  run.Err.assign(err.begin(), err.end());
  return run;
}

std::string Q(const std::filesystem::path& path) { return ShellQuote(path.string()); }
