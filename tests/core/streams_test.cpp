/*
 * Tests of the memory stream and the file stream: what reads, writes, seeks and copies do to
 * bytes, size and position. Read gives what is there and may come up short, while ReadBuffer and
 * WriteBuffer do the whole count or raise. Most memory tests fill a stream with Fill and compare
 * its content through TextOf; the file tests work in a temporary folder of their own. Failures are
 * checked for their exception, for the system's reason it carries, and for leaving the stream's
 * content as it was.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "tests/support/test_files.h"

namespace {

// Fills the stream with the text and rewinds it.
void Fill(TMemoryStream& stream, const std::string& text) {
  // Writes at the current position and cuts nothing off behind it, so it is meant for a stream
  // that is still empty.
  stream.WriteBuffer(text.data(), std::int64_t(text.size()));
  stream.SetPosition(0);
}

std::string TextOf(TMemoryStream& stream) {
  // The length comes from Size(), so zero bytes inside the content are kept, and the stream's
  // position plays no part.
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
}

TEST(MemoryStream, ReadReturnsWhatIsLeftAndNeverFails) {
  TMemoryStream stream;
  Fill(stream, "abcdef");
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(stream.Read(buffer, 10), 2);
  EXPECT_EQ(stream.Read(buffer, 10), 0);
  // A negative count reads nothing and raises nothing, and neither does a position beyond the end.
  EXPECT_EQ(stream.Read(buffer, -3), 0);
  stream.SetPosition(100);
  EXPECT_EQ(stream.Read(buffer, 1), 0);
}

TEST(MemoryStream, WriteBeyondTheEndGrowsTheStream) {
  TMemoryStream stream;
  // Setting a position beyond the end does not grow the stream; the write does, to 3 + 2 = 5
  // bytes, with zeros in the gap.
  stream.SetPosition(3);
  stream.WriteBuffer("xy", 2);
  EXPECT_EQ(stream.Size(), 5);
  EXPECT_EQ(stream.Memory()[0], 0);
  EXPECT_EQ(stream.Position(), 5);
}

TEST(MemoryStream, WritingInPlaceIsWritingWithoutTheCopy) {
  TMemoryStream stream;
  Fill(stream, "ab");
  stream.SetPosition(4);
  // Size and position move on by 3 at once, and the caller fills the bytes afterwards through the
  // pointer. Starting at 4 in a stream of 2 leaves a gap of two zeros and a size of 7.
  std::uint8_t* place = stream.WriteInPlace(3);
  std::memcpy(place, "xyz", 3);
  EXPECT_EQ(TextOf(stream), std::string("ab\0\0xyz", 7)) << "the gap is zeros, as for Write";
  EXPECT_EQ(stream.Position(), 7);
  // Two bytes from position 1 replace the "b" and the first zero of the gap.
  stream.SetPosition(1);
  std::memcpy(stream.WriteInPlace(2), "QR", 2);
  EXPECT_EQ(TextOf(stream), std::string("aQR\0xyz", 7)) << "over bytes it holds, the size stays";
}

TEST(MemoryStream, SeekFromEachOrigin) {
  TMemoryStream stream;
  Fill(stream, "0123456789");
  EXPECT_EQ(stream.Seek(4, TSeekOrigin::soBeginning), 4);
  EXPECT_EQ(stream.Seek(2, TSeekOrigin::soCurrent), 6);
  EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 9);
  // A target before the start stops at 0 instead of failing.
  EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0);
}

TEST(MemoryStream, ReadBufferShortRaisesStreamReadError) {
  TMemoryStream stream;
  Fill(stream, "abc");
  char buffer[8];
  try {
    // Three bytes are there and four are wanted, which Read would answer with 3.
    stream.ReadBuffer(buffer, 4);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

// One copy out of a source of ten digits, from sourcePosition on. A count of 0 is special: it
// takes the whole source from its start, whatever the position.
struct CopyCase {
  const char* name;
  std::int64_t sourcePosition;
  std::int64_t count;
  const char* expected;  // nullptr: "Stream read error"
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyFromTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyFromTest, CopiesOrRefuses) {
  const CopyCase& c = GetParam();
  TMemoryStream source;
  Fill(source, "0123456789");
  source.SetPosition(c.sourcePosition);
  TMemoryStream target;
  if (c.expected) {
    EXPECT_EQ(target.CopyFrom(source, c.count), std::int64_t(std::strlen(c.expected)));
    EXPECT_EQ(TextOf(target), c.expected);
  } else {
    // The count is checked against what is left before anything moves: 8 + 3 is one more than the
    // source holds, while 7 + 3 just fits.
    EXPECT_THROW(target.CopyFrom(source, c.count), EReadError);
    EXPECT_EQ(target.Size(), 0) << "nothing is copied before the refusal";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyFromTest,
                         ::testing::Values(CopyCase{"part", 2, 3, "234"}, CopyCase{"rest", 7, 3, "789"},
                                           CopyCase{"zeroMeansWholeSourceFromStart", 6, 0, "0123456789"},
                                           CopyCase{"moreThanLeft", 8, 3, nullptr},
                                           CopyCase{"negative", 0, -1, nullptr}, CopyCase{"atEnd", 10, 1, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryStream, CopyFromZeroOfEmptySourceCopiesNothing) {
  TMemoryStream source;
  TMemoryStream target;
  // The whole of an empty source is nothing, which is no read error.
  EXPECT_EQ(target.CopyFrom(source, 0), 0);
  EXPECT_EQ(target.Size(), 0);
}

TEST(MemoryStream, ClearEmptiesAndRewinds) {
  TMemoryStream stream;
  Fill(stream, "abc");
  stream.SetPosition(2);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

using namespace std::string_view_literals;

// Bytes a stream once held must never come back when it grows again.
TEST(MemoryStream, SizeChangesShowZerosNeverOldBytes) {
  // One way of growing a stream that was cut to "ab". The expected text is a string_view with its
  // length, because a plain C string would end at the first zero.
  struct Case {
    const char* name;
    void (*grow)(TMemoryStream&);
    std::string_view expected;
  };
  const Case cases[] = {
      {"setSize", [](TMemoryStream& s) { s.SetSize(6); }, "ab\0\0\0\0"sv},
      {"writePastEnd",
       [](TMemoryStream& s) {
         s.SetPosition(4);
         s.WriteBuffer("yz", 2);
       },
       "ab\0\0yz"sv},
      {"writeAtEnd",
       [](TMemoryStream& s) {
         s.SetPosition(2);
         s.WriteBuffer("yz", 2);
       },
       "abyz"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    Fill(stream, "abcdef");
    stream.SetPosition(5);
    // The block is kept, so the old "cdef" may still lie behind the new end. Each way of growing
    // has to clear the part it does not write itself.
    stream.SetSize(2);
    EXPECT_EQ(stream.Position(), 2) << "a position beyond the new end moves to it";
    EXPECT_GE(stream.Capacity(), 6) << "shrinking keeps the block";
    c.grow(stream);
    EXPECT_EQ(TextOf(stream), c.expected);
  }
}

TEST(MemoryStream, GrowsPieceByPieceKeepingEveryByte) {
  TMemoryStream stream;
  std::string expected;
  // Single bytes make the block grow many times over; the repeating alphabet would show a byte
  // lost or moved on the way.
  for (int i = 0; i < 100000; ++i) {
    char c = char('a' + i % 26);
    stream.WriteBuffer(&c, 1);
    expected += c;
  }
  EXPECT_EQ(TextOf(stream), expected);
  EXPECT_GE(stream.Capacity(), stream.Size());
}

TEST(MemoryStream, CapacityKeepsSizeAndBytes) {
  TMemoryStream stream;
  stream.SetCapacity(1000);
  EXPECT_GE(stream.Capacity(), 1000);
  EXPECT_EQ(stream.Size(), 0);
  Fill(stream, "abcdef");
  // Asking for less than the six bytes held trims the block to the size and loses none of them.
  stream.SetCapacity(2);
  EXPECT_EQ(stream.Capacity(), 6) << "never below the size";
  EXPECT_EQ(TextOf(stream), "abcdef");
  EXPECT_THROW(stream.SetCapacity(-1), ERangeError);
  // Unlike shrinking with SetSize, Clear gives up the block itself.
  stream.Clear();
  EXPECT_EQ(stream.Capacity(), 0);
  EXPECT_EQ(stream.Memory(), nullptr);
}

TEST(MemoryStream, SizesThatCannotBeHadLeaveTheStreamAsItWas) {
  TMemoryStream stream;
  Fill(stream, "abc");
  stream.SetPosition(1);
  EXPECT_THROW(stream.SetSize(-1), ERangeError);
  // The position is accepted, but adding the two bytes would exceed the 64-bit range, so the write
  // has to notice this without computing the overflowing sum.
  stream.SetPosition(INT64_MAX - 1);
  EXPECT_THROW(stream.WriteBuffer("xy", 2), EOutOfMemory);
  EXPECT_EQ(TextOf(stream), "abc");
}

TEST(MemoryStream, LoadFromStreamTakesTheWholeSource) {
  TMemoryStream source;
  Fill(source, "0123456789");
  // The source's position must not count: all ten digits are expected, not the last three. The
  // target's old content is longer, so a size left uncut would show.
  source.SetPosition(7);
  TMemoryStream target;
  Fill(target, "a longer old content");
  target.SetPosition(5);
  target.LoadFromStream(source);
  EXPECT_EQ(TextOf(target), "0123456789");
  EXPECT_EQ(target.Position(), 0);
  // Emptying the target before reading the source would lose everything here.
  target.LoadFromStream(target);
  EXPECT_EQ(TextOf(target), "0123456789") << "loading from itself keeps it";
}

TEST(MemoryStream, FileRoundTrip) {
  TempDir dir;
  std::string name = (dir / "data.bin").string();
  TMemoryStream out;
  // A zero and a byte above 127 show that the content goes through the file as plain bytes; the
  // length 4 is given because of the zero.
  Fill(out, std::string("a\0b\xff", 4));
  out.SaveToFile(name);
  TMemoryStream in;
  in.LoadFromFile(name);
  EXPECT_EQ(TextOf(in), std::string("a\0b\xff", 4));
  EXPECT_EQ(in.Position(), 0);
}

TEST(MemoryStream, LoadFromFileFailuresRaise) {
  TempDir dir;
  TMemoryStream stream;
  Fill(stream, "kept");
  EXPECT_THROW(stream.LoadFromFile((dir / "missing").string()), EFOpenError);
  EXPECT_THROW(stream.LoadFromFile(dir.Path().string()), EFOpenError) << "a folder";
  std::string fifo = (dir / "fifo").string();
  // Nobody writes to this pipe, and an ordinary open for reading would wait for a writer, so a
  // missing check would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(stream.LoadFromFile(fifo), EFOpenError) << "a pipe must not hang";
  EXPECT_EQ(TextOf(stream), "kept") << "a failed load changes nothing";
}

TEST(MemoryStream, MissingFileMessageNamesTheFile) {
  TMemoryStream stream;
  try {
    stream.LoadFromFile("/nonexistent/x.360");
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("/nonexistent/x.360"), std::string::npos);
  }
}

// A descriptor opened elsewhere is written through as it is and closed with the stream.
TEST(FileStream, TakesOverADescriptorAndClosesIt) {
  TempDir dir;
  const std::string name = (dir / "taken").string();
  // O_EXCL makes sure that the file is new, so the bytes read back at the end come from this
  // stream alone.
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  {
    TFileStream stream(fd);
    EXPECT_EQ(stream.Handle(), fd);
    stream.WriteBuffer("abcd", 4);
    stream.SetPosition(1);
    stream.WriteBuffer("X", 1);
    EXPECT_EQ(stream.Size(), 4);
  }
  // F_GETFD fails on a descriptor that is no longer open. The stream owns the one it was given, so
  // the caller must not close it again.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed with the stream";
  EXPECT_EQ(ReadFileBytes(name), (std::vector<std::uint8_t>{'a', 'X', 'c', 'd'}));
}

TEST(FileStream, CreateWriteReadBack) {
  TempDir dir;
  std::string name = (dir / "f").string();
  {
    TFileStream out(name, TFileMode::fmCreate);
    out.WriteBuffer("hello", 5);
    EXPECT_EQ(out.Size(), 5);
  }
  TFileStream in(name, TFileMode::fmOpenRead);
  // Filled with zeros, so the five bytes read are followed by the zero that std::string needs.
  char buffer[8] = {};
  EXPECT_EQ(in.Read(buffer, 8), 5);
  EXPECT_EQ(std::string(buffer), "hello");
  EXPECT_THROW(TFileStream((dir / "none").string(), TFileMode::fmOpenRead), EFOpenError);
  // Creating makes the file but not the folders above it.
  EXPECT_THROW(TFileStream((dir / "no/such/dir").string(), TFileMode::fmCreate), EFCreateError);
}

TEST(FileStream, OnlyRegularFilesOpenForReading) {
  TempDir dir;
  std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(TFileStream(fifo, TFileMode::fmOpenRead), EFOpenError) << "a pipe must not hang";
  EXPECT_THROW(TFileStream(dir.Path().string(), TFileMode::fmOpenRead), EFOpenError) << "a folder";
}

// What the system said when a file would not open, for whoever says it to
// the user in words of their own.
TEST(FileStream, AnOpenRefusedCarriesTheSystemsReason) {
  TempDir dir;
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Error() is the system's error number, and NotAFile() says that something is there which is no
  // regular file. The two are independent: a folder sets both, while the pipe and the device are
  // refused with no system error, hence 0.
  const struct {
    std::string path;
    int error;
    bool notAFile;
  } cases[] = {
      {(dir / "none").string(), ENOENT, false},
      {dir.Path().string(), EISDIR, true},
      {fifo, 0, true},
      {"/dev/zero", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      TFileStream file(c.path, TFileMode::fmOpenRead);
      ADD_FAILURE() << "opened";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Error(), c.error);
      EXPECT_EQ(e.NotAFile(), c.notAFile);
    }
  }
}

// A write that stops keeps the platform's message and carries why: a full
// disk, as /dev/full always is.
TEST(FileStream, AWriteToAFullDiskSaysNoSpaceLeft) {
  // The device opens without complaint when created, so the failure comes from the write alone.
  TFileStream full("/dev/full", TFileMode::fmCreate);
  try {
    full.WriteBuffer("frame", 5);
    FAIL() << "written";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
    EXPECT_EQ(e.Error(), ENOSPC);
    EXPECT_STREQ(std::strerror(e.Error()), "No space left on device");
  }
  TMemoryStream memory;
  try {
    // A negative count is refused by the stream itself before any system call, so there is no
    // error number to carry.
    memory.WriteBuffer("x", -1);
    FAIL() << "written";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Error(), 0) << "a refusal of ours has no system reason";
  }
}

TEST(FileStream, ReadingAtAnOffsetLeavesThePositionAlone) {
  TempDir dir;
  std::string name = (dir / "f").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // opened for reading.
  TFileStream(name, TFileMode::fmCreate).WriteBuffer("0123456789", 10);
  TFileStream file(name, TFileMode::fmOpenRead);
  char buffer[8] = {};
  // The arguments are buffer, count and offset: three bytes from offset 4. An offset at or beyond
  // the end gives 0, as Read does there.
  EXPECT_EQ(file.ReadAt(buffer, 3, 4), 3);
  EXPECT_EQ(std::string(buffer, 3), "456");
  EXPECT_EQ(file.ReadAt(buffer, 8, 7), 3) << "short at the end";
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file.ReadAt(buffer, 8, 10), 0);
  EXPECT_EQ(file.ReadAt(buffer, 8, 99), 0);
  EXPECT_EQ(file.Position(), 0);
}

}  // namespace
