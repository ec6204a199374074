// Loading JPEG files as the frames of one turn: the order, the events, and
// what a missing or broken file does.
#include <gtest/gtest.h>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace {

// Writes small JPEG files to a temporary directory, loads lists of them into a TBitmap360 through
// a TFileListSource, and checks the outcome in three places: the frames held, the events and the
// dialogs. The two good files differ in width, 16 and 24, so a frame's width tells which file it
// came from.
class StoreFiles : public ::testing::Test {
 protected:
  StoreFiles() {
    WriteFileBytes(FDir / "a.jpg", CjpegFrame(16, 8));
    WriteFileBytes(FDir / "b.jpg", CjpegFrame(24, 10));
    WriteFileBytes(FDir / "broken.jpg", std::vector<std::uint8_t>(64, 0));
    // Current and Count are read during the event, so the first one already shows the full count:
    // {0, 3}.
    FStore.OnImageLoaded = [this](TObject*) { FEvents.push_back({FStore.Current(), FStore.Count()}); };
  }
  std::string P(const char* name) const { return (FDir / name).string(); }
  void Load(std::vector<std::string> files) {
    TFileListSource source(std::move(files));
    FStore.LoadFrom(source);
  }
  // Leaves the store on the frame asked for, so Current has to be checked before this is called.
  int WidthOf(int index) {
    FStore.SetCurrent(index);
    FStore.CopyCurrentTo(FPicture);
    return FPicture.Width();
  }

  TempDir FDir;
  RecordingDialogs FDialogs;
  TBitmap360 FStore{nullptr};
  TPicture FPicture;
  std::vector<std::pair<int, int>> FEvents;
};

TEST_F(StoreFiles, EachFileIsAFrameInTheOrderGivenWithAnEventAfterEach) {
  Load({P("b.jpg"), P("a.jpg"), P("b.jpg")});
  ASSERT_EQ(FStore.Count(), 3);
  EXPECT_EQ(FEvents, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_EQ(FStore.Current(), 2);
  EXPECT_EQ(WidthOf(0), 24);
  EXPECT_EQ(WidthOf(1), 16);
  EXPECT_TRUE(FDialogs.Shown.empty());
  Load({});
  EXPECT_EQ(FStore.Count(), 0) << "the content is replaced";
}

TEST_F(StoreFiles, AFileThatCannotBeReadGivesTheOpenMessageAndAborts) {
  EXPECT_THROW(Load({P("a.jpg"), P("gone.jpg"), P("b.jpg")}), EAbort);
  ASSERT_EQ(FDialogs.Shown.size(), 1u);
  EXPECT_EQ(FDialogs.Shown[0].Text, "No se pudo abrir el fichero: \r\r" + P("gone.jpg"));
  // Loading ends at the missing file: b.jpg after it gives no event.
  EXPECT_EQ(FEvents.size(), 1u);
}

TEST_F(StoreFiles, AFrameThatFailsRaisesTheLibrarysMessageAfterTheFileName) {
  try {
    Load({P("a.jpg"), P("broken.jpg"), P("b.jpg")});
    FAIL() << "loaded";
  } catch (const EAbort&) {
    FAIL() << "silent";
  } catch (const Exception& e) {
    // rfind from position 0 is a starts-with test; the text after the prefix is left open.
    EXPECT_EQ(e.Message().rfind("broken.jpg: Not a JPEG file", 0), 0u) << e.Message();
  }
  EXPECT_EQ(FEvents.size(), 1u);
  EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST_F(StoreFiles, ABudgetTooSmallForTheFramesFailsWithOutOfMemory) {
  // As 24-bit pixels the three frames take 384 + 720 + 384 = 1488 bytes.
  FStore.SetLoadBudget(1000);
  EXPECT_THROW(Load({P("a.jpg"), P("b.jpg"), P("a.jpg")}), EOutOfMemory);
}

}  // namespace
