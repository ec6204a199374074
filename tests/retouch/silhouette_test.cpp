// The object told from its background in frames painted here, where the
// answer is known: a background of any colour found, a frame without one
// refused with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "platform/core/bitmap.h"
#include "retouch/background.h"
#include "retouch/bgr_rows.h"
#include "retouch/silhouette.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
using TBGR = std::array<std::uint8_t, 3>;
using TPaint = std::function<TBGR(int x, int y)>;

// Fills a frame of 24 bits a pixel by asking `paint` for each pixel. The image must be allocated
// before ScanLine is called, and the bytes go in as blue, green, red, at 3 * x along the row.
void Paint(const TPaint& paint, TBitmap& bitmap) {
  bitmap.NewImageForWriting(kWidth, kHeight, TPixelFormat::pf24bit, {});
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      const TBGR bgr = paint(x, y);
      std::copy(bgr.begin(), bgr.end(), row + 3 * x);
    }
  }
}

// A dark box with a soft left edge on `background`, speckled with the
// noise a photograph's background has.
TPaint BoxOn(TBGR background, TPixelBox box) {
  // Captured by value, because the returned function is used after the arguments of BoxOn are
  // gone.
  return [=](int x, int y) {
    // Seeding by position gives a pixel the same noise whatever the order of painting. The 1 is
    // added because this generator treats seed 0 as seed 1, which would make the first two pixels
    // alike.
    std::minstd_rand noise(std::uint32_t(y * kWidth + x + 1));
    TBGR pixel = background;
    // The noise runs from -2 to +2, and the clamp keeps a channel near 0 or 255 from wrapping
    // round.
    for (auto& c : pixel) c = std::uint8_t(std::clamp(int(c) + int(noise() % 5) - 2, 0, 255));
    const bool inside = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
    if (inside) pixel = {40, 50, 60};
    return pixel;
  };
}

struct FoundCase {
  const char* name;
  TBGR background;
  TPixelBox box;
};

// GoogleTest calls this to print the parameter, giving the case's name in place of a dump of its
// bytes.
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class ObjectFound : public testing::TestWithParam<FoundCase> {};

TEST_P(ObjectFound, ItsBoxAndPlaceWhateverTheBackgroundsColour) {
  const FoundCase& c = GetParam();
  TBitmap frame;
  Paint(BoxOn(c.background, c.box), frame);
  TBGRRows rows(frame);
  TBackgroundReading reading = ReadBackground(rows);
  ASSERT_TRUE(reading.Found) << reading.Problem;
  // The 2.5 allows for the painted noise of up to 2 levels either way.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(reading.Found->Colour[i], c.background[i], 2.5);
  TSilhouette silhouette = FindSilhouette(rows, *reading.Found);
  EXPECT_EQ(silhouette.Box.Left, c.box.Left);
  EXPECT_EQ(silhouette.Box.Top, c.box.Top);
  EXPECT_EQ(silhouette.Box.Right, c.box.Right);
  EXPECT_EQ(silhouette.Box.Bottom, c.box.Bottom);
  // For the box from 50 to 90 the middle is 70, and half a pixel either way is accepted.
  EXPECT_NEAR(silhouette.Middle(), (c.box.Left + c.box.Right) / 2.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Frames, ObjectFound,
                         testing::Values(FoundCase{"OnWhite", {250, 250, 250}, {50, 30, 90, 100}},
                                         FoundCase{"OnBlue", {200, 90, 40}, {10, 5, 60, 60}},
                                         FoundCase{"OnGrey", {128, 128, 128}, {100, 40, 150, 110}},
                                         FoundCase{"ReachingTheBottom", {230, 240, 250}, {60, 50, 100, 120}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  TPaint paint;
  const char* problem;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class NoBackground : public testing::TestWithParam<RefusedCase> {};

// A refusal has two parts: Found stays empty and Problem carries the exact text expected.
TEST_P(NoBackground, SaysWhyItFoundNone) {
  TBitmap frame;
  Paint(GetParam().paint, frame);
  TBGRRows rows(frame);
  TBackgroundReading reading = ReadBackground(rows);
  EXPECT_FALSE(reading.Found);
  EXPECT_EQ(reading.Problem, GetParam().problem);
}

// Red rises from 0 to 253 across the frame and green from 0 to 252 down it, so no single colour
// runs along the border.
const TPaint kFilled = [](int x, int y) {
  return TBGR{std::uint8_t(x * 255 / kWidth), std::uint8_t(y * 255 / kHeight), 128};
};
// One grey level for all three channels, anywhere from 160 to 219: a spread far wider than the few
// levels of noise that BoxOn adds.
const TPaint kNoisy = [](int x, int y) {
  std::minstd_rand noise(std::uint32_t(y * kWidth + x + 1));
  const auto level = std::uint8_t(160 + noise() % 60);
  return TBGR{level, level, level};
};
// The background is as even as in the frames that are accepted, at 10 to 14 a channel, so it is
// the darkness alone that has it refused.
const TPaint kDark = BoxOn({12, 12, 12}, {50, 30, 90, 100});

INSTANTIATE_TEST_SUITE_P(
    Frames, NoBackground,
    testing::Values(RefusedCase{"ObjectFillsTheFrame", kFilled,
                                "no background: the frame's border is not of one colour"},
                    RefusedCase{"NoisyBackground", kNoisy, "no background: the frame's border is not of one colour"},
                    RefusedCase{"DarkBackground", kDark, "the background is too dark to tell the object from"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
