// The folder an exported web page is: its files named for shops' viewers,
// frames as djpeg decodes them fitted, the full-size ones as the camera wrote
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "platform/core/usable_cpus.h"
#include "tests/publish/exports.h"
#include "tests/support/affinity_scope.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The bike's first `perRow` frames in each of `rows` row folders of a spin
// folder named "bike".
fs::path BikeInRows(const fs::path& dir, int rows, int perRow) {
  const fs::path spin = dir / "bike";
  // Each row folder takes the next run of source frames but saves them under the names of frames 1
  // to perRow, so numbering starts again in every row. With 2 rows of 5, row2 holds the bike's
  // frames 6 to 10 named as 1 to 5.
  for (int row = 0; row < rows; ++row) {
    const fs::path folder = spin / ("row" + std::to_string(row + 1));
    fs::create_directories(folder);
    for (int i = 1; i <= perRow; ++i)
      fs::copy_file(BikeFrameFile(row * perRow + i), folder / BikeFrameFile(i).filename());
  }
  return spin;
}

struct LayoutCase {
  const char* name;
  int rows, perRow;
  bool zoom;
};

class WebPageLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(WebPageLayoutTest, HoldsThePageThePlayerAndEachFrameByRowAndNumber) {
  const LayoutCase& c = GetParam();
  TempDir dir;
  TExportSettings settings;
  settings.Box = kBikeHalf;
  settings.Zoom = c.zoom;
  const fs::path page = dir / "page";
  const TExportResult result = ExportPaths({BikeInRows(dir.Path(), c.rows, c.perRow).string()}, page, settings);
  EXPECT_EQ(result.Frames, c.rows * c.perRow);
  // The entries found in either layout. FolderTree lists folders as well as files, so "images" and
  // "zoom" have entries of their own. The comparison below is of ordered lists, hence the sort
  // once the frames are added.
  std::vector<std::string> expected{"embed.html", "images", "index.html", "spin.js"};
  if (c.zoom) expected.push_back("zoom");
  for (int row = 1; row <= c.rows; ++row)
    for (int frame = 1; frame <= c.perRow; ++frame) {
      char file[32];
      // The name is built from the spin folder's name, then row and frame, both from 1 and padded
      // to two digits: the second row's fifth frame is bike_02_05.jpg.
      std::snprintf(file, sizeof file, "bike_%02d_%02d.jpg", row, frame);
      expected.push_back(std::string("images/") + file);
      if (c.zoom) expected.push_back(std::string("zoom/") + file);
    }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderTree(page), expected);
  // Counts the whole temporary directory: the page's entries, the page folder, the bike folder,
  // and for each row its folder and frames. For OneRow that is 16 + 1 + 1 + 13 = 31, for
  // TwoRowsZoomed 25 + 1 + 1 + 12 = 39. Anything left beside the page raises the count.
  EXPECT_EQ(FolderTree(dir.Path()).size(), expected.size() + 1 + 1 + c.rows * (1 + c.perRow))
      << "no temporary beside it";
}

