// What the paths a user gives open as a source of frames, and what they
// refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "img360/frame_source.h"
#include "platform/core/exceptions.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The start-of-image marker and the beginning of the next segment. No image can be decoded from
// it, but the tests here only open sources and look at their paths and layout.
const std::vector<std::uint8_t> kJPEGStart = {0xFF, 0xD8, 0xFF, 0xE0};

// Each test gets its own folder and its own record of dialogs, so a pipe or subfolder added by one
// test is not there for the next. The record tells a refusal shown in a dialog from one carried by
// the exception.
class OpenedPaths : public ::testing::Test {
 protected:
  OpenedPaths() {
    WriteFileBytes(FDir / "frame10.jpg", kJPEGStart);
    WriteFileBytes(FDir / "frame2.jpg", kJPEGStart);
    WriteFileBytes(FDir / "notes.txt", {'h', 'i'});
    WriteFileBytes(FDir / "photo", kJPEGStart);  // a JPEG by its bytes
    // A frame count of zero and nothing after it, which is enough for opening.
    WriteFileBytes(FDir / "shoe.360", {0, 0, 0, 0});
    fs::create_directory(FDir / "empty");
    WriteFileBytes(FDir / "empty" / "readme.txt", {1});
  }
  // Only builds the path; nothing is created, so a name the constructor did not write stands for a
  // missing file.
  std::string P(const std::string& name) const { return (FDir / name).string(); }

  TempDir FDir;
  RecordingDialogs FDialogs;
};

// The files a source of JPEG files reads, or the container's name.
std::vector<std::string> Opened(const std::vector<std::string>& paths) {
  std::unique_ptr<TFrameSource> source = OpenFrameSource(paths);
  // The list is copied into the result, since the source that owns it is destroyed on return.
  if (auto* files = dynamic_cast<TFileListSource*>(source.get())) return files->Files();
  EXPECT_NE(dynamic_cast<TContainerSource*>(source.get()), nullptr);
  return {"container"};
}

TEST_F(OpenedPaths, AContainerAFolderOrJPEGFilesInNaturalOrder) {
  EXPECT_EQ(Opened({P("shoe.360")}), std::vector<std::string>{"container"});

  // The trailing slash must not matter. The file photo is left out here for want of a JPEG
  // extension, though it is accepted further down, where it is named outright and judged by its
  // bytes.
  const std::vector<std::string> folder = Opened({FDir.Path().string() + "/"});
  ASSERT_EQ(folder.size(), 2u) << "other files are skipped";
  EXPECT_EQ(fs::path(folder[0]).filename(), "frame2.jpg");
  EXPECT_EQ(fs::path(folder[1]).filename(), "frame10.jpg");

  EXPECT_EQ(Opened({P("frame10.jpg"), P("photo"), P("frame2.jpg")}),
            (std::vector<std::string>{P("frame2.jpg"), P("frame10.jpg"), P("photo")}));
  EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST_F(OpenedPaths, AMissingPathGivesTheMessageOfAFileThatCannotBeOpened) {
  // One missing path stops the whole list, even with frame2.jpg present. The message has already
  // been shown in a dialog, so what is thrown is EAbort.
  EXPECT_THROW(OpenFrameSource({P("frame2.jpg"), P("gone.jpg")}), EAbort);
  ASSERT_EQ(FDialogs.Shown.size(), 1u);
  EXPECT_EQ(FDialogs.Shown[0].Kind, TDialogKind::Plain);
  EXPECT_EQ(FDialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + P("gone.jpg"));
}

TEST_F(OpenedPaths, AFIFOIsNeverWaitedOn) {
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a source
  // that tried it would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(P("pipe").c_str(), 0600), 0);
  EXPECT_THROW(OpenFrameSource({P("pipe")}), EAbort);
  ASSERT_EQ(FDialogs.Shown.size(), 1u);
  EXPECT_EQ(FDialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + P("pipe"));
}

TEST_F(OpenedPaths, AFolderOfRowFoldersAndNamesWithRowNumbersLieInRows) {
  // Rows and frames are created out of order, so the expected order cannot come from the order of
  // creation.
  for (const char* row : {"row10", "row2", "row1"}) {
    fs::create_directories(FDir / "rows" / row);
    for (const char* frame : {"b.jpg", "a.jpg"}) WriteFileBytes(FDir / "rows" / row / frame, kJPEGStart);
  }
  std::unique_ptr<TFrameSource> source = OpenFrameSource({P("rows")});
  EXPECT_EQ(source->Layout(), (TSpinLayout{3, 2, 0, false}));
  const auto& files = dynamic_cast<TFileListSource&>(*source).Files();
  EXPECT_EQ(files, (std::vector<std::string>{P("rows/row1/a.jpg"), P("rows/row1/b.jpg"), P("rows/row2/a.jpg"),
                                             P("rows/row2/b.jpg"), P("rows/row10/a.jpg"), P("rows/row10/b.jpg")}));

  // Now row2 holds three frames against two in row1, and the refusal names the row by its folder.
  WriteFileBytes(FDir / "rows" / "row2" / "c.jpg", kJPEGStart);
  try {
    OpenFrameSource({P("rows")});
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message(), HasSubstr("Row row2 has 3 frames"));
  }

  // Here the rows come from the file names within one folder: shoe_2_01 is row 2, frame 1.
  fs::create_directory(FDir / "named");
  for (const char* name : {"shoe_1_01.jpg", "shoe_1_02.jpg", "shoe_2_01.jpg", "shoe_2_02.jpg"})
    WriteFileBytes(FDir / "named" / name, kJPEGStart);
  EXPECT_EQ(OpenFrameSource({P("named")})->Layout(), (TSpinLayout{2, 2, 0, false}));
  // The fixture's folder now also contains rows and named, yet its own files carry one number
  // each, and the result is no layout at all, not a layout of one row.
  EXPECT_EQ(OpenFrameSource({FDir.Path().string()})->Layout(), std::nullopt) << "frame2, frame10: one row";
}

struct Refusal {
  const char* Name;
  // May be empty, for opening with no paths.
  std::vector<std::string> Paths;  // under the fixture's folder
  // Matched as a part of the message, because the path that can follow it differs from run to run.
  const char* Says;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from OpenedPaths.
class RefusedPaths : public OpenedPaths, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPaths, WhatCannotPlayIsRefusedWithAMessage) {
  std::vector<std::string> paths;
  for (const std::string& name : GetParam().Paths) paths.push_back(P(name));
  try {
    OpenFrameSource(paths);
    ADD_FAILURE() << "accepted";
  } catch (const EAbort&) {
    // EAbort has its own handler ahead of Exception, so that an abort without a message cannot
    // pass for a worded refusal.
    ADD_FAILURE() << "silent";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message(), HasSubstr(GetParam().Says));
  }
  // Unlike a missing path, these refusals leave the showing to the caller.
  EXPECT_TRUE(FDialogs.Shown.empty());
}

// The folder named empty does hold a readme.txt, so it is refused for lacking JPEG files. In the
// third case each file would open without the other; only the mixture is refused.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPaths,
    ::testing::Values(Refusal{"FolderWithoutJPEGFiles", {"empty"}, "No JPEG images in the folder: \r\r"},
                      Refusal{"NeitherContainerNorJPEG", {"notes.txt"}, "Neither a .360 file nor a JPEG image: \r\r"},
                      Refusal{"AContainerAmongOtherFiles",
                              {"shoe.360", "frame2.jpg"},
                              "A .360 file opens alone, without other files: \r\r"},
                      Refusal{"Nothing", {}, "Nothing to open"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.Name); });

}  // namespace
