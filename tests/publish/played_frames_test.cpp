// The frames an export plays, in order, and when each starts; the kind told
// by the output's name.
#include "publish/played_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "publish/export_kind.h"

namespace {

// Checks the planning an export does before it encodes, without writing a file. PlayedFrames turns
// a spin position and the settings into the sequence of stored frames, PlayedRows gives the rows
// it draws on, and FrameStart gives the time at which a place in the sequence begins. The last
// group checks what an output name settles: the kind, and from it the default box and the canvas
// for a given frame size.
struct PlayedCase {
  const char* name;
  TSpinLayout layout;  // FramesPerRow 0: one row of `count`
  int count;
  TExportSettings settings;
  std::vector<int> indexes;  // in the store
};

// Starts from the default settings and changes only what a case is about. The parameter is a plain
// function pointer, so the lambdas passed here cannot capture anything.
TExportSettings With(void (*change)(TExportSettings&)) {
  TExportSettings settings;
  change(settings);
  return settings;
}

class PlayedFramesTest : public testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedFramesTest, PlaysTheStoredFramesInTheViewersOrder) {
  const PlayedCase& c = GetParam();
  // A layout with no frames per row is passed as no layout at all, which is how the cases with one
  // row are made.
  const TSpinPosition spin(c.count, c.layout.FramesPerRow > 0 ? std::optional(c.layout) : std::nullopt);
  std::vector<int> indexes;
  for (const TPlayedFrame& frame : PlayedFrames(spin, c.settings)) {
    // The three numbers of a played frame must agree: in rows of four, frame 1 of row 2 is stored
    // at 2 * 4 + 1 = 9.
    EXPECT_EQ(frame.Index, frame.Row * spin.FramesPerRow() + frame.Frame);
    indexes.push_back(frame.Index);
  }
  EXPECT_EQ(indexes, c.indexes);
}

const TSpinLayout kOneRow{};
// Three rows of four frames, starting on row 1, so a case that names no row plays 4 to 7.
const TSpinLayout kThreeRowsOfFour{3, 4, 1, false};
// The last value turns the spin backwards by itself; the Reverse setting then flips it again, and
// the two cancel out.
const TSpinLayout kReversedRow{1, 4, 0, true};

// A reversed turn still opens on frame 0, then goes down from the last. A bounce leaves out the
// repeat of both ends, so n frames make 2n - 2: four give 0 1 2 3 2 1. A single frame stays one,
// where the formula would give none.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlayedFramesTest,
    testing::Values(
        PlayedCase{"OneTurn", kOneRow, 4, {}, {0, 1, 2, 3}},
        PlayedCase{"Reverse", kOneRow, 4, With([](TExportSettings& s) { s.Reverse = true; }), {0, 3, 2, 1}},
        PlayedCase{"Bounce", kOneRow, 4, With([](TExportSettings& s) { s.Bounce = true; }), {0, 1, 2, 3, 2, 1}},
        PlayedCase{"BounceReversedStartsAtTheOtherEnd",
                   kOneRow,
                   4,
                   With([](TExportSettings& s) {
                     s.Bounce = true;
                     // With a bounce, reversing does move the start: the sequence opens on the
                     // last frame, 3, and turns round at 0.
                     s.Reverse = true;
                   }),
                   {3, 2, 1, 0, 1, 2}},
        PlayedCase{"TwoTurns", kOneRow, 3, With([](TExportSettings& s) { s.Turns = 2; }), {0, 1, 2, 0, 1, 2}},
        PlayedCase{"BounceTwice",
                   kOneRow,
                   3,
                   With([](TExportSettings& s) {
                     s.Bounce = true;
                     // The first bounce ends on 1 and the second opens on 0, so no frame shows
                     // twice running where they join: 2 * (2 * 3 - 2) = 8 frames.
                     s.Turns = 2;
                   }),
                   {0, 1, 2, 1, 0, 1, 2, 1}},
        PlayedCase{"OneFrameBounces", kOneRow, 1, With([](TExportSettings& s) { s.Bounce = true; }), {0}},
        PlayedCase{"TheStartRow", kThreeRowsOfFour, 12, {}, {4, 5, 6, 7}},
        PlayedCase{"ARowAsked", kThreeRowsOfFour, 12, With([](TExportSettings& s) { s.Row = 2; }), {8, 9, 10, 11}},
        PlayedCase{"AllRowsLowestFirst",
                   kThreeRowsOfFour,
                   12,
                   With([](TExportSettings& s) { s.AllRows = true; }),
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        PlayedCase{"AllRowsEachTurnedTwice",
                   kThreeRowsOfFour,
                   12,
                   With([](TExportSettings& s) {
                     s.AllRows = true;
                     // Turns repeat inside a row before the next row begins, and each row is
                     // reversed around its own first frame.
                     s.Turns = 2;
                     s.Reverse = true;
                   }),
                   {0, 3, 2, 1, 0, 3, 2, 1, 4, 7, 6, 5, 4, 7, 6, 5, 8, 11, 10, 9, 8, 11, 10, 9}},
        PlayedCase{"TheSpinsOwnWay", kReversedRow, 4, {}, {0, 3, 2, 1}},
        PlayedCase{"ReversedAgainturnsAsShot",
                   kReversedRow,
                   4,
                   With([](TExportSettings& s) { s.Reverse = true; }),
                   {0, 1, 2, 3}},
        // A layout that does not hold the frames is one row of them, as the viewer takes it.
        PlayedCase{"ALayoutNotHoldingTheFrames", kThreeRowsOfFour, 5, {}, {0, 1, 2, 3, 4}}),
    [](const testing::TestParamInfo<PlayedCase>& info) { return std::string(info.param.name); });