INSTANTIATE_TEST_SUITE_P(Spins, WebPageLayoutTest,
                         testing::Values(LayoutCase{"OneRow", 1, 12, false}, LayoutCase{"TwoRowsZoomed", 2, 5, true}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(WebPage, FramesAreTheFittedDecodeAndZoomFramesTheCamerasBytes) {
  TempDir dir;
  TExportSettings settings;
  settings.Box = kBikeHalf;
  settings.Zoom = true;
  // The limit of 2.0 on the mean difference goes with this quality: a lower one adds JPEG loss to
  // what is measured.
  settings.Quality = 95;
  const fs::path page = dir / "page";
  ExportPaths({BikeFolder()}, page, settings);
  const std::string name = fs::path(BikeFolder()).filename().string();
  for (const int number : {1, 18, 34}) {
    SCOPED_TRACE(number);
    char file[64];
    std::snprintf(file, sizeof file, "%s_01_%02d.jpg", name.c_str(), number);
    const fs::path decoded = dir / ("frame" + std::to_string(number) + ".ppm");
    Output("djpeg -pnm -outfile " + ShellQuote(decoded.string()) + " " + ShellQuote((page / "images" / file).string()));
    const TPNMImage frame = ReadPNM(decoded);
    EXPECT_EQ(frame.Width, kBikeHalf.Width);
    EXPECT_EQ(frame.Height, kBikeHalf.Height);
    // JPEG is lossy, so a fitted frame is compared by its mean difference. The zoom frame must be
    // the source file itself, so there the bytes have to match.
    EXPECT_LT(MeanDifference(frame, BikeFrameAtHalf(number, dir.Path())), 2.0);
    EXPECT_EQ(ReadFileBytes(page / "zoom" / file), ReadFileBytes(BikeFrameFile(number)));
  }
}

}  // namespace

namespace {

TEST(WebPage, AFrameStoredTurnedIsWrittenUprightBothFittedAndAtFullSize) {
  TempDir dir;
  const fs::path spin = dir / "turned";
  fs::create_directories(spin);
  // The frames are copied first because exiftool then rewrites one in place, and the shared test
  // frames must stay as they are.
  for (int i = 1; i <= 4; ++i) fs::copy_file(BikeFrameFile(i), spin / BikeFrameFile(i).filename());
  // Stored on its side: a quarter turn clockwise makes it upright.
  Output("exiftool -q -overwrite_original -Orientation#=6 " + ShellQuote((spin / "frame_001.jpg").string()));
  TExportSettings settings;
  settings.Box = {240, 240};
  settings.Zoom = true;
  const fs::path page = dir / "page";
  ExportPaths({spin.string()}, page, settings);
  // djpeg ignores the orientation tag, so this gives the size of the pixels as stored. Every call
  // writes over the same decoded.ppm, which is read before the next call.
  const auto size = [&](const fs::path& jpeg) {
    const fs::path decoded = dir / "decoded.ppm";
    Output("djpeg -pnm -outfile " + ShellQuote(decoded.string()) + " " + ShellQuote(jpeg.string()));
    const TPNMImage image = ReadPNM(decoded);
    return std::pair{image.Width, image.Height};
  };
  EXPECT_EQ(size(page / "zoom" / "turned_01_01.jpg"), (std::pair{327, 480}));
  // The upright 327 x 480 frame is scaled by 240 / 480 to fit the box: 163.5 rounds to 164 wide,
  // 240 high.
  EXPECT_EQ(size(page / "images" / "turned_01_01.jpg"), (std::pair{164, 240}));
  EXPECT_EQ(Output("exiftool -s3 -Orientation " + ShellQuote((page / "zoom" / "turned_01_01.jpg").string())), "")
      << "no tag left to turn it again";
  // A frame without the turn is still copied byte for byte, even in a spin where another had to be
  // rewritten.
  EXPECT_EQ(ReadFileBytes(page / "zoom" / "turned_01_02.jpg"), ReadFileBytes(BikeFrameFile(2)));
}

}  // namespace

namespace {

TEST(WebPage, EveryCoreWritesTheSameBytesAsOne) {
  TempDir dir;
  // Two rows, zoomed, one frame stored turned: every kind of frame a thread writes.
  const fs::path spin = BikeInRows(dir.Path(), 2, 17);
  Output("exiftool -q -overwrite_original -Orientation#=6 " +
         ShellQuote((spin / "row2" / BikeFrameFile(5).filename()).string()));
  TExportSettings settings;
  settings.Box = kBikeHalf;
  settings.Zoom = true;
  // Exports once and returns the progress counts in the order they came. The vector is filled
  // without a lock, so the callback must not be entered by two threads at once. The total of 34 is
  // 2 rows of 17.
  const auto exported = [&](const fs::path& page) {
    std::vector<int> told;
    TExportPathsProgress progress;
    progress.Encoded = [&](int done, int total) {
      EXPECT_EQ(total, 34);
      told.push_back(done);
    };
    ExportPaths({spin.string()}, page, settings, progress);
    return told;
  };
  {
    // The inner block limits the change of affinity to the first export. The check for two CPUs
    // has to come after it, since inside it only one is usable.
    TAffinityScope saved;
    ASSERT_TRUE(saved.KeepToOneCPU());
    ASSERT_EQ(UsableCPUs(), 1);
    exported(dir / "one");
  }
  if (UsableCPUs() < 2) GTEST_SKIP() << "one CPU usable";
  std::vector<int> inOrder(34);
  std::iota(inOrder.begin(), inOrder.end(), 1);
  EXPECT_EQ(exported(dir / "every"), inOrder) << "the frames written told one by one";
  const std::vector<std::string> files = FolderTree(dir / "one");
  // The lists must agree before the loop, which opens every listed name in both folders.
  ASSERT_EQ(FolderTree(dir / "every"), files);
  for (const std::string& file : files) {
    if (fs::is_directory(dir / "one" / file)) continue;
    EXPECT_EQ(ReadFileBytes(dir / "every" / file), ReadFileBytes(dir / "one" / file)) << file;
  }
}

}  // namespace
