// The fitted frame's area average in fixed point, against the exact average
// worked out in doubles from the definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "img360/area_average.h"

namespace {

// Rows are padded to a multiple of 4 bytes: 7 pixels of 3 channels take 21 bytes and a stride of
// 24. Bytes is sized from the member Stride, so it must stay declared after it. The 0xEE filling
// makes padding that was never written show up as not zero.
struct TImage {
  int Width, Height, Channels, Stride;
  std::vector<std::uint8_t> Bytes;
  TImage(int width, int height, int channels)
      : Width(width),
        Height(height),
        Channels(channels),
        Stride((width * channels + 3) / 4 * 4),
        Bytes(std::size_t(Stride) * std::size_t(height), 0xEE) {}
  std::uint8_t& At(int x, int y, int c) {
    return Bytes[std::size_t(y) * std::size_t(Stride) + std::size_t(x * Channels + c)];
  }
};

// How much of source pixel j target pixel i of `count` covers, of `size`.
double Covered(int i, int j, int size, int count) {
  // Target pixel i spans [start, end) in source pixels. From 9 to 4, pixel 1 spans 2.25 to 4.5 and
  // covers 0.75 of source pixel 2, all of 3 and half of 4. Where the two do not meet the
  // difference is negative, and the maximum with 0 drops it.
  const double start = double(i) * size / count, end = double(i + 1) * size / count;
  return std::max(0.0, std::min(end, j + 1.0) - std::max(start, double(j)));
}

// Visits the whole source for each target sample, which is affordable only for small images; the
// large flat image below is checked without it.
TImage Exact(TImage& source, int width, int height) {
  TImage target(width, height, source.Channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < source.Channels; ++c) {
        double sum = 0;
        for (int v = 0; v < source.Height; ++v)
          for (int u = 0; u < source.Width; ++u)
            sum += Covered(x, u, source.Width, width) * Covered(y, v, source.Height, height) * source.At(u, v, c);
        // The weights of one target pixel add up to its area in source pixels, so the sum is
        // divided by that area. From 9 x 7 to 4 x 3 it is 63 / 12 = 5.25.
        target.At(x, y, c) = std::uint8_t(std::lround(sum * width * height / (double(source.Width) * source.Height)));
      }
  return target;
}

TImage Average(TImage& source, int width, int height) {
  TImage target(width, height, source.Channels);
  AreaAverage(source.Bytes.data(), source.Width, source.Height, source.Stride, target.Bytes.data(), width, height,
              target.Stride, source.Channels);
  return target;
}

struct TCase {
  const char* Name;
  int SourceWidth, SourceHeight, Width, Height, Channels;
};

class AreaAverageSizes : public testing::TestWithParam<TCase> {};

TEST_P(AreaAverageSizes, WithinOneLevelOfTheExactAverageAndPaddingCleared) {
  const TCase& c = GetParam();
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  TImage source(c.SourceWidth, c.SourceHeight, c.Channels);
  // The source's padding gets random bytes too, so an average that read past the row's pixels
  // would be likely to drift from the exact one.
  for (std::uint8_t& byte : source.Bytes) byte = std::uint8_t(random());
  const TImage exact = Exact(source, c.Width, c.Height);
  const TImage ours = Average(source, c.Width, c.Height);
  int worst = 0;
  for (int y = 0; y < c.Height; ++y) {
    const std::size_t row = std::size_t(y) * std::size_t(ours.Stride);
    for (int i = 0; i < c.Width * c.Channels; ++i)
      worst = std::max(worst, std::abs(int(ours.Bytes[row + std::size_t(i)]) - int(exact.Bytes[row + std::size_t(i)])));
    // Padding exists only where the row is no multiple of 4: GrayUneven has 2 such bytes, ToOneRow
    // and OnePixel 3 each.
    for (int i = c.Width * c.Channels; i < ours.Stride; ++i) EXPECT_EQ(ours.Bytes[row + std::size_t(i)], 0);
  }
  EXPECT_LE(worst, 1);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, AreaAverageSizes,
                         testing::Values(TCase{"ColourUneven", 9, 7, 4, 3, 3}, TCase{"GrayUneven", 33, 17, 10, 9, 1},
                                         TCase{"SameSize", 40, 40, 40, 40, 3}, TCase{"ToOneRow", 50, 3, 7, 1, 3},
                                         TCase{"OnePixel", 1, 1, 1, 1, 1}, TCase{"WideStrip", 800, 2, 504, 1, 3},
                                         TCase{"GrayOneSideAlmostKept", 13, 13, 12, 5, 1}),
                         [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(AreaAverage, FlatStaysFlatAndTheSameSizeIsACopy) {
  // Weights that add up to slightly less or more than one would shift a flat level, most visibly
  // near 255. No tolerance is given here, unlike the one level above.
  for (int level : {0, 1, 128, 254, 255}) {
    TImage flat(801, 763, 3);
    std::fill(flat.Bytes.begin(), flat.Bytes.end(), std::uint8_t(level));
    const TImage ours = Average(flat, 504, 480);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 241920 of them.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 504; ++x) ASSERT_EQ(ours.Bytes[std::size_t(y) * ours.Stride + std::size_t(x) * 3], level);
  }
  // Random pixels, because a flat image would hide a copy shifted by a column or a row.
  std::mt19937 random(3);
  TImage source(31, 9, 1);
  for (std::uint8_t& byte : source.Bytes) byte = std::uint8_t(random());
  const TImage copy = Average(source, 31, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 31; ++x)
      EXPECT_EQ(copy.Bytes[std::size_t(y) * copy.Stride + std::size_t(x)], source.At(x, y, 0));
}

}  // namespace
