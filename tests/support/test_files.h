// Files, folders and outside commands for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

 private:
  std::filesystem::path FPath;
};

// A file of the project's test data (tests/data/...).
std::filesystem::path TestData(const std::string& relative);
// Frame `number` (from 1) of the photographed bike spin, tests/data/spins/bike34/frame_NNN.jpg.
std::filesystem::path BikeFrameFile(int number);
// The bytes of its first `count` frames.
std::vector<std::vector<std::uint8_t>> BikeFrames(int count);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The names of the entries of `folder`, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
// Every file and folder under `folder`, by its path from there, sorted.
std::vector<std::string> FolderTree(const std::filesystem::path& folder);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Runs a shell command; returns its exit status. The command's standard output
// goes to `output` when given.
int RunCommand(const std::string& command, std::string* output = nullptr);
// Single-quoted for the shell.
std::string ShellQuote(const std::string& text);
