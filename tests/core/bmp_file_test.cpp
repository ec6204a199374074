#include <gtest/gtest.h>

#include <cstring>

#include "bitmap.h"
#include "bitmap_samples.h"
#include "exceptions.h"

namespace {

constexpr TPixelFormat kAllFormats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                        TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit};

struct RoundTripCase {
  TPixelFormat format;
  int width;
};

class BMPRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Odd widths catch row padding faults; the raw bytes of each row (without the
// padding) must come back exactly, and the headers must describe the file.
TEST_P(BMPRoundTrip, WritesAConsistentFileAndReadsBackTheSamePixels) {
  auto [format, width] = GetParam();
  const int height = 3;
  auto original = PatternBitmap(format, width, height);
  std::vector<std::uint8_t> bytes = BMPBytes(*original);

  int bits = BitsPerPixel(format);
  std::size_t entries = bits <= 8 ? original->Palette().size() : 0;
  std::size_t stride = std::size_t((width * bits + 31) / 32 * 4);
  std::size_t offset = 14 + 40 + 4 * entries;
  ASSERT_EQ(bytes.size(), offset + stride * height);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(LE32(bytes, 2), bytes.size());
  EXPECT_EQ(LE32(bytes, 10), offset);
  EXPECT_EQ(LE32(bytes, 14), 40u);
  EXPECT_EQ(LE32(bytes, 18), std::uint32_t(width));
  EXPECT_EQ(LE32(bytes, 22), std::uint32_t(height));
  EXPECT_EQ(LE16(bytes, 26), 1u);
  EXPECT_EQ(LE16(bytes, 28), std::uint32_t(bits));
  EXPECT_EQ(LE32(bytes, 30), 0u);
  EXPECT_EQ(LE32(bytes, 34), stride * height);
  EXPECT_EQ(LE32(bytes, 46), bits <= 8 && entries < (1u << bits) ? entries : 0u);
  for (int y = 0; y < height; ++y) {
    std::size_t used = std::size_t(width * bits + 7) / 8;
    const std::uint8_t* row = &bytes[offset + stride * std::size_t(height - 1 - y)];
    EXPECT_EQ(std::memcmp(row, original->ScanLine(y), used), 0) << "row " << y;
    for (std::size_t i = used; i < stride; ++i) EXPECT_EQ(row[i], 0) << "padding of row " << y;
  }

  TMemoryStream stream;
  FillStream(stream, bytes);
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_TRUE(SameImage(*original, loaded));
  for (int y = 0; y < height; ++y)
    EXPECT_EQ(std::memcmp(loaded.ScanLine(y), original->ScanLine(y), std::size_t(width * bits + 7) / 8), 0);
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (TPixelFormat format : kAllFormats)
    for (int width : {1, 3, 5, 17}) cases.push_back({format, width});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, BMPRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) {
                           return FormatName(info.param.format) + "_width" + std::to_string(info.param.width);
                         });

TEST(BMPFile, ImagesFollowEachOtherInOneStream) {
  auto first = PatternBitmap(TPixelFormat::pf8bit, 5, 2);
  auto second = PatternBitmap(TPixelFormat::pf24bit, 3, 4);
  TMemoryStream stream;
  first->SaveToStream(stream);
  second->SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap a, b;
  a.LoadFromStream(stream);
  b.LoadFromStream(stream);
  EXPECT_TRUE(SameImage(*first, a));
  EXPECT_TRUE(SameImage(*second, b));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(BMPFile, NothingLeftInTheStreamGivesAnEmptyBitmap) {
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  TMemoryStream stream;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_TRUE(bitmap.Empty());
}

TEST(BMPFile, EmptyBitmapRoundTripsAsEmpty) {
  TBitmap empty;
  empty.SetPixelFormat(TPixelFormat::pf24bit);
  TMemoryStream stream;
  empty.SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap loaded;
  loaded.SetSize(3, 3);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Width(), 0);
  EXPECT_EQ(loaded.Height(), 0);
  EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(stream.Position(), stream.Size());
}

}  // namespace
