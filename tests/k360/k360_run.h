// The k360 program run as a user runs it.
#pragma once

#include <filesystem>
#include <string>

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// k360 with the arguments (already quoted for the shell), run in the folder
// when one is given.
TRun K360(const std::string& args, const std::string& folder = "");

// Quoted for the shell.
std::string Q(const std::filesystem::path& path);
