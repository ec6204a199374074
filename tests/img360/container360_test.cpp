// The container's fields read and written without any decoding.
#include "img360/container360.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/exceptions.h"
#include "tests/support/containers.h"

namespace {

// Replaces the whole content and rewinds, so that one stream can serve several cases and the next
// read starts at the first byte.
void Fill(TMemoryStream& stream, const TBytes& bytes) {
  stream.SetSize(0);
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(0);
}

// The message of what the call raised, "" when it raised nothing, and
// whether it was of the expected class.
template <class E>
std::string RaisedMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const E& e) {
    // The expected class is caught first. Another exception gets a prefix, so it fails the
    // comparison even if its text is the same.
    return e.Message();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + e.what();
  }
  return "";
}

struct CountCase {
  const char* name;
  TBytes bytes;
  std::int32_t count;  // when it reads
  const char* raises;  // "" or "range" or "read"
};

TEST(ContainerCount, IsReadOrRefusedBeforeAnyListIsSized) {
  // Each frame needs at least the 4 bytes of its length, so a count is refused as a read error
  // when fewer than 4 * count bytes follow. 2^29 - 1 would need 2147483644 bytes; from 2^29 on,
  // and below zero, it is a range error. That check comes first: "largest" has no bytes after it
  // and still reports the range.
  const CountCase cases[] = {
      {"empty file", {}, 0, "read"},
      {"count cut short", {1, 0, 0}, 0, "read"},
      {"zero frames", Int32Bytes(0), 0, ""},
      {"a count alone", Int32Bytes(1), 0, "read"},
      {"room for one length", Concat(Int32Bytes(1), Int32Bytes(0)), 1, ""},
      {"two counted, room for one length", Concat(Int32Bytes(2), Int32Bytes(0)), 0, "read"},
      {"negative", Concat(Int32Bytes(-1), TBytes(64)), 0, "range"},
      {"most negative", Int32Bytes(INT32_MIN), 0, "range"},
      {"2^29", Concat(Int32Bytes(1 << 29), TBytes(64)), 0, "range"},
      {"2^29 - 1 in 8 bytes", Concat(Int32Bytes((1 << 29) - 1), Int32Bytes(0)), 0, "read"},
      {"largest", Int32Bytes(INT32_MAX), 0, "range"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream image;
    Fill(image, c.bytes);
    std::string raises = c.raises;
    if (raises.empty()) {
      EXPECT_EQ(ReadFrameCount(image), c.count);
      // Looking for room must not consume the lengths: the stream stands right after the count.
      EXPECT_EQ(image.Position(), kContainerIntSize);
    } else if (raises == "range") {
      EXPECT_EQ(RaisedMessage<ERangeError>([&] { ReadFrameCount(image); }), "Range check error");
    } else {
      EXPECT_EQ(RaisedMessage<EReadError>([&] { ReadFrameCount(image); }), "Stream read error");
    }
  }
}

TEST(ContainerFrame, LengthCutShortIsAReadError) {
  TMemoryStream image;
  Fill(image, {7, 0, 0});
  EXPECT_EQ(RaisedMessage<EReadError>([&] { ReadFrameLength(image); }), "Stream read error");
  // The length is returned with its sign as stored; refusing it is left to ReadFrameData.
  Fill(image, Int32Bytes(-5));
  EXPECT_EQ(ReadFrameLength(image), -5);
}

TEST(ContainerFrame, DataIsCopiedExactlyAndAnEmptyFrameStaysEmpty) {
  TMemoryStream image;
  // 15 bytes: the count, a length of 0, a length of 3 and the three data bytes.
  Fill(image, ContainerBytes(2, {{}, {1, 2, 3}}));
  TMemoryStream frame;
  Fill(frame, {9, 9, 9, 9, 9});  // left over from an earlier frame
  // Moves the stream past the count to the first length; the reads below depend on that position.
  ReadFrameCount(image);

  // The length is read while the arguments are evaluated, so the stream already stands at the
  // frame's data when the copy begins.
  ReadFrameData(image, ReadFrameLength(image), frame);
  EXPECT_EQ(frame.Size(), 0) << "a frame length of 0 is an empty frame, not the whole container";
  EXPECT_EQ(image.Position(), 8);

  ReadFrameData(image, ReadFrameLength(image), frame);
  ASSERT_EQ(frame.Size(), 3);
  // The frame is handed back rewound, ready to be read from its start.
  EXPECT_EQ(frame.Position(), 0);
  EXPECT_EQ(TBytes(frame.Memory(), frame.Memory() + 3), (TBytes{1, 2, 3}));
  EXPECT_EQ(image.Position(), image.Size());
}

TEST(ContainerFrame, NegativeOrOverlongLengthsAreReadErrors) {
  // 4 is the nearest miss, one more than the 3 bytes the stream holds.
  for (std::int32_t length : {-1, INT32_MIN, 4, INT32_MAX}) {
    SCOPED_TRACE(length);
    TMemoryStream image;
    Fill(image, {1, 2, 3});
    TMemoryStream frame;
    EXPECT_EQ(RaisedMessage<EReadError>([&] { ReadFrameData(image, length, frame); }), "Stream read error");
    // The length is refused before anything is consumed, so the position has not moved.
    EXPECT_EQ(image.Position(), 0);
  }
}

TEST(ContainerRecords, KeepTheGoodRecordsBeforeAFailure) {
  TBytes whole = ContainerBytes(3, {{1}, {2, 2}, {3, 3, 3}});
  TMemoryStream image;
  Fill(image, whole);
  std::vector<TFrameRecord> records;
  ReadFrameRecords(image, ReadFrameCount(image), records);
  ASSERT_EQ(records.size(), 3u);
  // Offsets point at the data, not at the length before it: 4 + 4 = 8 for the first, then 8 + 1 +
  // 4 = 13.
  EXPECT_EQ(records[0].Offset, 8);
  EXPECT_EQ(records[1].Offset, 13);
  EXPECT_EQ(records[2].Length, 3);

  Fill(image, TBytes(whole.begin(), whole.end() - 1));  // cut inside frame 2
  // Emptied so that the size checked below counts this reading alone.
  records.clear();
  EXPECT_EQ(RaisedMessage<EReadError>([&] { ReadFrameRecords(image, ReadFrameCount(image), records); }),
            "Stream read error");
  // The records go into the caller's vector as they are read, so the two whole ones outlive the
  // exception.
  EXPECT_EQ(records.size(), 2u);
}

TEST(ContainerWriter, WritesWhatTheReaderReads) {
  TMemoryStream image;
  // The count goes first and is not derived from the records, so the caller has to write as many
  // as it announced.
  WriteFrameCount(image, 2);
  const TBytes a{0xFF, 0xD8, 0xFF, 0xD9}, b{5};
  WriteFrameRecord(image, a.data(), std::int64_t(a.size()));
  WriteFrameRecord(image, b.data(), std::int64_t(b.size()));
  EXPECT_EQ(TBytes(image.Memory(), image.Memory() + image.Size()), ContainerBytes(2, {a, b}));

  TMemoryStream untouched;
  // The sum is made in 64 bits and is the first length a signed 32-bit field cannot hold. The null
  // data is never reached, and the empty stream shows that not even the length was written.
  EXPECT_EQ(RaisedMessage<ERangeError>([&] { WriteFrameRecord(untouched, nullptr, std::int64_t(INT32_MAX) + 1); }),
            "Range check error");
  EXPECT_EQ(untouched.Size(), 0);
}

}  // namespace
