/*
 * Installs the build into a temporary prefix and gives the package tests their helpers for listing
 * files, running commands and reading entries. The helpers report failure in what they return;
 * only a failed install throws.
 */
#include "tests/package/installed_tree.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TInstalledTree::TInstalledTree() {
  const TCommandResult install = RunWithOutput("cmake --install " + ShellQuote(KELVARO_BUILD_DIR) +
                                               " --strip --prefix " + ShellQuote(FPrefix.Path().string()));
  if (install.Status != 0) throw std::runtime_error("cmake --install failed:\n" + install.Output);
}

std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

TCommandResult RunWithOutput(const std::string& command) {
  TCommandResult result;
  // The parentheses make the redirection cover the whole command, including each part of a pipe or
  // an && chain.
  result.Status = RunCommand("(" + command + ") 2>&1", &result.Output);
  return result;
}

bool HaveProgram(const std::string& name) { return RunCommand("command -v " + ShellQuote(name) + " >/dev/null") == 0; }

std::string EntryValue(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  // The key must start the line, so Exec does not match TryExec=k360. The first match wins,
  // whatever its group.
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}
