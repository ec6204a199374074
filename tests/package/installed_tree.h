// The project installed into a fresh folder, as `cmake --install --strip` does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

class TInstalledTree {
 public:
  // Installs the build into a temporary prefix; throws when that fails.
  TInstalledTree();
  const std::filesystem::path& Prefix() const { return FPrefix.Path(); }
  std::filesystem::path operator/(const std::string& relative) const { return FPrefix.Path() / relative; }

 private:
  TempDir FPrefix;
};

// Every file and symbolic link under the folder, as relative paths in order.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder);

// What the command writes on standard output and standard error together, and its status.
struct TCommandResult {
  int Status = -1;
  std::string Output;
};
TCommandResult RunWithOutput(const std::string& command);

// Whether the shell finds the program.
bool HaveProgram(const std::string& name);

// The value of a key in a desktop-entry-style file ("" when absent).
std::string EntryValue(const std::filesystem::path& file, const std::string& key);
