// The names an exported web page gives its frames, as shops' viewers read
// them, and the spin's name they start with.
#include <gtest/gtest.h>

#include <filesystem>

#include "publish/web_names.h"
#include "tests/support/test_files.h"

namespace {

// Checks two functions that together name a page's images. WebSpinName makes a plain name out of
// the path the user gave, and WebFrameFile joins such a name with the row and the frame. The first
// group only formats numbers, while the second creates real files and folders, so that a path can
// be told to be a file or a folder.
struct FrameFileCase {
  const char* name;
  int row, frame, rows, framesPerRow;
  const char* file;
};

class WebFrameFileTest : public testing::TestWithParam<FrameFileCase> {};

TEST_P(WebFrameFileTest, CountsRowsAndFramesFromOneInDigitsEnoughForAll) {
  const FrameFileCase& c = GetParam();
  EXPECT_EQ(WebFrameFile("shoe", c.row, c.frame, c.rows, c.framesPerRow), c.file);
}

// Row and frame come in from 0 and are written from 1, so row 2, frame 8 becomes 03_09. The width
// follows the number of frames in a row, not the frame itself, and is at least two: 4 frames give
// 03, 120 give 007. Rows keep their own width.
INSTANTIATE_TEST_SUITE_P(Names, WebFrameFileTest,
                         testing::Values(FrameFileCase{"First", 0, 0, 1, 36, "shoe_01_01.jpg"},
                                         FrameFileCase{"LastOfOneRow", 0, 35, 1, 36, "shoe_01_36.jpg"},
                                         FrameFileCase{"HigherRow", 2, 8, 3, 24, "shoe_03_09.jpg"},
                                         FrameFileCase{"FewFrames", 0, 2, 1, 4, "shoe_01_03.jpg"},
                                         FrameFileCase{"HundredsOfFrames", 0, 6, 1, 120, "shoe_01_007.jpg"},
                                         FrameFileCase{"HundredFramesLast", 0, 99, 1, 100, "shoe_01_100.jpg"}),
                         [](const testing::TestParamInfo<FrameFileCase>& info) {
                           return std::string(info.param.name);
                         });

struct SpinNameCase {
  const char* name;
  const char* path;  // under the test's folder, which holds shoe/frame_001.jpg and red shoe.360
  const char* spin;
};

class WebSpinNameTest : public testing::TestWithParam<SpinNameCase> {};

TEST_P(WebSpinNameTest, ComesFromWhatTheUserGave) {
  TempDir dir;
  std::filesystem::create_directories(dir / "shoe");
  WriteFileBytes(dir / "shoe" / "frame_001.jpg", {0xFF, 0xD8});
  WriteFileBytes(dir / "red shoe.360", {0});
  WriteFileBytes(dir / "ß.360", {0});
  // Joining keeps the slash at the end of "shoe/", and such a path has an empty filename(), so the
  // name has to come from the part before it.
  EXPECT_EQ(WebSpinName((dir / GetParam().path).string()), GetParam().spin);
}

// A space becomes a hyphen and the ending goes. A single JPEG is named after its folder, as
// frame_001 says nothing of the spin. Where no usable character remains, as with ß, the name falls
// back to "spin".
INSTANTIATE_TEST_SUITE_P(Paths, WebSpinNameTest,
                         testing::Values(SpinNameCase{"Container", "red shoe.360", "red-shoe"},
                                         SpinNameCase{"Folder", "shoe", "shoe"},
                                         SpinNameCase{"FolderWithSlash", "shoe/", "shoe"},
                                         SpinNameCase{"JpegFilesByTheirFolder", "shoe/frame_001.jpg", "shoe"},
                                         SpinNameCase{"NothingPlainLeft", "ß.360", "spin"}),
                         [](const testing::TestParamInfo<SpinNameCase>& info) { return std::string(info.param.name); });

}  // namespace
