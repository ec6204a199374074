// Videos as FFmpeg's own tools read them back: codec, pixel format, size,
// frames, length, the index before the data, and a frame's pixels against
// djpeg's decode of the same JPEG frame.
#include <gtest/gtest.h>

#include "tests/publish/exports.h"
#include "tests/support/test_files.h"

namespace {

struct VideoCase {
  const char* name;
  const char* file;
  const char* codec;
};

class VideoExportTest : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoExportTest, PlaysOneTurnOfTheFramesAsTheViewerFitsThem) {
  const VideoCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path video = dir / c.file;
  TExportSettings settings;
  settings.Box = kBikeHalf;
  const TExportResult result = ExportPaths({BikeFolder()}, video, settings);
  EXPECT_EQ(result.Canvas, kBikeHalf);
  EXPECT_EQ(result.Frames, 34);

  EXPECT_EQ(Probed(video, "stream=codec_name"), c.codec);
  EXPECT_EQ(Probed(video, "stream=pix_fmt"), "yuv420p");
  EXPECT_EQ(Probed(video, "stream=width"), "240");
  EXPECT_EQ(Probed(video, "stream=height"), "164");
  EXPECT_EQ(Probed(video, "stream=nb_read_frames", "-count_frames"), "34");
  EXPECT_NEAR(std::stod(Probed(video, "format=duration")), 4.0, 0.01);

  // Frame 5 of the video is the bike's sixth frame, within a few levels.
  TPNMImage decoded = DecodedVideoFrame(video, 5, dir.Path());
  EXPECT_EQ(decoded.Width, 240);
  EXPECT_EQ(decoded.Height, 164);
  EXPECT_LT(MeanDifference(decoded, BikeFrameAtHalf(6, dir.Path())), 3.0);
  EXPECT_GT(MeanDifference(decoded, BikeFrameAtHalf(20, dir.Path())), 5.0) << "another frame differs";
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoExportTest,
                         testing::Values(VideoCase{"Mp4", "spin.mp4", "h264"}, VideoCase{"WebM", "spin.webm", "vp9"}),
                         [](const testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.name); });

// A page starts playing before the whole file has come: the movie box, with
// the index, lies before the media data.
TEST(Mp4Export, TheIndexComesBeforeTheData) {
  TempDir dir;
  const std::filesystem::path video = dir / "spin.mp4";
  TExportSettings settings;
  settings.Box = {120, 82};
  ExportPaths({BikeFolder()}, video, settings);
  const std::string atoms =
      Output("ffprobe -v trace " + ShellQuote(video.string()) + " 2>&1 | grep -o \"type:'[a-z]*' parent:'root'\"");
  const std::size_t movie = atoms.find("type:'moov'"), data = atoms.find("type:'mdat'");
  ASSERT_NE(movie, std::string::npos) << atoms;
  ASSERT_NE(data, std::string::npos) << atoms;
  EXPECT_LT(movie, data) << atoms;
}

// The played sequence is what is encoded: there and back twice, with its
// time per frame kept, and odd sides cut to even ones.
TEST(Mp4Export, BouncingTurnsAreEveryPlayedFrameAtTheTurnsPace) {
  TempDir dir;
  const std::filesystem::path video = dir / "spin.mp4";
  TExportSettings settings;
  settings.Box = {101, 69};
  settings.Bounce = true;
  settings.Turns = 2;
  settings.SecondsPerTurn = 2;
  const TExportResult result = ExportPaths({BikeFolder()}, video, settings);
  EXPECT_EQ(result.Canvas, (TFrameSize{100, 68}));
  EXPECT_EQ(Probed(video, "stream=nb_read_frames", "-count_frames"), "132");
  EXPECT_EQ(Probed(video, "stream=width"), "100");
  EXPECT_EQ(Probed(video, "stream=height"), "68");
  EXPECT_NEAR(std::stod(Probed(video, "format=duration")), 132 * 2.0 / 34, 0.02);
}

}  // namespace

namespace {

// A folder of row folders, as the viewer reads rows: row_0 the bike's frames
// 1 to 4, row_1 its frames 5 to 8.
std::filesystem::path RowsFolder(const TempDir& dir) {
  const std::filesystem::path folder = dir / "rows";
  for (int row = 0; row < 2; ++row) {
    std::filesystem::create_directories(folder / ("row_" + std::to_string(row)));
    for (int frame = 0; frame < 4; ++frame)
      std::filesystem::copy_file(BikeFrameFile(4 * row + frame + 1), folder / ("row_" + std::to_string(row)) /
                                                                         BikeFrameFile(4 * row + frame + 1).filename());
  }
  return folder;
}

struct RowsCase {
  const char* name;
  std::optional<int> row;
  bool allRows;
  int frames;
  int firstBikeFrame;  // what the video shows first
  int lastBikeFrame;   // and last
};

class VideoRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(VideoRowsTest, PlaysTheRowsOfAFolderOfRowFolders) {
  const RowsCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path video = dir / "rows.mp4";
  TExportSettings settings;
  settings.Box = kBikeHalf;
  settings.Row = c.row;
  settings.AllRows = c.allRows;
  ExportPaths({RowsFolder(dir).string()}, video, settings);
  EXPECT_EQ(Probed(video, "stream=nb_read_frames", "-count_frames"), std::to_string(c.frames));
  EXPECT_NEAR(std::stod(Probed(video, "format=duration")), 4.0 * c.frames / 4, 0.01) << "4 s a row's turn";
  EXPECT_LT(MeanDifference(DecodedVideoFrame(video, 0, dir.Path()), BikeFrameAtHalf(c.firstBikeFrame, dir.Path())),
            3.0);
  EXPECT_LT(
      MeanDifference(DecodedVideoFrame(video, c.frames - 1, dir.Path()), BikeFrameAtHalf(c.lastBikeFrame, dir.Path())),
      3.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, VideoRowsTest,
                         testing::Values(RowsCase{"TheStartRow", std::nullopt, false, 4, 1, 4},
                                         RowsCase{"TheUpperRow", 1, false, 4, 5, 8},
                                         RowsCase{"AllRows", std::nullopt, true, 8, 1, 8}),
                         [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

}  // namespace
