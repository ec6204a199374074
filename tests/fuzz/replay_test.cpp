// Every input a fuzz target ever failed on is kept under tests/data/fuzz/
// <target>/ once fixed, and read again here; so is every real file of the
// reader's kind in the test data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "fuzz_check.h"
#include "readers.h"
#include "recording_dialogs.h"
#include "test_files.h"

// Here a failed check fails the test case instead of stopping the program.
void FuzzFailure(const char* file, int line, const char* what) {
  throw std::logic_error(std::string(file) + ":" + std::to_string(line) + ": check failed: " + what);
}

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The real files are tried up to this size, as the fuzz targets take them;
// the codec's own tests decode the large ones.
constexpr std::uintmax_t kLargestRealFile = 40 * 1024;

void ReplayEach(const TReaderExercise& exercise, const std::filesystem::path& folder,
                std::uintmax_t largest = UINTMAX_MAX) {
  for (const auto& file : FilesIn(folder)) {
    if (std::filesystem::file_size(file) > largest) continue;
    SCOPED_TRACE(exercise.Target + " on " + file.filename().string());
    std::vector<std::uint8_t> bytes = ReadFileBytes(file);
    EXPECT_NO_THROW(exercise.Run(bytes.data(), bytes.size()));
  }
}

TEST(FuzzRegressions, KeptInputsAreReadOrRefusedCleanly) {
  RecordingDialogs dialogs;
  for (const TReaderExercise& exercise : ReaderExercises()) ReplayEach(exercise, TestData("fuzz/" + exercise.Target));
}

TEST(FuzzRegressions, EveryKeptFolderBelongsToATarget) {
  for (const auto& folder : std::filesystem::directory_iterator(TestData("fuzz"))) {
    std::string name = folder.path().filename().string();
    bool known = std::any_of(ReaderExercises().begin(), ReaderExercises().end(),
                             [&](const TReaderExercise& e) { return e.Target == name; });
    EXPECT_TRUE(known) << name << " is replayed by no exercise";
  }
}

TEST(FuzzRegressions, RealFilesOfEachKindAreReadOrRefusedCleanly) {
  RecordingDialogs dialogs;
  for (const TReaderExercise& exercise : ReaderExercises())
    if (!exercise.TestDataFolder.empty()) ReplayEach(exercise, TestData(exercise.TestDataFolder), kLargestRealFile);
}

}  // namespace
