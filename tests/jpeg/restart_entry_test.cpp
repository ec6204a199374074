// Finding where a datastream's scan begins and its restart markers lie, on
// cjpeg's datastreams and on hand-made scan bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "jpeg/restart_entry.h"
#include "tests/support/jpeg_maker.h"

namespace {

int HeightAt(const TBytes& bytes, std::size_t field) { return bytes[field] << 8 | bytes[field + 1]; }

struct PlaceCase {
  const char* name;
  const char* cjpeg;
  bool found;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

const PlaceCase kPlaceCases[] = {
    {"baseline", "", true},
    {"baselineWithRestarts", "-restart 1", true},
    {"gray", "-grayscale", true},
    {"optimisedHuffman", "-optimize", true},
    {"progressive", "-progressive", false},
    {"arithmetic", "-arithmetic", false},
};

class ScanPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScanPlace, TheFrameHeightAndTheScanDataOfSequentialHuffmanFramesOnly) {
  const PlaceCase& c = GetParam();
  const TBytes& jpeg = CjpegFrame(48, 37, c.cjpeg);
  const std::optional<TScanPlace> place = FindScanPlace(jpeg);
  ASSERT_EQ(place.has_value(), c.found);
  if (!c.found) return;
  EXPECT_EQ(HeightAt(jpeg, place->HeightField), 37);
  EXPECT_EQ(HeightAt(jpeg, place->HeightField + 2), 48);
  // The scan header ends where the data begins.
  ASSERT_GE(place->ScanData, 10u);
  EXPECT_LT(place->ScanData, jpeg.size());
}

INSTANTIATE_TEST_SUITE_P(Datastreams, ScanPlace, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanPlace, FillBytesBeforeAMarkerAreTakenAndAnythingElseIsNot) {
  const TBytes& jpeg = CjpegFrame(48, 37);
  const std::size_t scanData = FindScanPlace(jpeg)->ScanData;

  TBytes filled = jpeg;
  filled.insert(filled.begin() + 2, {0xFF, 0xFF});
  ASSERT_TRUE(FindScanPlace(filled).has_value());
  EXPECT_EQ(FindScanPlace(filled)->ScanData, scanData + 2);

  TBytes stray = jpeg;
  stray.insert(stray.begin() + 2, 0x00);
  EXPECT_FALSE(FindScanPlace(stray).has_value());

  const TBytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(scanData - 1));
  EXPECT_FALSE(FindScanPlace(cut).has_value());
  EXPECT_FALSE(FindScanPlace(TBytes{0xFF, 0xD8}).has_value());
  EXPECT_FALSE(FindScanPlace(TBytes{}).has_value());
  EXPECT_FALSE(FindScanPlace(TBytes{0x89, 'P', 'N', 'G'}).has_value());
  // A segment whose length runs past the end, or is below its own two bytes.
  EXPECT_FALSE(FindScanPlace(TBytes{0xFF, 0xD8, 0xFF, 0xE0, 0x7F, 0xFF, 0, 0}).has_value());
  EXPECT_FALSE(FindScanPlace(TBytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0, 0}).has_value());
  // A scan before any frame header.
  EXPECT_FALSE(FindScanPlace(TBytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0, 0}).has_value());
}

TEST(RestartMarkers, CountedInTurnPastStuffedBytesAndFillBytes) {
  // Scan data: a stuffed 0xFF, RST0, fill bytes before RST1, then RST2 and
  // the end of the image.
  const TBytes scan{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD1, 0x78, 0xFF, 0xD2, 0x9A, 0xFF, 0xD9};
  EXPECT_EQ(FindRestartMarker(scan, 0, 1), std::optional<std::size_t>(6));
  EXPECT_EQ(FindRestartMarker(scan, 0, 2), std::optional<std::size_t>(10));
  EXPECT_EQ(FindRestartMarker(scan, 0, 3), std::optional<std::size_t>(13));
  EXPECT_EQ(FindRestartMarker(scan, 0, 4), std::nullopt);  // the image ends first
  EXPECT_EQ(FindRestartMarker(scan, 0, 0), std::nullopt);

  // Out of turn: the second marker is RST2.
  const TBytes skipped{0x12, 0xFF, 0xD0, 0x34, 0xFF, 0xD2, 0x56};
  EXPECT_EQ(FindRestartMarker(skipped, 0, 1), std::optional<std::size_t>(3));
  EXPECT_EQ(FindRestartMarker(skipped, 0, 2), std::nullopt);
  // Cut short after a 0xFF, or inside fill bytes.
  EXPECT_EQ(FindRestartMarker(TBytes{0x12, 0xFF}, 0, 1), std::nullopt);
  EXPECT_EQ(FindRestartMarker(TBytes{0x12, 0xFF, 0xFF, 0xFF}, 0, 1), std::nullopt);
}

