// k360 fix run as a user runs it, on the photographed bike spin moved by
// ImageMagick: a known swing applied is found and taken out, the crop holds
// every pixel ImageMagick finds of the object, and a spin without a
// background to tell the object from is refused in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <regex>

#include "tests/k360/k360_run.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBikeFrames = 34;

using TChannels = std::array<double, 3>;  // blue, green, red

std::string Magick(const std::string& arguments) {
  std::string out;
  const int status = RunCommand("convert " + arguments, &out);
  if (status != 0) throw std::runtime_error("convert " + arguments + " failed");
  return out;
}

// The bike's frames, each put through ImageMagick's `operations(i)` (frame
// i counted from 0), into a folder of their own.
fs::path MadeSpin(const TempDir& dir, const std::string& name, int frames,
                  const std::function<std::string(int)>& operations) {
  const fs::path folder = dir / name;
  fs::create_directory(folder);
  for (int i = 0; i < frames; ++i) {
    const fs::path to = folder / BikeFrameFile(i + 1).filename();
    Magick(Q(BikeFrameFile(i + 1)) + " " + operations(i) + " -quality 95 " + Q(to));
  }
  return folder;
}

struct TSwing {
  double Amplitude = 0;
  double PhaseDegrees = 0;  // where in the turn the object stands furthest right
  double Cos() const { return Amplitude * std::cos(PhaseDegrees * std::numbers::pi / 180); }
  double Sin() const { return Amplitude * std::sin(PhaseDegrees * std::numbers::pi / 180); }
};

// The bike moved right by the swing at each frame's place in the turn, with a
// jitter of a third of a pixel that no turn explains; the background
// stretched in from the edge.
std::string Moved(const TSwing& swing, int frame, const std::string& more = "") {
  const double angle = 2 * std::numbers::pi * frame / kBikeFrames;
  const double shift =
      swing.Amplitude * std::cos(angle - swing.PhaseDegrees * std::numbers::pi / 180) + 0.33 * std::sin(frame * 7.1);
  return more + " -virtual-pixel Edge -distort SRT '0,0 1 0 " + std::to_string(shift) + ",0'";
}

struct TRowReport {
  TSwing Swing;
  int CropWidth = 0, CropHeight = 0, CropLeft = 0, CropTop = 0;
};

// One line per row, row 0 first.
std::vector<TRowReport> RowReportsOf(const std::string& paths) {
  TRun run = K360("fix --report " + paths);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<TRowReport> rows;
  const std::regex line(R"(row (\d+): wobble ([0-9.]+) px, phase ([0-9]+) deg \(frame \d+ furthest right\); )"
                        R"(exposure spread [0-9.]+ %, colour spread [0-9.]+ %; )"
                        R"(crop (\d+)x(\d+) at (\d+),(\d+) of \d+x\d+\n)");
  std::string rest = run.Out;
  for (std::smatch found; std::regex_search(rest, found, line, std::regex_constants::match_continuous);
       rest = found.suffix()) {
    EXPECT_EQ(std::stoi(found[1]), int(rows.size())) << run.Out;
    rows.push_back({{std::stod(found[2]), std::stod(found[3])},
                    std::stoi(found[4]),
                    std::stoi(found[5]),
                    std::stoi(found[6]),
                    std::stoi(found[7])});
  }
  EXPECT_EQ(rest, "") << run.Out;
  return rows;
}

TRowReport ReportOf(const std::string& paths) {
  std::vector<TRowReport> rows = RowReportsOf(paths);
  if (rows.size() != 1) {
    ADD_FAILURE() << "not one row: " << paths;
    return {};
  }
  return rows.front();
}

// ImageMagick's box of what differs from the frame's corner colour:
// left, top, right, bottom.
std::array<int, 4> TrimBox(const fs::path& frame) {
  const std::string box = Magick(Q(frame) + " -fuzz 6% -format '%@' info:");
  int width = 0, height = 0, left = 0, top = 0;
  EXPECT_EQ(std::sscanf(box.c_str(), "%dx%d+%d+%d", &width, &height, &left, &top), 4) << box;
  return {left, top, left + width, top + height};
}

