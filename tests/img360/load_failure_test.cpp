// The sentence a failed load gives the user, for every kind of failure a load
// raises: one line, the file first, in plain words.
#include <gtest/gtest.h>

#include <filesystem>

#include "bytes.h"
#include "exceptions.h"
#include "frame_source.h"
#include "load_failure.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

struct FailureCase {
  const char* name;
  std::exception_ptr (*failure)(const fs::path& file);
  TBytes file;             // the file's bytes, written before the failure is said
  bool exists;             // false: no file at the path
  int frame;
  const char* says;        // after "FILE: "
};

class LoadFailureSentence : public testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailureSentence, NamesTheFileAndSaysWhatIsWrong) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir / "spin.360";
  if (c.exists) WriteFileBytes(file, c.file);
  EXPECT_EQ(LoadFailureText(c.failure(file), file.string(), c.frame), file.string() + ": " + c.says);
}

template <class E>
std::exception_ptr Raised(const fs::path&) {
  return std::make_exception_ptr(E());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadFailureSentence,
    testing::Values(
        FailureCase{"Missing", [](const fs::path& f) { return std::make_exception_ptr(ECannotOpen(f.string())); },
                    {}, false, kWholeFile, "no such file or folder"},
        FailureCase{"EmptyCount", Raised<EReadError>, {}, true, kWholeFile, "empty, not a .360 container"},
        FailureCase{"OneByteCount", Raised<EReadError>, {7}, true, kWholeFile,
                    "cut short: 1 byte, too few for a .360 container's frame count"},
        FailureCase{"CountOutOfRange", Raised<ERangeError>, {'t', 'e', 'x', 't', '\n'}, true, kWholeFile,
                    "not a .360 container: it does not start with a frame count"},
        FailureCase{"CountPastTheEnd", Raised<EReadError>, {9, 0, 0, 0, 1, 2}, true, kWholeFile,
                    "cut short, or not a .360 container: it starts with a count of 9 frames, more than its 6 bytes "
                    "can hold"},
        FailureCase{"FrameCutShort", Raised<EReadError>, {}, true, 4, "cut short: the file ends inside frame 4"},
        FailureCase{"FrameTooLarge", Raised<EOutOfMemory>, {}, true, 0,
                    "frame 0 is too large for the memory a frame may take"},
        FailureCase{"FrameNotJPEG",
                    [](const fs::path&) {
                      return std::make_exception_ptr(EInvalidGraphic("Not a JPEG file: starts with 0x89 0x50"));
                    },
                    {}, true, 2, "frame 2 is not a JPEG image (it starts with 0x89 0x50)"},
        // A frame of a folder comes with the frame file's name before the library's words.
        FailureCase{"FrameFileNotJPEG",
                    [](const fs::path& f) {
                      return std::make_exception_ptr(
                          Exception(f.filename().string() + ": Not a JPEG file: starts with 0x00 0x00"));
                    },
                    {}, true, kWholeFile, "not a JPEG image (it starts with 0x00 0x00)"},
        FailureCase{"FrameDamaged",
                    [](const fs::path&) { return std::make_exception_ptr(EInvalidGraphic("Bogus marker length")); },
                    {}, true, 1, "frame 1 is a damaged JPEG image: Bogus marker length"}),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// What opening refuses is said in the store's own words, naming the path; the
// sentence names that path.
TEST(LoadFailureSentence, RefusalsOfTheStoreNameTheirPath) {
  const auto failure = std::make_exception_ptr(ERefusedPath(kRefusalNoJPEGInFolder, "/tmp/frames"));
  EXPECT_EQ(LoadFailureText(failure, "/tmp/frames", kWholeFile), "/tmp/frames: a folder without .jpg or .jpeg files");
  // Told by its kind, not by its words: a message that only reads alike is
  // no refusal.
  const auto alike = std::make_exception_ptr(Exception(std::string(kRefusalNoJPEGInFolder) + ": \r\r/tmp/frames"));
  EXPECT_NE(LoadFailureText(alike, "/tmp/frames", kWholeFile), "/tmp/frames: a folder without .jpg or .jpeg files");
}

}  // namespace
