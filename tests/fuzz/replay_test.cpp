// Each fuzz target's inputs read again by its exercise (fuzz/readers.h), one
// case per row of fuzz/targets.txt: the minimised corpus kept in fuzz/corpus/
// <target>/, every input the target ever failed on (kept under tests/data/fuzz/
// <target>/ once fixed), and the real files of the reader's kind in the test
// data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>

#include "fuzz/fuzz_check.h"
#include "fuzz/readers.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

// Here a failed check fails the test case instead of stopping the program.
void FuzzFailure(const char* file, int line, const char* what) {
  throw std::logic_error(std::string(file) + ":" + std::to_string(line) + ": check failed: " + what);
}

// Test names show the target rather than the bytes of the row.
void PrintTo(const TReaderExercise& exercise, std::ostream* out) { *out << exercise.Target; }

namespace {

const std::filesystem::path kKeptCorpus = KELVARO_FUZZ_CORPUS_DIR;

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
  RecordingDialogs dialogs;
  for (const auto& file : FilesIn(folder)) {
    if (std::filesystem::file_size(file) > largest) continue;
    SCOPED_TRACE(exercise.Target + " on " + file.string());
    std::vector<std::uint8_t> bytes = ReadFileBytes(file);
    EXPECT_NO_THROW(exercise.Run(bytes.data(), bytes.size()));
  }
}

std::vector<TReaderExercise> WithRealFiles() {
  std::vector<TReaderExercise> exercises;
  for (const TReaderExercise& exercise : ReaderExercises())
    if (!exercise.RealFiles.empty()) exercises.push_back(exercise);
  return exercises;
}

std::string TargetName(const ::testing::TestParamInfo<TReaderExercise>& info) { return info.param.Target; }

class FuzzReplay : public ::testing::TestWithParam<TReaderExercise> {};

TEST_P(FuzzReplay, KeptCorpusIsReadOrRefusedCleanly) { ReplayEach(GetParam(), kKeptCorpus / GetParam().Target); }

TEST_P(FuzzReplay, KeptFindingsAreReadOrRefusedCleanly) {
  ReplayEach(GetParam(), TestData("fuzz/" + GetParam().Target));
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplay, ::testing::ValuesIn(ReaderExercises()), TargetName);

class RealFileReplay : public ::testing::TestWithParam<TReaderExercise> {};

TEST_P(RealFileReplay, RealFilesOfItsKindAreReadOrRefusedCleanly) {
  ReplayEach(GetParam(), TestData(GetParam().RealFiles), kLargestRealFile);
}

INSTANTIATE_TEST_SUITE_P(TargetsWithRealFiles, RealFileReplay, ::testing::ValuesIn(WithRealFiles()), TargetName);

// A folder named after no row would never be replayed: a renamed or removed
// target takes its inputs along.
TEST(FuzzRegressions, EveryKeptFolderBelongsToATarget) {
  for (const std::filesystem::path& kept : {TestData("fuzz"), kKeptCorpus})
    for (const auto& folder : std::filesystem::directory_iterator(kept)) {
      std::string name = folder.path().filename().string();
      bool known = std::any_of(ReaderExercises().begin(), ReaderExercises().end(),
                               [&](const TReaderExercise& e) { return e.Target == name; });
      EXPECT_TRUE(known) << folder.path() << " is replayed by no exercise";
    }
}

}  // namespace