std::vector<fs::path> Unpacked(const TempDir& dir, const fs::path& container) {
  const fs::path folder = dir / (container.stem().string() + "_frames");
  TRun run = K360("unpack " + Q(container) + " " + Q(folder));
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<fs::path> frames;
  for (const auto& entry : fs::directory_iterator(folder)) frames.push_back(entry.path());
  std::sort(frames.begin(), frames.end());
  return frames;
}

// The mean absolute difference of two pictures, in levels of 255.
double MeanError(const fs::path& a, const fs::path& b) {
  std::string out;
  RunCommand("compare -metric MAE " + Q(a) + " " + Q(b) + " null: 2>&1", &out);
  return std::stod(out.substr(out.find('(') + 1)) * 255;
}

void PrintTo(const TSwing& s, std::ostream* os) { *os << s.Amplitude << " px at " << s.PhaseDegrees; }

class Swing : public testing::TestWithParam<TSwing> {};

TEST_P(Swing, IsFoundWithinAPixelOfTheOneApplied) {
  TempDir dir;
  const TSwing applied = GetParam();
  // The bike stands off the axis a little of itself: that swing adds to the one applied.
  const TRowReport own = ReportOf(Q(BikeFrameFile(1).parent_path()));
  const fs::path moved = MadeSpin(dir, "moved", kBikeFrames, [&](int i) { return Moved(applied, i); });
  const TRowReport found = ReportOf(Q(moved));
  EXPECT_NEAR(found.Swing.Cos() - own.Swing.Cos(), applied.Cos(), 1.0);
  EXPECT_NEAR(found.Swing.Sin() - own.Swing.Sin(), applied.Sin(), 1.0);
}

TEST_P(Swing, IsGoneOnceCentred) {
  TempDir dir;
  const fs::path moved = MadeSpin(dir, "moved", kBikeFrames, [&](int i) { return Moved(GetParam(), i); });
  TRun run = K360("fix --centre -o " + Q(dir / "centred.360") + " " + Q(moved));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, (dir / "centred.360").string() + ": 34 frames\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_LT(ReportOf(Q(dir / "centred.360")).Swing.Amplitude, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Bike, Swing, testing::Values(TSwing{6, 100}, TSwing{3.5, 250}, TSwing{8, 20}),
                         [](const auto& info) {
                           return "Of" + std::to_string(int(info.param.Amplitude)) + "pxAt" +
                                  std::to_string(int(info.param.PhaseDegrees));
                         });

// Each row is followed on its own, and the rows, the start row and the
// direction are written as they came.
TEST(K360Fix, CentresEachRowOnItsOwnAndKeepsTheLayout) {
  TempDir dir;
  const TSwing applied{6, 100};
  const fs::path moved = MadeSpin(dir, "moved", kBikeFrames, [&](int i) { return Moved(applied, i); });
  const std::string bike = Q(BikeFrameFile(1).parent_path());
  ASSERT_EQ(
      K360("pack --rows 2 --start-row 1 --reverse -o " + Q(dir / "rows.360") + " " + Q(moved) + " " + bike).Status, 0);
  const TRowReport own = ReportOf(bike);
  const std::vector<TRowReport> rows = RowReportsOf(Q(dir / "rows.360"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].Swing.Cos() - own.Swing.Cos(), applied.Cos(), 1.0);
  EXPECT_NEAR(rows[0].Swing.Sin() - own.Swing.Sin(), applied.Sin(), 1.0);
  EXPECT_NEAR(rows[1].Swing.Cos(), own.Swing.Cos(), 0.1);
  EXPECT_NEAR(rows[1].Swing.Sin(), own.Swing.Sin(), 0.1);

  ASSERT_EQ(K360("fix --centre -o " + Q(dir / "centred.360") + " " + Q(dir / "rows.360")).Status, 0);
  for (const TRowReport& row : RowReportsOf(Q(dir / "centred.360"))) EXPECT_LT(row.Swing.Amplitude, 1.0);
  TRun info = K360("info " + Q(dir / "centred.360"));
  EXPECT_NE(info.Out.find("layout: 2 rows of 34 frames (row 0 the lowest), start row 1\ndirection: reversed\n"),
            std::string::npos)
      << info.Out;
}

