// Where a JPEG datastream ends inside bytes that go on after it, found from
// pieces of any size: the end-of-image marker past segments that hold
// markers of their own, fill bytes, restart markers and bytes the library
// skips; or the marker at which the library stops with an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "jpeg/datastream_end.h"
#include "jpeg/jpeg_markers.h"
#include "tests/support/bytes.h"
#include "tests/support/jpeg_maker.h"

namespace {

// The datastream's offset just after its frame header segment.
std::size_t AfterFrameHeader(const TBytes& jpeg) {
  std::size_t after = 0;
  WalkMarkerSegments(jpeg, [&](const TMarkerSegment& segment) {
    if (IsFrameHeader(segment.Marker)) after = segment.End();
    return after == 0;
  });
  return after;
}

// The datastream with `inserted` put in just before its first segment
// after the start of image.
TBytes InsertedAfterStart(const TBytes& jpeg, const TBytes& inserted) {
  TBytes bytes(jpeg.begin(), jpeg.begin() + 2);
  bytes.insert(bytes.end(), inserted.begin(), inserted.end());
  bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
  return bytes;
}

// A segment of the marker holding the bytes.
TBytes Segment(std::uint8_t marker, const TBytes& data) {
  const std::size_t length = data.size() + 2;
  TBytes segment{0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)};
  segment.insert(segment.end(), data.begin(), data.end());
  return segment;
}

const TBytes kZeros(5000, 0);

struct EndCase {
  std::string Name;
  // The bytes, and the offset where the library stops reading them.
  std::function<std::pair<TBytes, std::size_t>()> Make;
};

const EndCase kEnds[] = {
    {"BaselineFollowedByZeros",
     [] {
       const TBytes& jpeg = CjpegFrame(64, 48);
       return std::pair{Concat(jpeg, kZeros), jpeg.size()};
     }},
    {"ProgressiveFollowedByAnotherDatastream",
     [] {
       const TBytes& jpeg = CjpegFrame(64, 48, "-progressive");
       return std::pair{Concat(jpeg, CjpegFrame(16, 16)), jpeg.size()};
     }},
    {"ArithmeticWithRestartMarkers",
     [] {
       const TBytes& jpeg = CjpegFrame(64, 48, "-arithmetic -restart 1B");
       return std::pair{Concat(jpeg, kZeros), jpeg.size()};
     }},
    {"FillBytesBeforeTheEnd",
     [] {
       const TBytes& jpeg = CjpegFrame(64, 48, "-restart 1");
       TBytes filled(jpeg.begin(), jpeg.end() - 2);
       filled.insert(filled.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xD9});
       return std::pair{Concat(filled, kZeros), filled.size()};
     }},
    // As a camera's EXIF thumbnail lies in its application segment.
    {"AWholeDatastreamInsideASegment",
     [] {
       const TBytes jpeg = InsertedAfterStart(CjpegFrame(64, 48), Segment(0xE1, CjpegFrame(16, 16)));
       return std::pair{Concat(jpeg, kZeros), jpeg.size()};
     }},
    {"BytesBetweenSegmentsThatTheLibrarySkips",
     [] {
       const TBytes jpeg = InsertedAfterStart(CjpegFrame(64, 48), {0x12, 0x34, 0xD9, 0xFF, 0x00, 0x56});
       return std::pair{Concat(jpeg, kZeros), jpeg.size()};
     }},
    {"NotAJPEGDatastream",
     [] {
       return std::pair{Concat({'B', 'M'}, CjpegFrame(16, 16)), std::size_t(2)};
     }},
    {"ASecondStartOfImage",
     [] {
       return std::pair{Concat({0xFF, 0xD8}, CjpegFrame(16, 16)), std::size_t(4)};
     }},
    {"AScanBeforeAFrameHeader",
     [] {
       return std::pair{Concat({0xFF, 0xD8, 0xFF, 0xFF, 0xDA}, CjpegFrame(16, 16)), std::size_t(5)};
     }},
    {"AFrameHeaderDeclaringNoRows",
     [] {
       const TBytes jpeg = WithDeclaredSize(CjpegFrame(64, 48), 64, 0);
       return std::pair{Concat(jpeg, kZeros), AfterFrameHeader(jpeg)};
     }},
    {"AnUnknownMarker",
     [] {
       const TBytes jpeg = InsertedAfterStart(CjpegFrame(64, 48), {0xFF, 0x02});
       return std::pair{jpeg, std::size_t(4)};
     }},
};

// Each case given whole, and in pieces of one byte, of a few bytes, and of
// a block.
class DatastreamEnd : public ::testing::TestWithParam<std::tuple<EndCase, std::size_t>> {};

TEST_P(DatastreamEnd, IsWhereTheLibraryStopsReading) {
  const auto& [c, pieceSize] = GetParam();
  const auto [bytes, expected] = c.Make();
  TDatastreamEnd end;
  std::size_t given = 0;
  while (given < bytes.size() && !end.Take({bytes.data() + given, std::min(pieceSize, bytes.size() - given)}))
    given += pieceSize;
  ASSERT_TRUE(end.Found());
  EXPECT_EQ(end.End(), std::int64_t(expected));
  // Found in the piece that holds its last byte.
  EXPECT_LT(std::int64_t(given), end.End());
}

INSTANTIATE_TEST_SUITE_P(Datastreams, DatastreamEnd,
                         ::testing::Combine(::testing::ValuesIn(kEnds),
                                            ::testing::Values(std::size_t(1), std::size_t(7), std::size_t(4096),
                                                              std::size_t(1) << 30)),
                         [](const auto& info) {
                           const std::size_t piece = std::get<1>(info.param);
                           return std::get<0>(info.param).Name + "_in" +
                                  (piece >= (std::size_t(1) << 30) ? std::string("OnePiece")
                                                                   : std::to_string(piece) + "BytePieces");
                         });

TEST(DatastreamEnd, WithoutOneTheMostItCanHoldFollowsItsFrameHeader) {
  const TBytes& jpeg = CjpegFrame(64, 48);
  const TBytes cut(jpeg.begin(), jpeg.end() - 2);
  TDatastreamEnd end;
  EXPECT_EQ(end.Most(), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(end.Take(Concat(cut, kZeros)));
  EXPECT_EQ(end.Most(), std::int64_t(AfterFrameHeader(jpeg)) + MostDatastreamBytes(64, 48, 3));
  EXPECT_EQ(end.Width(), 64);
  EXPECT_EQ(end.Height(), 48);
  // Far more than any real datastream of the image: several times the bytes
  // of its pixels.
  EXPECT_GT(MostDatastreamBytes(64, 48, 3), 8 * 64 * 48 * 3);
}

}  // namespace
