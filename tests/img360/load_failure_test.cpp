// The sentence a failed load gives the user, for every kind of failure a load
// raises: one line, the file first, in plain words.
#include <gtest/gtest.h>

#include <filesystem>

#include "img360/frame_plan.h"
#include "img360/frame_rows.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "tests/support/bytes.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct FailureCase {
  const char* name;
  std::exception_ptr (*failure)(const fs::path& file);
  TBytes file;  // the file's bytes, written before the failure is said
  bool exists;  // false: no file at the path
  int frame;
  const char* says;  // after "FILE: "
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
        FailureCase{"Missing",
                    [](const fs::path& f) { return std::make_exception_ptr(ECannotOpen(f.string())); },
                    {},
                    false,
                    kWholeFile,
                    "no such file or folder"},
        FailureCase{"EmptyCount", Raised<EReadError>, {}, true, kWholeFile, "empty, not a .360 container"},
        FailureCase{"OneByteCount",
                    Raised<EReadError>,
                    {7},
                    true,
                    kWholeFile,
                    "cut short: 1 byte, too few for a .360 container's frame count"},
        FailureCase{"CountOutOfRange",
                    Raised<ERangeError>,
                    {'t', 'e', 'x', 't', '\n'},
                    true,
                    kWholeFile,
                    "not a .360 container: it does not start with a frame count"},
        FailureCase{"CountPastTheEnd",
                    Raised<EReadError>,
                    {9, 0, 0, 0, 1, 2},
                    true,
                    kWholeFile,
                    "cut short, or not a .360 container: it starts with a count of 9 frames, more than its 6 bytes "
                    "can hold"},
        FailureCase{"FrameCutShort", Raised<EReadError>, {}, true, 4, "cut short: the file ends inside frame 4"},
        FailureCase{
            "FrameTooLarge", Raised<EOutOfMemory>, {}, true, 0, "frame 0 is too large for the memory a frame may take"},
        FailureCase{"SpinPastTheBudget",
                    [](const fs::path&) { return std::make_exception_ptr(ESpinTooLarge(3)); },
                    {},
                    true,
                    3,
                    "frames 0 to 3 are too large together for the memory a spin may take"},
        FailureCase{"FirstFramePastTheBudget",
                    [](const fs::path&) { return std::make_exception_ptr(ESpinTooLarge(0)); },
                    {},
                    true,
                    0,
                    "frame 0 is too large for the memory a frame may take"},
        FailureCase{"RowsOfUnequalLength",
                    [](const fs::path&) { return std::make_exception_ptr(EUnequalRows("r2", 2, 3)); },
                    {},
                    true,
                    kWholeFile,
                    "row r2 has 2 frames and the first row has 3: the rows of a spin must all have as many frames"},
        FailureCase{"FrameNotJPEG",
                    [](const fs::path&) {
                      return std::make_exception_ptr(EInvalidGraphic("Not a JPEG file: starts with 0x89 0x50"));
                    },
                    {},
                    true,
                    2,
                    "frame 2 is not a JPEG image (it starts with 0x89 0x50)"},
        // A frame of a folder comes with the frame file's name before the library's words.
        FailureCase{"FrameFileNotJPEG",
                    [](const fs::path& f) {
                      return std::make_exception_ptr(
                          Exception(f.filename().string() + ": Not a JPEG file: starts with 0x00 0x00"));
                    },
                    {},
                    true,
                    kWholeFile,
                    "not a JPEG image (it starts with 0x00 0x00)"},
        FailureCase{"FrameDamaged",
                    [](const fs::path&) { return std::make_exception_ptr(EInvalidGraphic("Bogus marker length")); },
                    {},
                    true,
                    1,
                    "frame 1 is a damaged JPEG image: Bogus marker length"}),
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

// Each part of the sentence goes through the caller's wording (a
// translation) before what it says is filled in; what is filled in is taken
// as it is, marks and all.
TEST(LoadFailureSentence, EveryPartIsWordedByTheCallerAndFilledInAfterwards) {
  const TFailureWording bracketed = [](const char* text) { return "<" + std::string(text) + ">"; };
  struct Case {
    std::exception_ptr failure;
    int frame;
    const char* says;
  } const cases[] = {
      {std::make_exception_ptr(EInvalidGraphic("Not a JPEG file: starts with 0x89 0x50")), 2,
       "f.360: <frame 2 is not a JPEG image> <(it starts with 0x89 0x50)>"},
      {std::make_exception_ptr(EInvalidGraphic("marker %2 then %1")), 1,
       "f.360: <frame 1 is a damaged JPEG image: marker %2 then %1>"},
      {std::make_exception_ptr(ERefusedPath(kRefusalNothing, "")), kWholeFile, "<nothing to open>"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadFailureText(c.failure, "f.360", c.frame, bracketed), c.says);
  for (const char* text : LoadFailureTexts()) EXPECT_FALSE(std::string(text).empty());
}

// A failed load is said of the frame's own file when the frames are files,
// of the container and its frame otherwise, and of the whole file when the
// count was at fault.
TEST(PlaceOfFailure, NamesTheFileAndFrameThatFailed) {
  TempDir dir;
  const fs::path container = dir / "spin.360";
  WriteContainerFile(container, {CjpegFrame(8, 8), CjpegFrame(8, 8), CjpegFrame(8, 8)});
  TContainerSource records(container.string());
  TFileListSource files({"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"});
  struct Case {
    const char* name;
    const TFrameSource& source;
    bool sized;
    int loaded;
    TFailurePlace place;
  } const cases[] = {
      {"container frame", records, true, 2, {"given", 2}},
      {"container count", records, false, 0, {"given", kWholeFile}},
      {"file of a list", files, true, 1, {"/f/b.jpg", kWholeFile}},
      {"list before sizing", files, false, 0, {"given", kWholeFile}},
      {"list past its files", files, true, 3, {"given", 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFailurePlace place =
        PlaceOfFailure(std::make_exception_ptr(EReadError()), c.source, "given", c.sized, c.loaded);
    EXPECT_EQ(place.File, c.place.File);
    EXPECT_EQ(place.Frame, c.place.Frame);
  }
  // A load refused for its budget before any frame is stored names the frame
  // that would pass it.
  const auto tooLarge = std::make_exception_ptr(ESpinTooLarge(2));
  EXPECT_EQ(PlaceOfFailure(tooLarge, records, "given", true, 0).Frame, 2);
  EXPECT_EQ(PlaceOfFailure(tooLarge, files, "given", true, 0).File, "/f/c.jpg");
}

}  // namespace
