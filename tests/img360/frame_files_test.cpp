// A folder's JPEG files as the frames of one turn.
#include "img360/frame_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/recording_dialogs.h"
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

// An entry named as a frame that is no file is never opened (a FIFO would
// hold the reader for ever, a link to /dev/zero never end): it is named in a
// warning and skipped.
TEST(FolderFrameFiles, EntriesNamedAsFramesThatAreNoFileAreNamedInAWarning) {
  TempDir dir;
  WriteFileBytes(dir / "f_1.jpg", {0xFF, 0xD8});
  ASSERT_EQ(::mkfifo((dir / "f_2.jpg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "f_3.jpg");
  fs::create_directory(dir / "f_4.jpg");
  fs::create_symlink(dir / "gone", dir / "f_5.jpeg");
  ASSERT_EQ(::mkfifo((dir / "notes.txt").c_str(), 0600), 0);  // no frame's name: skipped unsaid
  RecordingDialogs dialogs;
  EXPECT_EQ(FolderFrameFiles(dir.Path().string()), std::vector<std::string>{(dir / "f_1.jpg").string()});
  std::vector<std::string> warnings;
  for (const TDialogRequest& shown : dialogs.Shown) {
    EXPECT_EQ(shown.Kind, TDialogKind::Warning);
    warnings.push_back(shown.Text);
  }
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          (dir / "f_2.jpg").string() + ": skipped: a named pipe (FIFO), not a file",
                          (dir / "f_3.jpg").string() + ": skipped: a link to a device, not a file",
                          (dir / "f_4.jpg").string() + ": skipped: a folder, not a file",
                          (dir / "f_5.jpeg").string() + ": skipped: a link to nothing, not a file",
                      }));
}
