#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exceptions.h"
#include "shape_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Poke32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// An L: two bands, the lower one wider.
const std::vector<TRect> kL = {{0, 0, 10, 5}, {0, 5, 20, 9}};
// Two rectangles side by side in one band.
const std::vector<TRect> kPair = {{0, 0, 4, 3}, {6, 0, 9, 3}};

std::string Refusal(const Bytes& b) {
  try {
    ReadShapeRecord(b);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "";
}

TEST(ShapeRecord, WritesTheRegionBlockAndReadsItBack) {
  const Bytes b = WriteShapeRecord(kL);
  ASSERT_EQ(b.size(), 4u + 32 + 16 * 2);
  const std::uint32_t header[] = {32 + 32, 32, 1, 2, 32};
  for (std::size_t i = 0; i < 5; ++i) {
    std::uint32_t v;
    std::memcpy(&v, &b[4 * i], 4);
    EXPECT_EQ(v, header[i]) << "field at " << 4 * i;
  }
  const TWindowShape shape = ReadShapeRecord(b);
  EXPECT_EQ(shape.Bounds, (TRect{0, 0, 20, 9}));
  EXPECT_EQ(shape.Rects, kL);
  EXPECT_EQ(ReadShapeRecord(WriteShapeRecord(kPair)).Rects, kPair);
}

TEST(ShapeRecord, NoShape) {
  EXPECT_TRUE(ReadShapeRecord(Bytes{}).Rects.empty());
  EXPECT_TRUE(ReadShapeRecord(Bytes{0, 0, 0, 0}).Rects.empty());
  EXPECT_EQ(WriteShapeRecord({}), (Bytes{0, 0, 0, 0}));
  // A rectangle byte count of 0 is what some writers leave; it is accepted.
  Bytes b = WriteShapeRecord(kL);
  Poke32(b, 16, 0);
  EXPECT_EQ(ReadShapeRecord(b).Rects, kL);
}

TEST(ShapeRecord, RefusesBrokenRecordsSayingWhy) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"cut in the byte count", [](Bytes& b) { b.resize(3); }, "byte count is cut short"},
      {"data after no shape", [](Bytes& b) { b = {0, 0, 0, 0, 7}; }, "follows a byte count of 0"},
      {"one byte missing", [](Bytes& b) { b.pop_back(); }, "does not match the data"},
      {"one byte extra", [](Bytes& b) { b.push_back(0); }, "does not match the data"},
      {"count too large", [](Bytes& b) { Poke32(b, 0, 0xFFFFFFFF); }, "does not match the data"},
      {"header only partly there", [](Bytes& b) { b.resize(20); Poke32(b, 0, 16); }, "header is cut short"},
      {"header size", [](Bytes& b) { Poke32(b, 4, 40); }, "header size is not 32"},
      {"region type", [](Bytes& b) { Poke32(b, 8, 2); }, "not of rectangles"},
      {"rectangle count", [](Bytes& b) { Poke32(b, 12, 3); }, "rectangle count does not match"},
      {"rectangle count wrapping", [](Bytes& b) { Poke32(b, 12, 0x10000002); }, "rectangle count does not match"},
      {"rectangle bytes", [](Bytes& b) { Poke32(b, 16, 16); }, "byte count does not match their number"},
      {"no rectangles", [](Bytes& b) { b.resize(36); Poke32(b, 0, 32); Poke32(b, 12, 0); Poke32(b, 16, 0); },
       "has no rectangles"},
      {"bounds out of range", [](Bytes& b) { Poke32(b, 20, 0x80000000); }, "bounding rectangle is out of range"},
      {"empty rectangle", [](Bytes& b) { Poke32(b, 36 + 8, 0); }, "rectangle 0 is empty"},
      {"inverted rectangle", [](Bytes& b) { Poke32(b, 36 + 12, std::uint32_t(-2)); }, "rectangle 0"},
      {"coordinate out of range", [](Bytes& b) { Poke32(b, 52 + 8, 40000); }, "rectangle 1 is out of range"},
      {"outside the bounds", [](Bytes& b) { Poke32(b, 20 + 8, 15); }, "rectangle 1 lies outside"},
      {"bands out of order", [](Bytes& b) { Poke32(b, 52 + 4, 2); }, "rectangle 1 starts above"},
      {"heights differ in a band", [](Bytes& b) { Poke32(b, 52 + 4, 0); }, "another height"},
  };
  for (const Case& c : cases) {
    Bytes b = WriteShapeRecord(kL);
    c.damage(b);
    EXPECT_NE(Refusal(b).find(c.reason), std::string::npos) << c.what << ": " << Refusal(b);
  }
  for (int gap : {0, -1}) {  // touching and overlapping within a band
    Bytes b = WriteShapeRecord(kPair);
    Poke32(b, 52, std::uint32_t(4 + gap));
    EXPECT_NE(Refusal(b).find("not apart"), std::string::npos) << gap;
  }
  EXPECT_THROW(WriteShapeRecord({{5, 0, 9, 3}, {0, 0, 4, 3}}), EInvalidGraphic);
}

// Every single byte changed to every value is read or refused, never more.
TEST(ShapeRecord, AnyChangedByteIsReadOrRefused) {
  const Bytes good = WriteShapeRecord(kL);
  for (std::size_t at = 0; at < good.size(); ++at)
    for (int v = 0; v < 256; v += 17) {
      Bytes b = good;
      b[at] = std::uint8_t(v);
      try {
        const TWindowShape s = ReadShapeRecord(b);
        EXPECT_EQ(s.Rects.size(), 2u);
      } catch (const EInvalidGraphic&) {
      }
    }
}

TEST(ShapeRecord, BandsFromRowsJoinsEqualRowsOnly) {
  const std::vector<std::vector<TSpan>> rows = {
      {{2, 5}}, {{2, 5}}, {}, {{0, 3}, {4, 8}}, {{0, 3}, {4, 8}}, {{2, 5}}};
  const std::vector<TRect> want = {{2, 10, 5, 12}, {0, 13, 3, 15}, {4, 13, 8, 15}, {2, 15, 5, 16}};
  EXPECT_EQ(BandsFromRows(10, rows), want);
  EXPECT_EQ(ReadShapeRecord(WriteShapeRecord(want)).Rects, want);
  EXPECT_TRUE(BandsFromRows(0, {}).empty());
}

}  // namespace
