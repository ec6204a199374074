// The trailer after the last frame: written and read back, found by the
// container's reader, and every damaged or mismatched one ignored with a
// note while the frames load as one row.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/spin_trailer.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/spin_trailers.h"
#include "tests/support/test_files.h"

namespace {

// Three rows of 12, so it is valid only for a file of 36 frames; start row 1, reversed.
const TSpinLayout kThreeRows{3, 12, 1, true};

TEST(SpinTrailer, WrittenAndReadBack) {
  const std::vector<std::uint8_t> bytes = SpinTrailerBytes(kThreeRows);
  ASSERT_EQ(bytes.size(), kTrailerBytes);
  EXPECT_EQ(std::memcmp(bytes.data(), "K360SPIN", 8), 0);
  const TTrailerReading reading = ReadSpinTrailer(bytes, 36);
  ASSERT_TRUE(reading.Layout);
  EXPECT_EQ(*reading.Layout, kThreeRows);
  EXPECT_EQ(reading.Note, "");
  // Bytes beyond the trailer are ignored as the frames' reader ignores them.
  std::vector<std::uint8_t> longer = bytes;
  longer.insert(longer.end(), {1, 2, 3});
  // Comparing the optional with a layout also fails if no layout was read.
  EXPECT_EQ(ReadSpinTrailer(longer, 36).Layout, kThreeRows);
}

TEST(SpinTrailer, TheChecksumIsZlibsCrc32) {
  // These nine digits are the customary check input for CRC-32, with a published result.
  const std::string text = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
}

// A change made to a valid trailer, the frame count it is then read against, and the note
// expected.
struct DamagedTrailer {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  std::int32_t frames;
  const char* note;  // "" for no trailer at all
};
void PrintTo(const DamagedTrailer& c, std::ostream* os) { *os << c.name; }

// Sets a field and the checksum again, so that only the field is wrong.
std::function<void(std::vector<std::uint8_t>&)> Field(std::size_t at, std::uint32_t value) {
  // Captures by value, because the function is called long after Field has returned.
  return [=](std::vector<std::uint8_t>& b) { SetTrailerField(b, at, value); };
}

// The plain byte edits leave the checksum stale, so their notes also show the order of the checks:
// version and length are judged before the checksum, and the checksum before the counts. Field
// repairs the checksum to reach the later checks. With 11 frames a row the product is 33, not 36.
// In NoRows, 0 x 12 does equal the file's 0 frames, yet a trailer without rows is refused. Start
// rows count from 0, so 3 is one past the last of three rows.
const DamagedTrailer kDamaged[] = {
    {"NoBytes", [](auto& b) { b.clear(); }, 36, ""},
    {"OtherBytes", [](auto& b) { b[0] = 'X'; }, 36, ""},
    {"SignatureCutShort", [](auto& b) { b.resize(5); }, 36, "trailer ignored: cut short"},
    {"FieldsCutShort", [](auto& b) { b.resize(20); }, 36, "trailer ignored: cut short"},
    {"UnknownVersion", [](auto& b) { b[8] = 2; }, 36, "trailer ignored: version 2, this program reads version 1"},
    {"OtherLength", [](auto& b) { b[10] = 40; }, 36, "trailer ignored: its length is not that of version 1"},
    {"BadChecksum", [](auto& b) { b[13] ^= 1; }, 36, "trailer ignored: its checksum does not match"},
    {"RowsTimesFramesNotTheCount", Field(16, 11), 36,
     "trailer ignored: 3 rows of 11 frames, but the file holds 36 frames"},
    {"AbsurdCounts", Field(12, 0x80000000u), 36,
     "trailer ignored: 2147483648 rows of 12 frames, but the file holds 36 frames"},
    {"NoRows", Field(12, 0), 0, "trailer ignored: 0 rows of 12 frames, but the file holds 0 frames"},
    {"StartRowOutOfRange", Field(20, 3), 36, "trailer ignored: start row 3 of 3 rows"},
};

class DamagedTrailers : public ::testing::TestWithParam<DamagedTrailer> {};

// Each case damages a fresh copy, so no damage carries over to the next.
TEST_P(DamagedTrailers, AreIgnoredWithANote) {
  std::vector<std::uint8_t> bytes = SpinTrailerBytes(kThreeRows);
  GetParam().damage(bytes);
  const TTrailerReading reading = ReadSpinTrailer(bytes, GetParam().frames);
  // No layout may come back with a note: the caller then treats the frames as one row.
  EXPECT_FALSE(reading.Layout);
  EXPECT_EQ(reading.Note, GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(Trailers, DamagedTrailers, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// Bits a later version may give a meaning: the rows and the direction are
// still read, and the reading warns of them.
TEST(SpinTrailer, ReservedFlagBitsKeepTheLayoutWithAWarning) {
  std::vector<std::uint8_t> bytes = SpinTrailerBytes(kThreeRows);
  SetTrailerField(bytes, kTrailerFlagsAt, 0xFFFFFFFEu);
  TTrailerReading reading = ReadSpinTrailer(bytes, 36);
  EXPECT_EQ(reading.Layout, (TSpinLayout{kThreeRows.Rows, kThreeRows.FramesPerRow, kThreeRows.StartRow, false}));
  EXPECT_EQ(reading.Note, "");
  EXPECT_EQ(reading.Warning, "trailer flags 0xFFFFFFFE set reserved bits (only bit 0, the direction, is read)");

  SetTrailerField(bytes, kTrailerFlagsAt, 1);
  reading = ReadSpinTrailer(bytes, 36);
  EXPECT_TRUE(reading.Layout && reading.Layout->Reversed);
  EXPECT_EQ(reading.Warning, "") << "the direction alone is no warning";
}

TEST(SpinTrailer, TheContainersReaderFindsItAndTheStoreLoadsTheFramesAsBefore) {
  TempDir dir;
  std::vector<TBytes> frames(6, CjpegFrame(16, 8));
  TBytes bytes = ContainerBytes(frames);
  // Two rows of three match the six frames written before it.
  const std::vector<std::uint8_t> trailer = SpinTrailerBytes({2, 3, 1, false});
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  WriteFileBytes(dir / "rows.360", bytes);

  TContainerSource source((dir / "rows.360").string());
  // A null result means that every frame was found. The trailer sits after the last frame, so it
  // is asked for only once all of them are located.
  ASSERT_EQ(source.Locate(source.Count()), nullptr);
  EXPECT_EQ(source.Trailer().Layout, (TSpinLayout{2, 3, 1, false}));

  TBitmap360 store(nullptr);
  int events = 0;
  store.OnImageLoaded = [&](TObject*) { ++events; };
  store.LoadFromFile((dir / "rows.360").string());
  EXPECT_EQ(store.Count(), 6);
  // One event a frame: the trailer's bytes are not taken for a seventh.
  EXPECT_EQ(events, 6);

  // A file whose frames cannot all be read says nothing of a trailer.
  bytes.resize(bytes.size() - trailer.size() - 3);
  // The trailer is gone and the last frame lacks its final three bytes.
  WriteFileBytes(dir / "cut.360", bytes);
  TContainerSource cut((dir / "cut.360").string());
  EXPECT_NE(cut.Locate(cut.Count()), nullptr);
  EXPECT_FALSE(cut.Trailer().Layout);
  // The empty note sets this apart from a damaged trailer, which would leave a reason.
  EXPECT_EQ(cut.Trailer().Note, "");
}

}  // namespace