TEST(PlayedFrames, ARowTheSpinDoesNotHaveIsRefusedWithTheRowsItHas) {
  const TSpinPosition spin(12, TSpinLayout{3, 4, 0, false});
  TExportSettings settings;
  // Rows count from 0, so 3 is the first number past the end.
  settings.Row = 3;
  try {
    PlayedFrames(spin, settings);
    FAIL() << "no refusal";
  } catch (const EExportSetting& e) {
    EXPECT_EQ(e.Message(), "no row 3: the spin has 3 rows (0 to 2)");
  }
  settings.Row = 1;
  // A row asked for replaces the start row, 0 here, and comes back alone.
  EXPECT_EQ(PlayedRows(spin, settings), std::vector<int>{1});
}

// The unit is the number of ticks in a second, 100 for centiseconds and 1000 for milliseconds.
struct TimingCase {
  const char* name;
  int frames;
  double seconds;
  int unit;
};

class FrameStartTest : public testing::TestWithParam<TimingCase> {};

// Each frame's time rounded from the exact one: no drift, and a turn lasts
// exactly its seconds whatever the rounding of the frames in it.
TEST_P(FrameStartTest, DurationsAddUpToTheTurn) {
  const TimingCase& c = GetParam();
  std::vector<long long> durations;
  // A duration is the difference of two neighbouring starts, so the sum collapses to the last
  // start less the first. For 34 frames in 400 ticks the exact starts 0, 11.76, 23.53 and 35.29
  // round to 0, 12, 24 and 35, giving durations of 12, 12 and 11.
  for (int place = 0; place < c.frames; ++place)
    durations.push_back(FrameStart(place + 1, c.seconds, c.frames, c.unit) -
                        FrameStart(place, c.seconds, c.frames, c.unit));
  EXPECT_EQ(std::accumulate(durations.begin(), durations.end(), 0LL), std::llround(c.seconds * c.unit));
  const auto [shortest, longest] = std::minmax_element(durations.begin(), durations.end());
  EXPECT_LE(*longest - *shortest, 1) << "evenly spread";
  // Places go on counting past the first turn, and three turns must last exactly three times one:
  // 1200 ticks in the first case.
  EXPECT_EQ(FrameStart(3 * c.frames, c.seconds, c.frames, c.unit), 3 * std::llround(c.seconds * c.unit));
}

INSTANTIATE_TEST_SUITE_P(Turns, FrameStartTest,
                         testing::Values(TimingCase{"GifCentiseconds34In4s", 34, 4, 100},
                                         TimingCase{"WebPMilliseconds36In3s", 36, 3, 1000},
                                         TimingCase{"SevenFramesIn1s", 7, 1, 100}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// The frame is the size before encoding and the canvas the size that is encoded; box is the
// default for the kind, not a limit applied to this frame.
struct KindCase {
  const char* name;
  const char* output;
  TExportKind kind;
  TFrameSize box;
  TFrameSize frame;
  TFrameSize canvas;
};

class ExportKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(ExportKindTest, TheNamesEndingSaysTheKindItsBoxAndCanvas) {
  const KindCase& c = GetParam();
  EXPECT_EQ(ExportKindOf(c.output), c.kind);
  EXPECT_EQ(DefaultExportBox(c.kind), c.box);
  EXPECT_EQ(EncodedCanvas(c.kind, c.frame), c.canvas);
}

// Videos drop an odd last column or row, but never go below 2 x 2, as one pixel cut to an even
// size would be nothing. Images and pages keep their odd sides. Only the ending after the last dot
// of the file name counts, in any case, so the dot in dir.x and the one in a.b do not matter.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportKindTest,
    testing::Values(KindCase{"Mp4OddSidesCut", "out.mp4", TExportKind::MP4, {1920, 1080}, {481, 327}, {480, 326}},
                    KindCase{"WebmAnyCase", "dir.x/Spin.WEBM", TExportKind::WebM, {1920, 1080}, {640, 480}, {640, 480}},
                    KindCase{"VideoOfOnePixel", "a.mp4", TExportKind::MP4, {1920, 1080}, {1, 1}, {2, 2}},
                    KindCase{"WebpKeepsOddSides", "a.webp", TExportKind::WebP, {800, 800}, {481, 327}, {481, 327}},
                    KindCase{"Gif", "a.b.gif", TExportKind::GIF, {800, 800}, {9, 7}, {9, 7}},
                    KindCase{"AnythingElseIsAPage", "shop/spin", TExportKind::WebPage, {1600, 1600}, {9, 7}, {9, 7}}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