// A spin already centred needs nothing: centring it again changes no pixel
// by more than the one level a second encoding may.
TEST(K360Fix, LeavesASpinThatNeedsNothingWithinALevelOfItself) {
  TempDir dir;
  ASSERT_EQ(K360("fix --centre -o " + Q(dir / "once.360") + " " + Q(BikeFrameFile(1).parent_path())).Status, 0);
  TRun again = K360("fix --centre -o " + Q(dir / "twice.360") + " " + Q(dir / "once.360"));
  ASSERT_EQ(again.Status, 0) << again.Err;
  const std::vector<fs::path> once = Unpacked(dir, dir / "once.360"), twice = Unpacked(dir, dir / "twice.360");
  ASSERT_EQ(twice.size(), once.size());
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_LE(MeanError(once[i], twice[i]), 1.0) << once[i];
  }
}

// ImageMagick's mean levels (blue, green, red) of a picture, or of the
// part of it `crop` takes ("40x40+0+0").
TChannels MeanLevels(const fs::path& picture, const std::string& crop = "") {
  const std::string levels = Magick(Q(picture) + (crop.empty() ? "" : " -crop " + crop) +
                                    " -format '%[fx:mean.b*255] %[fx:mean.g*255] %[fx:mean.r*255]' info:");
  TChannels mean{};
  EXPECT_EQ(std::sscanf(levels.c_str(), "%lf %lf %lf", &mean[0], &mean[1], &mean[2]), 3) << levels;
  return mean;
}

double Luma(const TChannels& c) { return 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2]; }

// The spread of frames' levels over the turn, each against the frame of the
// median brightness, in per cent: of their brightness, and of their colour
// balance (the larger range of red and of blue against green).
struct TSpread {
  double Exposure = 0;
  double Colour = 0;
};

TSpread SpreadOf(std::vector<TChannels> levels) {
  std::vector<TChannels> sorted = levels;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return Luma(a) < Luma(b); });
  const TChannels median = sorted[sorted.size() / 2];
  std::vector<double> exposures, reds, blues;
  for (const TChannels& l : levels) {
    const TChannels ratio{l[0] / median[0], l[1] / median[1], l[2] / median[2]};
    exposures.push_back(Luma(ratio));
    reds.push_back(ratio[2] / ratio[1]);
    blues.push_back(ratio[0] / ratio[1]);
  }
  auto range = [](const std::vector<double>& v) {
    return 100 * (*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()));
  };
  return {range(exposures), std::max(range(reds), range(blues))};
}

// The bike's white ground, away from the object in every frame.
const std::string kGroundPatch = "40x40+0+0";

// What --report says of a row's exposure and colour spread.
TSpread ReportedSpread(const std::string& paths) {
  TRun run = K360("fix --report " + paths);
  EXPECT_EQ(run.Status, 0) << run.Err;
  TSpread spread;
  const std::size_t at = run.Out.find("exposure spread ");
  EXPECT_NE(at, std::string::npos) << run.Out;
  if (at == std::string::npos) return spread;
  EXPECT_EQ(std::sscanf(run.Out.c_str() + at, "exposure spread %lf %%, colour spread %lf %%", &spread.Exposure,
                        &spread.Colour),
            2)
      << run.Out;
  return spread;
}

struct UnevenCase {
  const char* name;
  std::function<std::string(int)> operations;  // what ImageMagick does to frame i of the bike
};

void PrintTo(const UnevenCase& c, std::ostream* os) { *os << c.name; }

// Multiplied by ImageMagick, each by a factor that swings once over the turn
// between `least` and 1.
std::string Swinging(const std::string& channel, double least, int frame, double phase) {
  const double angle = 2 * std::numbers::pi * frame / kBikeFrames + phase;
  const double factor = least + (1 - least) * (1 + std::cos(angle)) / 2;
  return "-channel " + channel + " -evaluate multiply " + std::to_string(factor) + " +channel ";
}

class Uneven : public testing::TestWithParam<UnevenCase> {};

// The spread --report gives is the one ImageMagick measures of the ground
// in the frames as made.
TEST_P(Uneven, SpreadIsReportedAsMade) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "uneven", kBikeFrames, GetParam().operations);
  std::vector<TChannels> made;
  for (int i = 0; i < kBikeFrames; ++i)
    made.push_back(MeanLevels(spin / BikeFrameFile(i + 1).filename(), kGroundPatch));
  const TSpread applied = SpreadOf(made), reported = ReportedSpread(Q(spin));
  EXPECT_NEAR(reported.Exposure, applied.Exposure, 0.5);
  EXPECT_NEAR(reported.Colour, applied.Colour, 0.5);
  EXPECT_FALSE(fs::exists(dir / "uneven.360"));
}

