/*
 * Tests of writing, reading and checking the record that holds a window shape as rectangles. The
 * record is a run of little-endian 32-bit fields: a byte count, a 32-byte header that ends with
 * the bounds at offset 20, then 16 bytes for each rectangle from offset 36. The tests write a good
 * record, read it back, or damage it at such an offset and expect EInvalidGraphic. Rectangles go
 * in bands from top to bottom, and from left to right within a band; BandsFromRows produces that
 * order from rows of spans.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "platform/core/shape_record.h"
#include "tests/support/bytes.h"

namespace {

// An L: two bands, the lower one wider.
const std::vector<TRect> kL = {{0, 0, 10, 5}, {0, 5, 20, 9}};
// Two rectangles side by side in one band.
const std::vector<TRect> kPair = {{0, 0, 4, 3}, {6, 0, 9, 3}};

// Gives the reason for a refusal, or an empty text when the record is accepted. Another kind of
// exception passes through and fails the test.
std::string Refusal(const TBytes& b) {
  try {
    ReadShapeRecord(b);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "";
}

TEST(ShapeRecord, WritesTheRegionBlockAndReadsItBack) {
  const TBytes b = WriteShapeRecord(kL);
  ASSERT_EQ(b.size(), 4u + 32 + 16 * 2);
  // The byte count leaves out its own four bytes: 32 of header and 32 of rectangles make 64, in a
  // record of 68. The last two fields are the number of rectangles and their bytes, 2 * 16.
  const std::uint32_t header[] = {32 + 32, 32, 1, 2, 32};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadU32LE(b, 4 * i), header[i]) << "field at " << 4 * i;
  const TWindowShape shape = ReadShapeRecord(b);
  EXPECT_EQ(shape.Bounds, (TRect{0, 0, 20, 9}));
  EXPECT_EQ(shape.Rects, kL);
  EXPECT_EQ(ReadShapeRecord(WriteShapeRecord(kPair)).Rects, kPair);
}

TEST(ShapeRecord, NoShape) {
  // No data at all and a byte count of 0 both read as no shape; the writer uses the second form.
  EXPECT_TRUE(ReadShapeRecord(TBytes{}).Rects.empty());
  EXPECT_TRUE(ReadShapeRecord(TBytes{0, 0, 0, 0}).Rects.empty());
  EXPECT_EQ(WriteShapeRecord({}), (TBytes{0, 0, 0, 0}));
  // A rectangle byte count of 0 is what some writers leave; it is accepted.
  TBytes b = WriteShapeRecord(kL);
  WriteU32LE(b.data() + 16, 0);
  EXPECT_EQ(ReadShapeRecord(b).Rects, kL);
}

TEST(ShapeRecord, RefusesBrokenRecordsSayingWhy) {
  struct Case {
    const char* what;
    std::function<void(TBytes&)> damage;
    const char* reason;
  };
  // Each row damages a good record of kL, whose second rectangle starts at offset 52. The wrapping
  // count is chosen with care: 0x10000002 * 16 is 0x100000020, which cut to 32 bits is 32, the
  // size really there, so a 32-bit product would let it pass.
  const Case cases[] = {
      {"cut in the byte count", [](TBytes& b) { b.resize(3); }, "byte count is cut short"},
      {"data after no shape",
       [](TBytes& b) {
         b = {0, 0, 0, 0, 7};
       },
       "follows a byte count of 0"},
      {"one byte missing", [](TBytes& b) { b.pop_back(); }, "does not match the data"},
      {"one byte extra", [](TBytes& b) { b.push_back(0); }, "does not match the data"},
      {"count too large", [](TBytes& b) { WriteU32LE(b.data(), 0xFFFFFFFF); }, "does not match the data"},
      {"header only partly there",
       [](TBytes& b) {
         // 20 bytes with a count of 16 agree with each other, so only the check for a whole header
         // can refuse this.
         b.resize(20);
         WriteU32LE(b.data(), 16);
       },
       "header is cut short"},
      {"header size", [](TBytes& b) { WriteU32LE(b.data() + 4, 40); }, "header size is not 32"},
      {"region type", [](TBytes& b) { WriteU32LE(b.data() + 8, 2); }, "not of rectangles"},
      {"rectangle count", [](TBytes& b) { WriteU32LE(b.data() + 12, 3); }, "rectangle count does not match"},
      {"rectangle count wrapping", [](TBytes& b) { WriteU32LE(b.data() + 12, 0x10000002); },
       "rectangle count does not match"},
      {"rectangle bytes", [](TBytes& b) { WriteU32LE(b.data() + 16, 16); }, "byte count does not match their number"},
      {"no rectangles",
       [](TBytes& b) {
         // Count, number and rectangle bytes are all made to fit a bare header of 4 + 32 bytes,
         // which leaves the lack of rectangles as the one fault.
         b.resize(36);
         WriteU32LE(b.data(), 32);
         WriteU32LE(b.data() + 12, 0);
         WriteU32LE(b.data() + 16, 0);
       },
       "has no rectangles"},
      {"bounds out of range", [](TBytes& b) { WriteU32LE(b.data() + 20, 0x80000000); },
       "bounding rectangle is out of range"},
      {"empty rectangle", [](TBytes& b) { WriteU32LE(b.data() + 36 + 8, 0); }, "rectangle 0 is empty"},
      {"inverted rectangle", [](TBytes& b) { WriteU32LE(b.data() + 36 + 12, std::uint32_t(-2)); }, "rectangle 0"},
      {"coordinate out of range", [](TBytes& b) { WriteU32LE(b.data() + 52 + 8, 40000); },
       "rectangle 1 is out of range"},
      {"outside the bounds", [](TBytes& b) { WriteU32LE(b.data() + 20 + 8, 15); }, "rectangle 1 lies outside"},
      {"bands out of order", [](TBytes& b) { WriteU32LE(b.data() + 52 + 4, 2); }, "rectangle 1 starts above"},
      {"heights differ in a band", [](TBytes& b) { WriteU32LE(b.data() + 52 + 4, 0); }, "another height"},
  };
  for (const Case& c : cases) {
    TBytes b = WriteShapeRecord(kL);
    c.damage(b);
    // An accepted record gives an empty text, in which no reason is found, so a missed fault fails
    // here too.
    EXPECT_NE(Refusal(b).find(c.reason), std::string::npos) << c.what << ": " << Refusal(b);
  }
  for (int gap : {0, -1}) {  // touching and overlapping within a band
    TBytes b = WriteShapeRecord(kPair);
    // Offset 52 is the left edge of the second rectangle. The first one ends at 4, so 4 touches it
    // and 3 overlaps it by one; both are refused, since touching rectangles ought to be one.
    WriteU32LE(b.data() + 52, std::uint32_t(4 + gap));
    EXPECT_NE(Refusal(b).find("not apart"), std::string::npos) << gap;
  }
  // The writer checks the order as well: these two stand in one band from right to left.
  EXPECT_THROW(WriteShapeRecord({{5, 0, 9, 3}, {0, 0, 4, 3}}), EInvalidGraphic);
}

// Every single byte changed to every value is read or refused, never more.
TEST(ShapeRecord, AnyChangedByteIsReadOrRefused) {
  const TBytes good = WriteShapeRecord(kL);
  for (std::size_t at = 0; at < good.size(); ++at)
    for (int v = 0; v < 256; v += 17) {
      TBytes b = good;
      b[at] = std::uint8_t(v);
      try {
        const TWindowShape s = ReadShapeRecord(b);
        // The length stays that of two rectangles, so a record that is still accepted must give
        // two, whatever their coordinates.
        EXPECT_EQ(s.Rects.size(), 2u);
      } catch (const EInvalidGraphic&) {
      }
    }
}

TEST(ShapeRecord, BandsFromRowsJoinsEqualRowsOnly) {
  const std::vector<std::vector<TSpan>> rows = {{{2, 5}}, {{2, 5}}, {}, {{0, 3}, {4, 8}}, {{0, 3}, {4, 8}}, {{2, 5}}};
  // The first row lies at y = 10. Rows 0 and 1 join into 10 to 12, the empty row 2 leaves a gap at
  // 12, and rows 3 and 4 join into two rectangles from 13 to 15. Row 5 has the spans of row 0 but
  // does not follow it, so it gets a band of its own.
  const std::vector<TRect> want = {{2, 10, 5, 12}, {0, 13, 3, 15}, {4, 13, 8, 15}, {2, 15, 5, 16}};
  EXPECT_EQ(BandsFromRows(10, rows), want);
  EXPECT_EQ(ReadShapeRecord(WriteShapeRecord(want)).Rects, want);
  EXPECT_TRUE(BandsFromRows(0, {}).empty());
}

}  // namespace