TEST(RestartMarkers, TheNinthMarkerOfARealScanIsRST0Again) {
  const TBytes& jpeg = CjpegFrame(64, 80, "-restart 1B");
  const std::size_t scanData = FindScanPlace(jpeg)->ScanData;
  for (std::int64_t count : {1, 8, 9, 16, 19}) {
    const std::optional<std::size_t> after = FindRestartMarker(jpeg, scanData, count);
    ASSERT_TRUE(after.has_value()) << count;
    EXPECT_EQ(jpeg[*after - 2], 0xFF);
    EXPECT_EQ(jpeg[*after - 1], 0xD0 + (count - 1) % 8) << count;
  }
  // 4 x 5 MCUs of 16 x 16: 19 markers between 20 intervals.
  EXPECT_EQ(FindRestartMarker(jpeg, scanData, 20), std::nullopt);
}

struct EntryRowCase {
  int row;
  std::int64_t mcusPerRow;
  int interval;
  int entry;
};

TEST(RestartEntryRow, TheLowestRowAtOrAboveWhoseIntervalNumberIsAMultipleOfEight) {
  const EntryRowCase cases[] = {
      {24, 16, 16, 24},                                   // an interval a row: every eighth row
      {31, 16, 16, 24}, {7, 16, 16, 0}, {11, 16, 1, 11},  // an interval an MCU, 16 a row: every row
      {10, 13, 1, 8},                                     // 13 a row: every eighth row
      {10, 32, 3, 9},                                     // 3 MCUs, 32 a row: every third row
      {100, 13, 7, 56},                                   // 7 MCUs, 13 a row: every 56th row
      {0, 16, 1, 0},    {-3, 16, 1, 0}, {5, 16, 0, 0},   {5, 0, 1, 0},
  };
  for (const EntryRowCase& c : cases)
    EXPECT_EQ(RestartEntryRow(c.row, c.mcusPerRow, c.interval), c.entry)
        << c.row << " " << c.mcusPerRow << " " << c.interval;
}

TEST(EnterAtRestart, TheHeaderLosesTheRowsLeftOutAndTheDataFollowsAnRST7) {
  // 64 x 80 in 4:2:0: 4 x 5 MCU rows of 16 x 16, an interval an MCU.
  const TBytes& jpeg = CjpegFrame(64, 80, "-restart 1B");
  const TScanPlace place = *FindScanPlace(jpeg);
  const std::optional<TRestartEntry> entry = EnterAtRestart(jpeg, place, 2, 16, 4, 1);
  ASSERT_TRUE(entry.has_value());
  ASSERT_EQ(entry->Header.size(), place.ScanData);
  EXPECT_EQ(HeightAt(entry->Header, place.HeightField), 80 - 32);
  EXPECT_EQ(entry->Header[0], 0xFF);
  EXPECT_EQ(entry->Data.data()[-1], 0xD7);
  EXPECT_EQ(entry->Data.data() + entry->Data.size(), jpeg.data() + jpeg.size());

  EXPECT_FALSE(EnterAtRestart(jpeg, place, 1, 16, 4, 1).has_value());  // after RST3: would number from 4
  EXPECT_FALSE(EnterAtRestart(jpeg, place, 5, 16, 4, 1).has_value());  // not above the bottom
  EXPECT_FALSE(EnterAtRestart(jpeg, place, 0, 16, 4, 1).has_value());
  const TBytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(place.ScanData + 40));
  EXPECT_FALSE(EnterAtRestart(cut, place, 2, 16, 4, 1).has_value());
}

}  // namespace
