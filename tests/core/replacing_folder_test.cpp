// The folder written beside its target: in place whole or not at all, and
// never over a folder of the user's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/exceptions.h"
#include "platform/core/replacing_folder.h"
#include "tests/support/bytes.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(ReplacingFolder, AppearsOnlyOnCommitWithItsFoldersAndFiles) {
  TempDir dir;
  // Neither "deep" nor "page" exists yet, so the parent has to be made too.
  const fs::path target = dir / "deep" / "page";
  {
    TReplacingFolder folder(target, "index.html");
    folder.Write("index.html", std::string_view("<p>"));
    // The folders images and images/a are made on the way; the caller names only the file.
    folder.Write("images/a/b.jpg", std::span<const std::uint8_t>(TBytes{1, 2}));
    EXPECT_FALSE(fs::exists(target));
    folder.Commit();
  }
  EXPECT_EQ(FolderTree(target), (std::vector<std::string>{"images", "images/a", "images/a/b.jpg", "index.html"}));
  EXPECT_EQ(ReadFileBytes(target / "images/a/b.jpg"), (TBytes{1, 2}));
  EXPECT_EQ(FolderTree(dir.Path() / "deep"), (std::vector<std::string>{"page", "page/images", "page/images/a",
                                                                       "page/images/a/b.jpg", "page/index.html"}))
      << "no temporary left beside it";
}

TEST(ReplacingFolder, LeavesNothingNotEvenTheParentsItMadeWhenNotCommitted) {
  TempDir dir;
  {
    // The scope ends without a Commit, so the destructor has to remove the written folder and also
    // "new", which was made for it.
    TReplacingFolder folder(dir / "new" / "page", "index.html");
    folder.Write("index.html", std::string_view("<p>"));
  }
  EXPECT_TRUE(FolderTree(dir.Path()).empty());
}

TEST(ReplacingFolder, ReplacesAnEarlierWriteWhole) {
  TempDir dir;
  const fs::path target = dir / "page";
  fs::create_directories(target / "zoom");
  // The file named in the constructor marks a folder as an earlier write. This one holds
  // index.html and may be replaced; "photos" in the next test lacks it and is refused.
  WriteFileBytes(target / "index.html", {1});
  WriteFileBytes(target / "zoom" / "old.jpg", {2});
  TReplacingFolder folder(target, "index.html");
  folder.Write("index.html", std::string_view("new"));
  EXPECT_EQ(FolderTree(target), (std::vector<std::string>{"index.html", "zoom", "zoom/old.jpg"})) << "until the commit";
  // The new folder is in place as soon as Commit returns: the checks below run while the object
  // still lives.
  folder.Commit();
  EXPECT_EQ(FolderTree(target), std::vector<std::string>{"index.html"}) << "nothing of the old one stays";
  EXPECT_EQ(FolderTree(dir.Path()), (std::vector<std::string>{"page", "page/index.html"}));
}

TEST(ReplacingFolder, RefusesAFolderOfOtherFilesAndAFileAndLeavesThem) {
  TempDir dir;
  fs::create_directories(dir / "photos");
  WriteFileBytes(dir / "photos" / "holiday.jpg", {7});
  WriteFileBytes(dir / "notes", {8});
  for (const char* name : {"photos", "notes"}) {
    SCOPED_TRACE(name);
    try {
      // The refusal comes from the constructor, before a caller could write anything. One name is
      // a folder without index.html, the other a plain file.
      TReplacingFolder folder(dir / name, "index.html");
      FAIL() << "taken";
    } catch (const EFCreateError& e) {
      EXPECT_NE(e.Message().find((dir / name).string()), std::string::npos) << e.Message();
    }
  }
  // The full listing shows both that the user's files are untouched and that no temporary was left
  // beside them.
  EXPECT_EQ(FolderTree(dir.Path()), (std::vector<std::string>{"notes", "photos", "photos/holiday.jpg"}));
}

}  // namespace
