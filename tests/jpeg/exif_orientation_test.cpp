// Reading the Orientation from a frame's Exif block: tags written by exiftool
// in both byte orders, and blocks damaged in each way a reader can be led
// astray, which must all read as the frame stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "jpeg/exif_orientation.h"
#include "tests/support/jpeg_maker.h"

namespace {

// A row pairs the number the tag stores, 1 to 8, with the TIFF header's byte order mark, "II" for
// little-endian or "MM" for big-endian.
struct TaggedCase {
  const char* name;
  int orientation;
  const char* byteOrder;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const TaggedCase& c, std::ostream* os) { *os << c.name; }

const TaggedCase kTaggedCases[] = {
    {"uprightIntel", 1, "II"},       {"mirroredIntel", 2, "II"},      {"rotated180Intel", 3, "II"},
    {"flippedIntel", 4, "II"},       {"transposedIntel", 5, "II"},    {"rotated90Intel", 6, "II"},
    {"transversedIntel", 7, "II"},   {"rotated270Intel", 8, "II"},    {"uprightMotorola", 1, "MM"},
    {"mirroredMotorola", 2, "MM"},   {"rotated180Motorola", 3, "MM"}, {"flippedMotorola", 4, "MM"},
    {"transposedMotorola", 5, "MM"}, {"rotated90Motorola", 6, "MM"},  {"transversedMotorola", 7, "MM"},
    {"rotated270Motorola", 8, "MM"},
};

class TaggedOrientation : public ::testing::TestWithParam<TaggedCase> {};

TEST_P(TaggedOrientation, IsReadAsExiftoolWroteIt) {
  const TaggedCase& c = GetParam();
  TempDir dir;
  const TBytes tagged = WithExifOrientation(dir, CjpegFrame(48, 32), c.orientation, c.byteOrder);
  // The cast works only while the enumerators carry the tag's own numbers: 6 has to be Rotated90
  // and 8 Rotated270.
  EXPECT_EQ(ExifOrientation(tagged), TOrientation(c.orientation));
}

INSTANTIATE_TEST_SUITE_P(Exiftool, TaggedOrientation, ::testing::ValuesIn(kTaggedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExifOrientation, AFrameWithoutAnExifBlockIsUpright) {
  EXPECT_EQ(ExifOrientation(CjpegFrame(48, 32)), TOrientation::Upright);
  EXPECT_EQ(ExifOrientation({}), TOrientation::Upright);
}

TEST(ExifOrientation, AnotherAPP1BeforeTheExifBlockIsPassedOver) {
  TempDir dir;
  TBytes tagged = WithExifOrientation(dir, CjpegFrame(48, 32), 8);
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  // The length counts its own two bytes, the 28 characters and the closing zero: 28 + 3 = 31,
  // which fits the low byte, so the high one stays 0.
  TBytes segment = {0xFF, 0xE1, 0, std::uint8_t(xmp.size() + 3)};
  segment.insert(segment.end(), xmp.begin(), xmp.end());
  segment.push_back(0);
  // Offset 2 is just behind the start-of-image marker, so a reader meets this APP1 before
  // exiftool's.
  tagged.insert(tagged.begin() + 2, segment.begin(), segment.end());
  EXPECT_EQ(ExifOrientation(tagged), TOrientation::Rotated270);
}

// Where the parts of exiftool's block lie in a datastream it tagged.
struct ExifPlaces {
  std::size_t Length = 0;  // the APP1 segment's length field
  std::size_t Tiff = 0;    // the TIFF header
  bool BigEndian = false;
  std::size_t Directory = 0;  // the first directory, from the datastream's start
  std::size_t Entry = 0;      // its Orientation entry
};

// Byte i is shifted to its place in the chosen order: 01 12 read big-endian and 12 01 read
// little-endian both give 0x0112. size is at most 4, and the caller keeps at + size within b.
std::uint32_t Read(const TBytes& b, std::size_t at, int size, bool big) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) v |= std::uint32_t(b[at + std::size_t(i)]) << (8 * (big ? size - 1 - i : i));
  return v;
}
// The inverse of Read, in place: only the low size bytes of v are stored.
void Write(TBytes& b, std::size_t at, int size, bool big, std::uint32_t v) {
  for (int i = 0; i < size; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (big ? size - 1 - i : i)));
}