// Once levelled, each frame stands to the bike's own frame as shot by the
// same factors, to a per cent over the turn; its ground's brightness to a
// level and a half (a flat colour's channels stray by a level or two of
// their own in a JPEG).
TEST_P(Uneven, IsEvenedByLevelling) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "uneven", kBikeFrames, GetParam().operations);
  TRun run = K360("fix --level -o " + Q(dir / "even.360") + " " + Q(spin));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::vector<fs::path> frames = Unpacked(dir, dir / "even.360");
  ASSERT_EQ(frames.size(), std::size_t(kBikeFrames));
  std::vector<TChannels> against, before, after;  // after: the ground
  for (int i = 0; i < kBikeFrames; ++i) {
    const TChannels shot = MeanLevels(BikeFrameFile(i + 1)), made = MeanLevels(spin / BikeFrameFile(i + 1).filename());
    const TChannels levelled = MeanLevels(frames[std::size_t(i)]);
    auto ratio = [&](const TChannels& l) { return TChannels{l[0] / shot[0], l[1] / shot[1], l[2] / shot[2]}; };
    before.push_back(ratio(made));
    against.push_back(ratio(levelled));
    after.push_back(MeanLevels(frames[std::size_t(i)], kGroundPatch));
  }
  ASSERT_GT(SpreadOf(before).Exposure + SpreadOf(before).Colour, 5.0);
  const TSpread spread = SpreadOf(against);
  EXPECT_LE(spread.Exposure, 1.0);
  EXPECT_LE(spread.Colour, 1.0);
  const auto [darkest, lightest] =
      std::minmax_element(after.begin(), after.end(), [](const auto& a, const auto& b) { return Luma(a) < Luma(b); });
  EXPECT_LE(Luma(*lightest) - Luma(*darkest), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Bike, Uneven,
    testing::Values(UnevenCase{"DimmingBy6PerCent", [](int i) { return Swinging("RGB", 0.94, i, 0); }},
                    UnevenCase{"Reddening", [](int i) { return Swinging("GB", 0.96, i, 1); }},
                    UnevenCase{"DimmingAndBluing",
                               [](int i) { return Swinging("RGB", 0.94, i, 0) + Swinging("RG", 0.97, i, 2); }},
                    UnevenCase{"EveryThirdFrameDarker",
                               [](int i) {
                                 return i % 3 == 2 ? "-channel R -evaluate multiply 0.94 -channel GB -evaluate "
                                                     "multiply 0.96 +channel"
                                                   : "";
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// The mean over the pixels ImageMagick's `mask` (white where counted) holds
// of how far `a` lies from `b`, in levels.
double MaskedError(const fs::path& a, const std::string& b, const fs::path& mask) {
  const std::string sum = Magick(Q(a) + " " + b + " -compose difference -composite -colorspace gray " + Q(mask) +
                                 " -compose multiply -composite -format '%[fx:mean*255]' info:");
  return std::stod(sum) / std::stod(Magick(Q(mask) + " -format '%[fx:mean]' info:"));
}

struct WhiteCase {
  const char* name;
  const char* ground;  // what ImageMagick does to the bike, ground and all
};

void PrintTo(const WhiteCase& c, std::ostream* os) { *os << c.name; }

class White : public testing::TestWithParam<WhiteCase> {};

// The ground made white: at 255 within two levels everywhere away from the
// object; the object, its white tubes too, within three of itself.
TEST_P(White, MakesTheGroundWhiteAndLeavesTheObject) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "grey", kBikeFrames, [](int) { return GetParam().ground; });
  TRun run = K360("fix --white -o " + Q(dir / "white.360") + " " + Q(spin));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::vector<fs::path> frames = Unpacked(dir, dir / "white.360");
  ASSERT_EQ(frames.size(), std::size_t(kBikeFrames));
  for (int i = 0; i < kBikeFrames; i += 5) {
    const fs::path shot = BikeFrameFile(i + 1), made = spin / shot.filename();
    // From the bike as shot on white: its object, all that is not white,
    // and its ground, a few pixels away from the object.
    const fs::path object = dir / "object.png", ground = dir / "ground.png";
    Magick(Q(shot) + " -colorspace gray -threshold 96% -negate -morphology Erode Disk:2 " + Q(object));
    Magick(Q(shot) + " -colorspace gray -threshold 99% -morphology Erode Disk:4 " + Q(ground));
    EXPECT_LE(MaskedError(frames[std::size_t(i)], "-size 480x327 xc:white", ground), 2.0) << i;
    EXPECT_LE(MaskedError(frames[std::size_t(i)], Q(made), object), 3.0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Bike, White,
                         testing::Values(WhiteCase{"OnGrey", "-evaluate multiply 0.88"},
                                         WhiteCase{"OnAWarmGrey",
                                                   "-evaluate multiply 0.9 -channel B -evaluate multiply 0.92 "
                                                   "+channel"},
                                         WhiteCase{"OnWhiteAlready", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bike on a wider white ground, so that a crop has room to cut.
std::string OnWiderGround() { return "-bordercolor white -border 60x40"; }

struct CropCase {
  const char* name;
  const char* options;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class Crop : public testing::TestWithParam<CropCase> {};

// Every pixel ImageMagick finds of the object in the written frames lies
// inside them, with room to spare on every side.
TEST_P(Crop, KeepsEveryPixelOfTheObject) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "wide", kBikeFrames, [](int i) { return Moved({5, 60}, i, OnWiderGround()); });
  TRun run = K360(std::string("fix ") + GetParam().options + " -o " + Q(dir / "cropped.360") + " " + Q(spin));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  for (const fs::path& frame : Unpacked(dir, dir / "cropped.360")) {
    const std::string size = Magick(Q(frame) + " -format '%w %h' info:");
    int width = 0, height = 0;
    std::sscanf(size.c_str(), "%d %d", &width, &height);
    EXPECT_LT(width, 600) << frame;
    EXPECT_LT(height, 407) << frame;
    const std::array<int, 4> object = TrimBox(frame);
    EXPECT_GT(object[0], 0) << frame;
    EXPECT_GT(object[1], 0) << frame;
    EXPECT_LT(object[2], width) << frame;
    EXPECT_LT(object[3], height) << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, Crop,
                         testing::Values(CropCase{"ByDefault", "--crop"}, CropCase{"WithItsMargin", "--crop 1%"},
                                         CropCase{"MarginAfterEquals", "--crop=0.5"},
                                         CropCase{"OnceCentred", "--centre --crop"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crop --report gives holds ImageMagick's box of the object in every
// frame it was found in.
TEST(K360Fix, ReportsACropThatHoldsEveryFramesObject) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "wide", kBikeFrames, [](int) { return OnWiderGround(); });
  const TRowReport report = ReportOf("--crop 0% " + Q(spin));
  for (const auto& entry : fs::directory_iterator(spin)) {
    const std::array<int, 4> object = TrimBox(entry.path());
    EXPECT_LE(report.CropLeft, object[0]) << entry.path();
    EXPECT_LE(report.CropTop, object[1]) << entry.path();
    EXPECT_GE(report.CropLeft + report.CropWidth, object[2]) << entry.path();
    EXPECT_GE(report.CropTop + report.CropHeight, object[3]) << entry.path();
  }
  EXPECT_FALSE(fs::exists(dir / "nothing.360"));
}

struct RefusalCase {
  const char* name;
  int frames;
  std::function<std::string(int)> operations;
  const char* refusals;  // what fix --centre --crop --level --white says on standard error
  const char* report;    // the --report line; not read when null
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refused : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, InOneLineACorrectionThatCannotBeMadeAndWritesTheRest) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "spin", GetParam().frames, GetParam().operations);
  TRun run = K360("fix --centre --crop --level --white -o " + Q(dir / "out.360") + " " + Q(spin));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, GetParam().refusals);
  EXPECT_EQ(Unpacked(dir, dir / "out.360").size(), std::size_t(GetParam().frames));
  TRun report = K360("fix --report -o " + Q(dir / "report.360") + " " + Q(spin));
  EXPECT_EQ(report.Status, 0) << report.Err;
  if (GetParam().report) {
    EXPECT_EQ(report.Out, GetParam().report);
  }
  EXPECT_FALSE(fs::exists(dir / "report.360"));
}

INSTANTIATE_TEST_SUITE_P(
    Spins, Refused,
    testing::Values(
        RefusalCase{"SingleFrame", 1, [](int) { return OnWiderGround(); },
                    "k360: row 0: not centred: a row of 1 frame has no turn to follow\n",
                    // ImageMagick's box of the bike, 434x270+97+61, and 5 % of it on each side.
                    "row 0: no wobble found: a row of 1 frame has no turn to follow; exposure spread 0.0 %, colour "
                    "spread 0.0 %; "
                    "crop 478x298 at 75,47 of 600x407\n"},
        // Another correction asked still writes the frame: the others are each refused on their own.
        RefusalCase{"SingleFrameOnBlue", 1,
                    [](int) { return OnWiderGround() + " -fuzz 3% -fill 'rgb(200,90,40)' -opaque white"; },
                    "k360: row 0: not centred: a row of 1 frame has no turn to follow\n"
                    "k360: row 0: not made white: frame 0: the background is not near white (blue, green, red 39, "
                    "90, 200)\n",
                    nullptr},
        RefusalCase{"FramesOfDifferentSizes", 4, [](int i) { return i == 2 ? std::string("-resize 400x") : ""; },
                    "k360: row 0: not centred: frames of different sizes (frame 2 is 400x273, frame 0 480x327)\n"
                    "k360: row 0: not cropped: frames of different sizes (frame 2 is 400x273, frame 0 480x327)\n"
                    "k360: row 0: not levelled: frames of different sizes (frame 2 is 400x273, frame 0 480x327)\n"
                    "k360: row 0: not made white: frames of different sizes (frame 2 is 400x273, frame 0 480x327)\n",
                    "row 0: no wobble found: frames of different sizes (frame 2 is 400x273, frame 0 480x327); "
                    "no exposure spread found: frames of different sizes (frame 2 is 400x273, frame 0 480x327); "
                    "no crop found: frames of different sizes (frame 2 is 400x273, frame 0 480x327)\n"},
        RefusalCase{"DarkBackground", 4, [](int) { return "-negate"; },
                    "k360: row 0: not centred: frame 0: the background is too dark to tell the object from\n"
                    "k360: row 0: not cropped: frame 0: the background is too dark to tell the object from\n"
                    "k360: row 0: not levelled: frame 0: the background is too dark to tell the object from\n"
                    "k360: row 0: not made white: frame 0: the background is too dark to tell the object from\n",
                    "row 0: no wobble found: frame 0: the background is too dark to tell the object from; "
                    "no exposure spread found: frame 0: the background is too dark to tell the object from; "
                    "no crop found: frame 0: the background is too dark to tell the object from\n"},
        RefusalCase{"NoisyBackground", 4, [](int) { return "-attenuate 2 +noise Gaussian"; },
                    "k360: row 0: not centred: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not cropped: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not levelled: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not made white: frame 0: no background: the frame's border is not of one colour\n",
                    "row 0: no wobble found: frame 0: no background: the frame's border is not of one colour; "
                    "no exposure spread found: frame 0: no background: the frame's border is not of one colour; "
                    "no crop found: frame 0: no background: the frame's border is not of one colour\n"},
        RefusalCase{"ObjectFillingTheFrame", 4, [](int) { return "-crop 200x150+140+90 +repage"; },
                    "k360: row 0: not centred: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not cropped: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not levelled: frame 0: no background: the frame's border is not of one colour\n"
                    "k360: row 0: not made white: frame 0: no background: the frame's border is not of one colour\n",
                    "row 0: no wobble found: frame 0: no background: the frame's border is not of one colour; "
                    "no exposure spread found: frame 0: no background: the frame's border is not of one colour; "
                    "no crop found: frame 0: no background: the frame's border is not of one colour\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame that does not decode stops the write: one line names it, and no
// file is left behind.
TEST(K360Fix, WritesNothingWhenAFrameCannotBeDecoded) {
  TempDir dir;
  const fs::path spin = MadeSpin(dir, "spin", 5, [](int) { return ""; });
  WriteFileBytes(spin / BikeFrameFile(4).filename(), {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'});
  TRun run = K360("fix --centre -o " + Q(dir / "out.360") + " " + Q(spin));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "k360: " + (spin / BikeFrameFile(4).filename()).string() +
                         ": not a JPEG image (it starts with 0x6e 0x6f)\n");
  EXPECT_FALSE(fs::exists(dir / "out.360"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"spin"});
}

}  // namespace
