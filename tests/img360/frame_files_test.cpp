// A folder's JPEG files as the frames of one turn.
#include "img360/frame_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

TEST(FolderFrameFiles, JPEGNamesInNaturalOrderOthersSkipped) {
  TempDir dir;
  for (const char* name : {"frame10.jpg", "frame2.JPG", "frame1.jpeg", "notes.txt", "frame3.png", "thumbs.db"})
    WriteFileBytes(dir / name, {0xFF, 0xD8});
  fs::create_directory(dir / "frame0.jpg");  // a folder with a JPEG name is no frame
  const std::string d = dir.Path().string();
  EXPECT_EQ(FolderFrameFiles(d),
            (std::vector<std::string>{(dir / "frame1.jpeg").string(), (dir / "frame2.JPG").string(),
                                      (dir / "frame10.jpg").string()}));
}

TEST(FolderFrameFiles, NoneIsAnEmptyListAndAMissingFolderRaises) {
  TempDir dir;
  WriteFileBytes(dir / "readme.txt", {1});
  EXPECT_TRUE(FolderFrameFiles(dir.Path().string()).empty());
  EXPECT_THROW(FolderFrameFiles((dir / "gone").string()), fs::filesystem_error);
}