ExifPlaces FindPlaces(const TBytes& b) {
  // The explicit length keeps the two zero bytes; from the literal alone the string would end
  // after "Exif".
  const std::string header("Exif\0\0", 6);
  const auto exif = std::search(b.begin(), b.end(), header.begin(), header.end());
  EXPECT_NE(exif, b.end());
  ExifPlaces p;
  p.Tiff = std::size_t(exif - b.begin()) + 6;
  // Back over the six header bytes and the two of the length field.
  p.Length = p.Tiff - 8;
  p.BigEndian = b[p.Tiff] == 'M';
  p.Directory = p.Tiff + Read(b, p.Tiff + 4, 4, p.BigEndian);
  const std::uint32_t entries = Read(b, p.Directory, 2, p.BigEndian);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // The directory starts with a two-byte count, then takes 12 bytes an entry: tag 2, type 2,
    // count 4, value 4. The damages below reach type, count and value at Entry + 2, + 4 and + 8.
    const std::size_t entry = p.Directory + 2 + 12 * i;
    if (Read(b, entry, 2, p.BigEndian) == 0x0112) p.Entry = entry;
  }
  EXPECT_NE(p.Entry, 0u);
  return p;
}

struct DamageCase {
  const char* name;
  std::function<void(TBytes&, const ExifPlaces&)> damage;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"valueZero", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Entry + 8, 2, p.BigEndian, 0); }},
    {"valueNine", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Entry + 8, 2, p.BigEndian, 9); }},
    {"valueFarOutside", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Entry + 8, 2, p.BigEndian, 0xFFFF); }},
    {"typeLong", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Entry + 2, 2, p.BigEndian, 4); }},
    {"countTwo", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Entry + 4, 4, p.BigEndian, 2); }},
    {"byteOrderUnknown", [](TBytes& b, const ExifPlaces& p) { b[p.Tiff] = b[p.Tiff + 1] = 'X'; }},
    {"magicWrong", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Tiff + 2, 2, p.BigEndian, 43); }},
    {"directoryOutside", [](TBytes& b, const ExifPlaces& p) { Write(b, p.Tiff + 4, 4, p.BigEndian, 0xFFFFFFF0u); }},
    {"directoryAtTheBlocksEnd",
     [](TBytes& b, const ExifPlaces& p) {
       // The length counts from its own field, so the sum is the first byte past the segment. It
       // is read big-endian whatever the TIFF's order, as JPEG's own fields are. A directory one
       // byte before that end has only half of its count inside.
       const std::size_t end = p.Length + Read(b, p.Length, 2, true);
       Write(b, p.Tiff + 4, 4, p.BigEndian, std::uint32_t(end - p.Tiff - 1));
     }},
    {"entriesPastTheBlock",
     [](TBytes& b, const ExifPlaces& p) {
       // The entry moved behind a count that runs past the block's end.
       Write(b, p.Entry, 2, p.BigEndian, 0x0100);
       // With the tag renamed, no Orientation stops the search early, and the count leads on:
       // 65535 entries of 12 bytes are 786420 bytes, more than a segment's two-byte length can
       // state.
       Write(b, p.Directory, 2, p.BigEndian, 0xFFFF);
     }},
    {"cutInsideTheEntry",
     [](TBytes& b, const ExifPlaces& p) {
       // The segment says it ends in the middle of the entry's value.
       Write(b, p.Length, 2, true, std::uint32_t(p.Entry + 9 - p.Length));
     }},
    {"directoryPointingAtItself",
     [](TBytes& b, const ExifPlaces& p) {
       // Without its Orientation, the first directory's link to the next
       // one leads back to itself: a reader that follows links never ends.
       Write(b, p.Entry, 2, p.BigEndian, 0x0100);
       // The link follows the last entry: with 5 entries it lies 2 + 60 = 62 bytes into the
       // directory. Its value is an offset from the TIFF header, hence the subtraction below.
       const std::size_t next = p.Directory + 2 + 12 * Read(b, p.Directory, 2, p.BigEndian);
       Write(b, next, 4, p.BigEndian, std::uint32_t(p.Directory - p.Tiff));
     }},
    {"segmentCutByTheDatastreamsEnd", [](TBytes& b, const ExifPlaces& p) { b.resize(p.Entry + 9); }},
};

class DamagedExif : public ::testing::TestWithParam<std::tuple<DamageCase, std::string>> {};

TEST_P(DamagedExif, IsIgnoredAndTheFrameReadsAsStored) {
  const auto& [c, byteOrder] = GetParam();
  TempDir dir;
  TBytes tagged = WithExifOrientation(dir, CjpegFrame(48, 32), 6, byteOrder);
  // Proves the tag was readable first; otherwise the Upright expected below could come from a
  // block that was never found.
  ASSERT_EQ(ExifOrientation(tagged), TOrientation::Rotated90);
  // The places are measured on the intact bytes, before the damage changes them.
  c.damage(tagged, FindPlaces(tagged));
  EXPECT_EQ(ExifOrientation(tagged), TOrientation::Upright);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DamagedExif,
                         ::testing::Combine(::testing::ValuesIn(kDamageCases),
                                            ::testing::Values(std::string("II"), std::string("MM"))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == "II" ? "Intel" : "Motorola");
                         });

}  // namespace
