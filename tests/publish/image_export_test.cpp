// Animated images as ImageMagick, libwebp's tools and FFmpeg's GIF decoder
// read them back: frames, canvas, looping for ever, timing, pixels.
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "tests/publish/exports.h"
#include "tests/support/test_files.h"

namespace {

// Exports the bike spin to WebP and GIF and parses the text that outside tools print about the
// result. The test with parameters checks what both kinds share, and the two single tests check
// the exact length of a turn with each format's own tools. Those two also decode a frame and
// compare it with the source JPEG, using a mean difference below 3 as a match.
struct ImageCase {
  const char* name;
  const char* file;
};

class ImageExportTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageExportTest, LoopsForEverThroughEveryFrameOnOneCanvas) {
  TempDir dir;
  const std::filesystem::path image = dir / GetParam().file;
  TExportSettings settings;
  settings.Box = kBikeHalf;
  const TExportResult result = ExportPaths({BikeFolder()}, image, settings);
  EXPECT_EQ(result.Frames, 34);

  // One line per frame: the canvas and the frame's delay in centiseconds.
  std::istringstream frames(Output("identify -format '%W %H %T\\n' " + ShellQuote(image.string())));
  std::vector<int> delays;
  for (std::string line; std::getline(frames, line);) {
    // The canvas text with its trailing space is exactly 8 characters long, so what follows from
    // position 8 is the delay.
    EXPECT_EQ(line.substr(0, 8), "240 164 ") << "frame " << delays.size();
    delays.push_back(std::stoi(line.substr(8)));
  }
  EXPECT_EQ(delays.size(), 34u);
  // A turn without settings lasts 4 s, and 400 / 34 is about 11.76, so whole delays of 11 and 12
  // both pass. This bounds each frame only; the sum is checked in the tests below.
  for (int delay : delays) EXPECT_NEAR(delay, 400 / 34.0, 1.0);
  // The [0] picks the first frame, which keeps identify from describing all 34. An iteration count
  // of 0 means endless looping.
  EXPECT_NE(Output("identify -verbose " + ShellQuote(image.string() + "[0]")).find("Iterations: 0"), std::string::npos)
      << "loops for ever";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageExportTest,
                         testing::Values(ImageCase{"WebP", "spin.webp"}, ImageCase{"Gif", "spin.gif"}),
                         [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(WebPExport, IsAValidAnimationWhoseFramesAddUpToTheTurn) {
  TempDir dir;
  const std::filesystem::path image = dir / "spin.webp";
  TExportSettings settings;
  settings.Box = kBikeHalf;
  // A length other than the default shows that the setting reaches the file.
  settings.SecondsPerTurn = 3;
  ExportPaths({BikeFolder()}, image, settings);
  EXPECT_NE(Output("webpinfo " + ShellQuote(image.string())).find("No error detected."), std::string::npos);

  const std::string info = Output("webpmux -info " + ShellQuote(image.string()));
  EXPECT_NE(info.find("Canvas size: 240 x 164"), std::string::npos) << info;
  EXPECT_NE(info.find("Loop Count : 0"), std::string::npos) << info;
  EXPECT_NE(info.find("Number of frames: 34"), std::string::npos) << info;
  // The frame table's duration column, in milliseconds.
  std::istringstream table(info.substr(info.find("No.:")));
  std::string line;
  // Drops the table's heading, which would otherwise be read as the first frame.
  std::getline(table, line);
  int total = 0;
  for (int frame = 0; frame < 34 && std::getline(table, line); ++frame) {
    std::istringstream fields(line);
    std::string number, width, height, alpha, x, y;
    int duration = 0;
    // The duration is the seventh column; the six before it are read only to get past them.
    fields >> number >> width >> height >> alpha >> x >> y >> duration;
    total += duration;
  }
  // 3000 / 34 is no whole number of milliseconds, so the durations must differ among themselves to
  // reach the exact sum.
  EXPECT_EQ(total, 3000);

  // The first frame, whole on the canvas, against djpeg's decode of it.
  const std::filesystem::path first = dir / "first.webp", pixels = dir / "first.ppm";
  // A single frame is taken out first, and dwebp then decodes that still image.
  Output("webpmux -get frame 1 " + ShellQuote(image.string()) + " -o " + ShellQuote(first.string()) + " >/dev/null");
  Output("dwebp " + ShellQuote(first.string()) + " -ppm -o " + ShellQuote(pixels.string()) + " 2>/dev/null");
  EXPECT_LT(MeanDifference(ReadPNM(pixels), BikeFrameAtHalf(1, dir.Path())), 3.0);
}

TEST(GifExport, AFramesPaletteKeepsItsPictureAndTheTurnLastsItsSeconds) {
  TempDir dir;
  const std::filesystem::path image = dir / "spin.gif";
  TExportSettings settings;
  settings.Box = kBikeHalf;
  ExportPaths({BikeFolder()}, image, settings);
  std::istringstream frames(Output("identify -format '%T\\n' " + ShellQuote(image.string())));
  int total = 0;
  for (std::string line; std::getline(frames, line);) total += std::stoi(line);
  // Exact, unlike the check of single delays: 34 frames of 12 would make 408, and 34 of 11 only
  // 374.
  EXPECT_EQ(total, 400) << "centiseconds";

  // Index 5 counts from 0 and the bike's frames count from 1, so the match is frame 6.
  const TPNMImage decoded = DecodedVideoFrame(image, 5, dir.Path());
  EXPECT_LT(MeanDifference(decoded, BikeFrameAtHalf(6, dir.Path())), 3.0);
  // Guards the comparison itself: if two different frames of the spin also came out below 3, the
  // match above would prove nothing.
  EXPECT_GT(MeanDifference(decoded, BikeFrameAtHalf(1, dir.Path())), 5.0) << "another frame differs";
}

}  // namespace
