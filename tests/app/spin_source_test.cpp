// What a path given by the user opens, and what it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "exceptions.h"
#include "recording_dialogs.h"
#include "spin_source.h"
#include "test_files.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Only the opening markers of a JPEG, with no picture behind them. ResolveSpin accepts files
// holding just these four bytes, so it cannot be decoding an image to make its choice.
const std::vector<std::uint8_t> kJPEGStart = {0xFF, 0xD8, 0xFF, 0xE0};

class SpinSource : public ::testing::Test {
 protected:
  SpinSource() {
    // Frame 10 is written before frame 2, and it also sorts first by plain text because '1' comes
    // before '2'. Neither creation order nor a plain text sort would therefore pass the order
    // test.
    WriteFileBytes(FDir / "frame10.jpg", kJPEGStart);
    WriteFileBytes(FDir / "frame2.jpg", kJPEGStart);
    WriteFileBytes(FDir / "notes.txt", {'h', 'i'});
    WriteFileBytes(FDir / "photo", kJPEGStart);  // a JPEG by its bytes
    WriteFileBytes(FDir / "shoe.360", {0, 0, 0, 0});
    fs::create_directory(FDir / "empty");
    // The folder is empty of JPEG files, not of entries: its one text file has to be looked at and
    // passed over before the refusal.
    WriteFileBytes(FDir / "empty" / "readme.txt", {1});
  }
  std::string P(const std::string& name) const { return (FDir / name).string(); }

  TempDir FDir;
  // Records the boxes shown, so that a test can tell a message given in a box from one carried by
  // an exception.
  RecordingDialogs FDialogs;
};

TEST_F(SpinSource, AContainerAFolderOrJPEGFilesInNaturalOrder) {
  TSpinSource container = ResolveSpin({P("shoe.360")});
  EXPECT_TRUE(container.Container);
  EXPECT_EQ(container.Files, std::vector<std::string>{P("shoe.360")});

  TSpinSource folder = ResolveSpin({FDir.Path().string() + "/"});
  EXPECT_FALSE(folder.Container);
  // "photo" is left out here although its bytes are those of a JPEG, while the list below accepts
  // it by name. The assertion ends the test on a wrong count, before the two elements are read.
  ASSERT_EQ(folder.Files.size(), 2u) << "other files are skipped";
  EXPECT_EQ(fs::path(folder.Files[0]).filename(), "frame2.jpg");
  EXPECT_EQ(fs::path(folder.Files[1]).filename(), "frame10.jpg");

  // Given out of order on purpose: 10, photo, 2 must come back as 2, 10, photo.
  TSpinSource list = ResolveSpin({P("frame10.jpg"), P("photo"), P("frame2.jpg")});
  EXPECT_EQ(list.Files, (std::vector<std::string>{P("frame2.jpg"), P("frame10.jpg"), P("photo")}));
  EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST_F(SpinSource, AMissingPathGivesTheMessageOfAFileThatCannotBeOpened) {
  // The first path exists, so the box has to name the one that is missing and not simply the
  // first. The user has been told by the time EAbort arrives, which is why it carries no text to
  // check.
  EXPECT_THROW(ResolveSpin({P("frame2.jpg"), P("gone.jpg")}), EAbort);
  ASSERT_EQ(FDialogs.Shown.size(), 1u);
  EXPECT_EQ(FDialogs.Shown[0].Kind, TDialogKind::Plain);
  EXPECT_EQ(FDialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + P("gone.jpg"));
}

struct Refusal {
  const char* Name;
  std::vector<std::string> Paths;
  const char* Says;
};

TEST_F(SpinSource, WhatCannotPlayIsRefusedWithAMessage) {
  const Refusal refusals[] = {
      {"folder without JPEG files", {P("empty")}, "No hay im\u00e1genes JPEG en la carpeta"},
      {"neither container nor JPEG", {P("notes.txt")}, "No es un fichero .360 ni una imagen JPEG"},
      {"a container among other files", {P("shoe.360"), P("frame2.jpg")}, "Un fichero .360 se abre solo"},
      {"nothing", {}, "No hay nada que abrir"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    // Three outcomes are told apart: no exception means the paths were accepted, EAbort means a
    // refusal without words, and another Exception must hold the expected text. EAbort is caught
    // first so that it is not judged by its message.
    try {
      ResolveSpin(r.Paths);
      ADD_FAILURE() << "accepted";
    } catch (const EAbort&) {
      ADD_FAILURE() << "silent";
    } catch (const Exception& e) {
      EXPECT_THAT(e.Message(), HasSubstr(r.Says));
    }
  }
  EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST(SpinTitle, NamesTheFileOrFolderAndHowManyMore) {
  EXPECT_EQ(SpinTitle({"/x/shoe.360"}), "shoe.360 - Kelvaro 360\u00ba");
  // The slash at the end must not leave an empty name: the title takes the last part that has one.
  EXPECT_EQ(SpinTitle({"/x/bike34/"}), "bike34 - Kelvaro 360\u00ba");
  // Three paths give the first name and 3 - 1 = 2 more.
  EXPECT_EQ(SpinTitle({"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"}), "a.jpg (+2) - Kelvaro 360\u00ba");
}

}  // namespace
