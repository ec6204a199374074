// The little-endian reader and writer that every file format uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "platform/core/streams.h"
#include "tests/support/bytes.h"

namespace {

TEST(LittleEndian, LowByteFirst) {
  const TBytes b = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadU16LE(b, 0), 0x5678);
  EXPECT_EQ(ReadU32LE(b, 0), 0x12345678u);
  // The bytes FE FF FF FF form 0xFFFFFFFE, which is -2 in two's complement.
  EXPECT_EQ(ReadI32LE(b, 4), -2);
  EXPECT_EQ(ReadU32LE(b, 4), 0xFFFFFFFEu);

  TBytes out;
  AppendU16LE(out, 0x5678);
  AppendU32LE(out, 0x12345678u);
  AppendI32LE(out, -2);
  // Each call adds at the end without padding: 2 + 4 + 4 = 10 bytes.
  EXPECT_EQ(out, (TBytes{0x78, 0x56, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));

  std::uint8_t field[4] = {};
  WriteU32LE(field, 0x80000000u);
  EXPECT_EQ(ReadI32LE(field), INT32_MIN);
}

TEST(LittleEndian, AFieldOutsideTheSpanIsRefused) {
  const TBytes b = {1, 2, 3, 4, 5};
  EXPECT_EQ(ReadU32LE(b, 1), 0x05040302u) << "the last whole field";
  EXPECT_THROW(ReadU32LE(b, 2), std::out_of_range);
  EXPECT_THROW(ReadU16LE(b, 4), std::out_of_range);
  // Adding the field's 4 bytes to this offset would wrap round to 2, which looks as if it lay
  // inside the span.
  EXPECT_THROW(ReadI32LE(b, SIZE_MAX - 1), std::out_of_range) << "no wrap-around";
}

TEST(LittleEndian, StreamsRaiseAReadErrorWhenCutShort) {
  TMemoryStream stream;
  WriteI32LE(stream, -5);
  stream.WriteBuffer("\x01\x02", 2);
  // Reading and writing share one position, so the stream is rewound first.
  stream.SetPosition(0);
  EXPECT_EQ(ReadI32LE(stream), -5);
  // Only two of the four bytes are left.
  EXPECT_THROW(ReadI32LE(stream), EReadError);
}

}  // namespace
