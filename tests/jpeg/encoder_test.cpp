// The compressor: its datastreams against cjpeg's for the same picture and
// settings, what djpeg makes of them, the markers it writes and in which
// order, the depths it takes, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "jpeg/jpeg_compressor.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tests/support/bytes.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace {

// Runs one compression into a memory stream and copies the bytes out before that stream is
// destroyed. Whatever the compressor raises passes straight through to the test. Taking the stream
// compressor by reference lets a test call this repeatedly on one object, which is how leftovers
// between pictures come to light.
TBytes Compress(TJPEGStreamCompressor& compressor, const TBitmap& bitmap) {
  TMemoryStream stream;
  compressor.CompressBitmapToStream(bitmap, stream);
  return TBytes(stream.Memory(), stream.Memory() + stream.Size());
}

bool Contains(const std::vector<int>& markers, int marker) {
  return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

// Takes only the first `room` bytes written to it.
class TCappedStream : public TMemoryStream {
 public:
  explicit TCappedStream(std::int64_t room) : FRoom(room) {}
  // Once the room is used up, further writes take nothing and nothing is raised; the shortfall
  // shows in the returned count alone. With room for 100, a write of 4096 bytes stores 100 and
  // returns 100, and the next one stores 0.
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    std::int64_t taken = std::min(count, FRoom);
    FRoom -= taken;
    return TMemoryStream::Write(buffer, taken);
  }

 private:
  std::int64_t FRoom;
};

// One setting expressed twice, as cjpeg switches and as calls on the compressor. The two must mean
// the same, or the byte comparison fails for a reason unrelated to the compressor.
struct CjpegCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and made of
  // characters googletest accepts there, which excludes spaces and hyphens.
  const char* name;
  // Spliced into the shell command unquoted, so that "-quality 95" splits into two arguments and
  // an empty string adds none.
  const char* cjpeg;
  std::function<void(TJPEGStreamCompressor&)> settings;
};
// googletest finds this through the argument's namespace, so it has to stay beside CjpegCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CjpegCase& c, std::ostream* os) { *os << c.name; }

class SameAsCjpeg : public ::testing::TestWithParam<CjpegCase> {};

// With the same picture and the same settings, the library gives the same
// bytes: cjpeg is the reference for the datastream as a whole.
TEST_P(SameAsCjpeg, Datastream) {
  const CjpegCase& c = GetParam();
  TempDir dir;
  // Neither side is a multiple of 8: 45 is 5 blocks and 5 pixels, 31 is 3 blocks and 7 rows. The
  // filling of partial blocks at the right and bottom edges is therefore compared too.
  std::filesystem::path ppm = WriteTestPPM(dir, 45, 31);
  std::filesystem::path reference = dir / "cjpeg.jpg";
  Shell("cjpeg " + std::string(c.cjpeg) + " " + ShellQuote(ppm.string()) + " > " + ShellQuote(reference.string()));
  TJPEGFileCompressor compressor(nullptr);
  c.settings(compressor);
  // The bitmap is a temporary that lives until the end of this statement, long enough for the
  // compression. Equality to the byte also needs the cjpeg on the path to encode as the linked
  // library does.
  EXPECT_EQ(Compress(compressor, *BitmapOfPPM(ppm)), ReadFileBytes(reference));
}

// Each case changes one setting and leaves the others at their initial values on both sides, so a
// failure points at that setting. The first case changes nothing and compares the initial values
// themselves with cjpeg's. A bare number after -restart counts rows of blocks, and the suffix B
// counts blocks.
INSTANTIATE_TEST_SUITE_P(
    Settings, SameAsCjpeg,
    ::testing::Values(
        CjpegCase{"defaults", "", [](TJPEGStreamCompressor&) {}},
        CjpegCase{"quality95", "-quality 95", [](TJPEGStreamCompressor& c) { c.SetQuality(95); }},
        CjpegCase{"grayscale", "-grayscale", [](TJPEGStreamCompressor& c) { c.SetGrayscaleOutput(true); }},
        CjpegCase{"progressive", "-progressive", [](TJPEGStreamCompressor& c) { c.SetProgressiveJPEG(true); }},
        CjpegCase{"optimised", "-optimize", [](TJPEGStreamCompressor& c) { c.SetOptimizeCoding(true); }},
        CjpegCase{"restartRows", "-restart 1", [](TJPEGStreamCompressor& c) { c.SetRestartInRows(1); }},
        CjpegCase{"restartBlocks", "-restart 5B", [](TJPEGStreamCompressor& c) { c.SetRestartInterval(5); }},
        CjpegCase{"fastDCT", "-dct fast", [](TJPEGStreamCompressor& c) { c.SetDCTMethod(JDCT_IFAST); }},
        CjpegCase{"smoothed", "-smooth 30", [](TJPEGStreamCompressor& c) { c.SetSmoothingFactor(30); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Encoder, DjpegGivesBackThePictureWithinJPEGError) {
  TempDir dir;
  TBitmap source;
  source.SetPixelFormat(TPixelFormat::pf24bit);
  source.SetSize(64, 48);
  // The factors keep each channel within a byte: red reaches 63 * 4 = 252, green 47 * 5 = 235, and
  // blue runs from 81 to 191. A wrap from 255 to 0 would put a sharp edge in the smooth gradient
  // and raise the error beyond the limit.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) source.Canvas().SetPixel(x, y, RGBColor(x * 4, y * 5, 128 + x - y));
  TJPEGFileCompressor compressor(nullptr);
  compressor.SetQuality(95);
  WriteFileBytes(dir / "ours.jpg", Compress(compressor, source));
  std::unique_ptr<TBitmap> decoded = DjpegBitmap(dir, dir / "ours.jpg");
  // The size is asserted, not merely expected, because the loop below reads the decoded rows up to
  // these bounds.
  ASSERT_EQ(decoded->Width(), 64);
  ASSERT_EQ(decoded->Height(), 48);
  int worst = 0;
  // Compares channel bytes, three to a pixel, and keeps the largest single difference. One bad
  // pixel is enough to fail, where an average would hide it.
  for (int y = 0; y < 48; ++y)
    for (int i = 0; i < 64 * 3; ++i) worst = std::max(worst, std::abs(decoded->ScanLine(y)[i] - source.ScanLine(y)[i]));
  EXPECT_LE(worst, 6);
}

TEST(Encoder, PublishedInitialValues) {
  TJPEGFileCompressor compressor(nullptr);
  EXPECT_EQ(compressor.Quality(), 75);
  EXPECT_FALSE(compressor.GrayscaleOutput());
  EXPECT_EQ(compressor.Comment(), "");
  EXPECT_DOUBLE_EQ(compressor.InputGamma(), 1.0);
  EXPECT_FALSE(compressor.ProgressiveJPEG());
  EXPECT_EQ(compressor.DCTMethod(), JDCT_ISLOW);
  EXPECT_FALSE(compressor.OptimizeCoding());
  EXPECT_EQ(compressor.RestartInterval(), 0u);
  EXPECT_EQ(compressor.RestartInRows(), 0);
  EXPECT_EQ(compressor.SmoothingFactor(), 0);
  EXPECT_TRUE(compressor.WriteJFIFHeader());
  // In a JFIF header, unit 0 with densities 1 and 1 states no resolution, just square pixels.
  EXPECT_EQ(compressor.DensityUnit(), 0);
  EXPECT_EQ(compressor.X_Density(), 1);
  EXPECT_EQ(compressor.Y_Density(), 1);
  EXPECT_TRUE(compressor.WriteAllTables());
  EXPECT_FALSE(compressor.DefaultCompressor());
  EXPECT_EQ(compressor.BufferSize(), 4096);
  // Constructing a compressor must not make it the shared default. This pointer is global, so the
  // check also depends on no earlier test in the process having left one set.
  EXPECT_EQ(DefaultCompressorInstance, nullptr);
}

TEST(EncoderMarkers, StartJFIFCommentThenTheHandlersMarkers) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 16, 16));
  TJPEGFileCompressor compressor(nullptr);
  compressor.SetComment("made here");
  compressor.OnWriteMarkers = [&](TObject* sender) {
    EXPECT_EQ(sender, &compressor);
    // The explicit length matters: the Exif identifier ends in two zero bytes, and a string built
    // from the literal alone would stop after four characters.
    compressor.WriteMarker(JPEG_APP0 + 1, "Exif\0\0", 6);
    compressor.WriteMarker(JPEG_APP0 + 2, "second");
  };
  TBytes jpeg = Compress(compressor, *source);
  std::vector<int> markers = MarkersUpToScan(jpeg.data(), jpeg.size());
  // Guards the range below, which would run past the end of a shorter list.
  ASSERT_GE(markers.size(), 5u);
  // Start of image, JFIF header, comment, then the handler's two markers in the order it wrote
  // them. The handler therefore runs after the compressor has written its own header and comment.
  EXPECT_EQ(std::vector<int>(markers.begin(), markers.begin() + 5), (std::vector<int>{0xD8, 0xE0, 0xFE, 0xE1, 0xE2}));
  // The length field counts its own two bytes as well as the text: 2 + 9 characters of "made here"
  // gives 11, or 0x000B. No terminating zero is stored.
  const std::uint8_t comment[] = {0xFF, 0xFE, 0x00, 0x0B, 'm', 'a', 'd', 'e', ' ', 'h', 'e', 'r', 'e'};
  EXPECT_NE(std::search(jpeg.begin(), jpeg.end(), std::begin(comment), std::end(comment)), jpeg.end());

  // wrjpgcom reads back what we wrote.
  WriteFileBytes(dir / "ours.jpg", jpeg);
  std::string listed;
  EXPECT_EQ(RunCommand("rdjpgcom " + ShellQuote((dir / "ours.jpg").string()), &listed), 0);
  // The newline comes from rdjpgcom, which ends each comment it prints with one; it is not in the
  // file.
  EXPECT_EQ(listed, "made here\n");
}

TEST(EncoderMarkers, CommentsLeftOutWhenEmptyOrTooLong) {
  std::unique_ptr<TBitmap> source = std::make_unique<TBitmap>();
  source->SetSize(8, 8);
  TJPEGFileCompressor compressor(nullptr);
  // A marker's 16-bit length includes its own two bytes, so 65535 - 2 = 65533 is the longest text
  // that fits. The fitting length comes last, which shows that a comment left out earlier does not
  // keep a later one from being written.
  for (std::size_t length : {std::size_t(0), std::size_t(65534), std::size_t(65533)}) {
    compressor.SetComment(std::string(length, 'c'));
    TBytes jpeg = Compress(compressor, *source);
    EXPECT_EQ(Contains(MarkersUpToScan(jpeg.data(), jpeg.size()), 0xFE), length == 65533) << length;
  }
}

TEST(EncoderSettings, QualityIsClampedByTheLibraryButReadsBack) {
  std::unique_ptr<TBitmap> source = std::make_unique<TBitmap>();
  source->SetSize(8, 8);
  TJPEGFileCompressor compressor(nullptr);
  // Each pair is a value out of range and the limit it must act as: 0 compresses like 1, and 150
  // like 100. The property still returns the number that was set, so clamping must not be written
  // back to it.
  for (auto [set, same] : {std::pair{0, 1}, std::pair{150, 100}}) {
    compressor.SetQuality(same);
    TBytes expected = Compress(compressor, *source);
    compressor.SetQuality(set);
    EXPECT_EQ(compressor.Quality(), set);
    EXPECT_EQ(Compress(compressor, *source), expected) << set;
  }
}

// One compressor goes through the whole sequence, and after each group of settings is undone its
// output must equal that of a fresh one. The order matters: each step starts from whatever state
// the previous compression left behind.
TEST(EncoderSettings, FlagsAreHonouredBothWays) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 16, 16));
  TJPEGFileCompressor compressor(nullptr);
  TJPEGFileCompressor fresh(nullptr);
  TBytes sequential = Compress(fresh, *source);
  // Compresses anew at each call, so the list reflects the settings in force at that moment.
  auto markers = [&] {
    TBytes jpeg = Compress(compressor, *source);
    return MarkersUpToScan(jpeg.data(), jpeg.size());
  };
  compressor.SetProgressiveJPEG(true);
  // 0xC2 is the frame header of a progressive JPEG with Huffman coding.
  EXPECT_TRUE(Contains(markers(), 0xC2));
  compressor.SetProgressiveJPEG(false);
  EXPECT_EQ(Compress(compressor, *source), sequential) << "sequential again, as before";
  // libjpeg switches optimised coding on by itself for a progressive picture. That must stay
  // internal to the run and not show up in the property.
  EXPECT_FALSE(compressor.OptimizeCoding());
  compressor.SetOptimizeCoding(true);
  EXPECT_NE(Compress(compressor, *source), sequential);
  // Optimising replaces the Huffman tables held by the library with ones fitted to the picture.
  // Switching it off must bring the standard tables back, or the next picture would be coded with
  // the last one's. The second round repeats this after a restore has already taken place.
  compressor.SetOptimizeCoding(false);
  EXPECT_EQ(Compress(compressor, *source), sequential) << "standard tables again";
  compressor.SetOptimizeCoding(true);
  EXPECT_NE(Compress(compressor, *source), sequential);
  compressor.SetOptimizeCoding(false);
  EXPECT_EQ(Compress(compressor, *source), sequential) << "standard tables again";

  compressor.SetWriteJFIFHeader(false);
  EXPECT_FALSE(Contains(markers(), 0xE0));
  // Choosing a colour space in libjpeg turns the JFIF header on again for grayscale, so the flag
  // has to be applied after that choice to hold.
  compressor.SetGrayscaleOutput(true);
  EXPECT_FALSE(Contains(markers(), 0xE0)) << "whatever the colour space";
  compressor.SetGrayscaleOutput(false);
  compressor.SetWriteJFIFHeader(true);
  EXPECT_EQ(Compress(compressor, *source), sequential);

  compressor.SetWriteAllTables(false);
  std::vector<int> tableless = markers();
  // 0xDB marks quantisation tables and 0xC4 Huffman tables; without them the stream can be decoded
  // only by a reader that already has the tables.
  EXPECT_FALSE(Contains(tableless, 0xDB));
  EXPECT_FALSE(Contains(tableless, 0xC4));
  // libjpeg remembers which tables count as sent, so switching the flag back on must clear that
  // mark for the tables to appear again.
  compressor.SetWriteAllTables(true);
  EXPECT_EQ(Compress(compressor, *source), sequential);

  // The JFIF marker carries the density: unit, then horizontal and vertical.
  compressor.SetDensityUnit(1);
  compressor.SetX_Density(72);
  compressor.SetY_Density(300);
  TBytes jpeg = Compress(compressor, *source);
  // The unit sits at offset 13: 2 bytes start of image, 2 marker, 2 length, 5 for "JFIF" with its
  // zero, and 2 version. The densities follow high byte first: 72 is 0, 72 and 300 is 1 * 256 +
  // 44.
  EXPECT_EQ(TBytes(jpeg.begin() + 13, jpeg.begin() + 18), (TBytes{1, 0, 72, 1, 44}));
}

// Each depth as djpeg sees it: indexed pixels through their colour table,
// deeper ones as 24 bits, and one bit refused before anything is written.
TEST(EncoderDepths, IndexedAndDeepBitmaps) {
  TempDir dir;
  std::unique_ptr<TBitmap> colour = BitmapOfPPM(WriteTestPPM(dir, 21, 9));
  TJPEGFileCompressor compressor(nullptr);
  compressor.SetQuality(100);
  TBytes reference = Compress(compressor, *colour);
  for (TPixelFormat deeper : {TPixelFormat::pf32bit, TPixelFormat::pf16bit}) {
    TBitmap copy;
    copy.Assign(*colour);
    copy.SetPixelFormat(deeper);
    // 32 bits hold the same colours, so the bytes must match exactly. 16 bits round the colours,
    // so just the start is checked: the first 30 bytes hold the start of image at 0, the JFIF
    // header at 2 and a third marker at 20.
    if (deeper == TPixelFormat::pf32bit)
      EXPECT_EQ(Compress(compressor, copy), reference);
    else
      EXPECT_EQ(MarkersUpToScan(Compress(compressor, copy).data(), 30).size(), 3u);
  }

  for (TPixelFormat indexed : {TPixelFormat::pf8bit, TPixelFormat::pf4bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(indexed);
    // Entries are blue first, so index 1 is blue, 2 green and 3 red. Both colours drawn below are
    // in the table exactly, and reading the entries in the wrong order would swap them.
    bitmap.SetPalette({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}});
    // At 4 bits, 5 pixels take two and a half bytes, so the last byte of a row holds one pixel.
    bitmap.SetSize(5, 3);  // odd width
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) bitmap.Canvas().SetPixel(x, y, x < 2 ? RGBColor(0, 0, 255) : RGBColor(255, 0, 0));
    TBytes jpeg = Compress(compressor, bitmap);
    WriteFileBytes(dir / "indexed.jpg", jpeg);
    std::unique_ptr<TBitmap> decoded = DjpegBitmap(dir, dir / "indexed.jpg");
    ASSERT_EQ(decoded->Width(), 5);
    ASSERT_EQ(decoded->Height(), 3);
    // The samples lie at the two ends of the row, away from the blue and red edge at x = 2. The
    // limits are loose because that edge falls inside a single 8 by 8 block and bleeds, yet
    // swapped channels would still fail them.
    EXPECT_GT(BlueOf(decoded->Pixel(0, 1)), 200);
    EXPECT_LT(RedOf(decoded->Pixel(0, 1)), 60);
    EXPECT_GT(RedOf(decoded->Pixel(4, 1)), 200);
    EXPECT_LT(BlueOf(decoded->Pixel(4, 1)), 60);
  }

  TBitmap mono;
  mono.SetPixelFormat(TPixelFormat::pf1bit);
  mono.SetSize(8, 8);
  TMemoryStream stream;
  EXPECT_EQ(MessageOf([&] { compressor.CompressBitmapToStream(mono, stream); }),
            "Unable to compress at 1 bit resolution");
  EXPECT_EQ(stream.Size(), 0);
}

// A compressor whose destination is a byte vector: the DIB entry on its own.
class TVectorCompressor : public TJPEGCompressor {
 public:
  TVectorCompressor() : TJPEGCompressor(nullptr) {}
  TBytes Written;

 protected:
  // Offers the library an empty block of 256 bytes. The pointer and the count must be set
  // together, since the library advances both as it writes.
  void InitDestination() override {
    FBlock.resize(256);
    Destination().next_output_byte = FBlock.data();
    Destination().free_in_buffer = FBlock.size();
  }
  // libjpeg calls this when the block is full and expects the whole of it to be taken, whatever
  // the pointer and count say at that moment. The block must then be offered afresh before
  // returning, or the library would write past its end.
  void EmptyOutputBuffer() override {
    Written.insert(Written.end(), FBlock.begin(), FBlock.end());
    InitDestination();
  }
  void TermDestination() override {
    // The last block is usually part full, so its free tail is left off: with 56 bytes free, 200
    // of the 256 are appended.
    Written.insert(Written.end(), FBlock.begin(), FBlock.end() - std::ptrdiff_t(Destination().free_in_buffer));
  }

 private:
  TBytes FBlock;
};

// A DIB handed in directly is checked against its own header before anything
// is written: pixel rows or a colour table shorter than the header declares
// are refused, not read beyond their end.
TEST(EncoderDepths, DIBsShorterThanTheirHeaderAreRefused) {
  // Builds a DIB whose rows are complete except for missingBytes cut from the end. Width 33 leaves
  // padding at each depth used here: at 24 bits a row has 99 bytes and takes 100, so 17 rows need
  // 1700 and "one byte short" holds 1699. Negative sizes are clamped for the allocation alone; the
  // header keeps them.
  auto dib = [](int width, int height, int bits, std::size_t colours, std::int64_t missingBytes) {
    TDIB d;
    d.Width = width;
    d.Height = height;
    d.BitsPerPixel = bits;
    // All entries are blue 10, green 20, red 30, and each pixel byte is 0x11, index 17 at 8 bits.
    // A good 8-bit DIB thus decodes to one flat colour.
    d.ColorTable.assign(colours, TRGBQuad{10, 20, 30, 0});
    std::int64_t stride = DIBStride(std::max(width, 0), bits);
    d.Bits.assign(std::size_t(std::max<std::int64_t>(0, stride * std::max(height, 0) - missingBytes)), 0x11);
    return d;
  };
  struct Case {
    const char* name;
    TDIB dib;
    std::string message;
  };
  const std::string shortPixels = "The DIB holds fewer pixel bytes than its header declares";
  const std::string shortTable = "The DIB's colour table is shorter than its bit depth needs";
  const std::string badSize = "Invalid bitmap size";
  const Case cases[] = {
      {"24 bits, one byte short", dib(33, 17, 24, 0, 1), shortPixels},
      {"24 bits, one row short", dib(33, 17, 24, 0, DIBStride(33, 24)), shortPixels},
      {"8 bits, one byte short", dib(33, 17, 8, 256, 1), shortPixels},
      {"4 bits, no pixels", dib(33, 17, 4, 16, DIBStride(33, 4) * 17), shortPixels},
      {"8 bits, 16 colours", dib(33, 17, 8, 16, 0), shortTable},
      {"8 bits, no colours", dib(33, 17, 8, 0, 0), shortTable},
      {"4 bits, 15 colours", dib(33, 17, 4, 15, 0), shortTable},
      {"negative width", dib(-33, 17, 24, 0, 0), badSize},
      {"negative height", dib(33, -17, 24, 0, 0), badSize},
  };
  TJPEGFileCompressor compressor(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compressor.SetBufferSize(64);
    EXPECT_EQ(MessageOf([&] { compressor.CompressDIB(c.dib); }), c.message);
    // Refused while the buffer held anything.
    EXPECT_NO_THROW(compressor.SetBufferSize(4096)) << "nothing was written";
  }
  // Exactly what the header declares, or more, is compressed.
  TDIB exact = dib(33, 17, 8, 256, 0);
  TDIB longer = exact;
  // The surplus lies after the declared rows and after index 17, so both DIBs must decode to the
  // same colour.
  longer.Bits.resize(longer.Bits.size() + 100, 0x11);
  longer.ColorTable.resize(300);
  for (const TDIB* d : {&exact, &longer}) {
    TVectorCompressor vectorCompressor;
    vectorCompressor.CompressDIB(*d);
    TMemoryStream stream;
    stream.Write(vectorCompressor.Written.data(), std::int64_t(vectorCompressor.Written.size()));
    // Writing leaves the position at the end, and the decompressor would find nothing to read from
    // there.
    stream.SetPosition(0);
    std::unique_ptr<TBitmap> decoded = TJPEGFileDecompressor(nullptr).DecompressStream(stream);
    ASSERT_EQ(decoded->Width(), 33);
    TColor colour = decoded->Pixel(16, 8);
    EXPECT_NEAR(RedOf(colour), 30, 2);
    EXPECT_NEAR(GreenOf(colour), 20, 2);
    EXPECT_NEAR(BlueOf(colour), 10, 2);
  }
}

// A stream that takes fewer bytes than given, while the buffer is emptied
// or at the end, fails the compression instead of losing the bytes.
TEST(EncoderFailures, ShortWriteIsAStreamWriteError) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 120, 120));
  TJPEGFileCompressor compressor(nullptr);
  compressor.SetQuality(100);
  TBytes whole = Compress(compressor, *source);
  // More than one buffer of the initial 4096 bytes is needed for the two failures below to happen
  // at different moments: room for 100 runs out when the full buffer is first emptied, and room
  // for one byte less than the whole runs out at the final write.
  ASSERT_GT(whole.size(), 4096u);
  for (std::int64_t room : {std::int64_t(100), std::int64_t(whole.size() - 1)}) {
    TCappedStream stream(room);
    EXPECT_EQ(MessageOf([&] { compressor.CompressBitmapToStream(*source, stream); }), "Stream write error") << room;
    EXPECT_EQ(stream.Size(), room);
  }
  // The same compressor, after two failures, must still give the complete datastream.
  EXPECT_EQ(Compress(compressor, *source), whole);
}

TEST(EncoderFailures, EveryStopLeavesTheComponentReady) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 64, 64));
  TBitmap empty;
  TBytes expected = [&] {
    TJPEGFileCompressor fresh(nullptr);
    return Compress(fresh, *source);
  }();
  struct Case {
    const char* name;
    // A reference, so the bitmaps declared above must outlive the table.
    const TBitmap& bitmap;
    std::function<void(TJPEGFileCompressor&)> arm;
    std::string message;
  } cases[] = {
      {"stop from a progress report", *source,
       [](TJPEGFileCompressor& c) {
         // The captured c refers to the loop's compressor, not to a copy, so the handler stays
         // valid after arm returns. Waiting for 50 percent stops the run when part of the picture
         // has already been processed.
         c.OnProgressReport = [&c](TObject*) {
           if (c.PercentDone() >= 50) c.AbortJPEG();
         };
       },
       "User Interrupt"},
      {"progress handler raises", *source,
       [](TJPEGFileCompressor& c) { c.OnProgressReport = [](TObject*) { throw Exception("from progress"); }; },
       "from progress"},
      {"marker handler raises", *source,
       [](TJPEGFileCompressor& c) { c.OnWriteMarkers = [](TObject*) { throw Exception("from markers"); }; },
       "from markers"},
      {"marker too long", *source,
       [](TJPEGFileCompressor& c) {
         // 70000 characters exceed the 65533 that a marker can hold, so the library raises its own
         // error from within the handler.
         c.OnWriteMarkers = [&c](TObject*) { c.WriteMarker(JPEG_APP0 + 1, std::string(70000, 'x')); };
       },
       "Bogus marker length"},
      {"library error", empty, [](TJPEGFileCompressor&) {}, "Empty JPEG image (DNL not supported)"},
  };
  for (const Case& c : cases) {
    TJPEGFileCompressor compressor(nullptr);
    c.arm(compressor);
    TMemoryStream stream;
    EXPECT_EQ(MessageOf([&] { compressor.CompressBitmapToStream(c.bitmap, stream); }), c.message) << c.name;
    // The handlers stay attached after a failure; left in place, they would stop the second
    // compression as well.
    compressor.OnProgressReport = nullptr;
    compressor.OnWriteMarkers = nullptr;
    EXPECT_EQ(Compress(compressor, *source), expected) << c.name;
  }
}

TEST(EncoderFailures, BufferHeldAfterAStopUntilTheNextCompression) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 64, 64));
  TJPEGFileCompressor compressor(nullptr);
  EXPECT_NO_THROW(compressor.SetBufferSize(4096));
  compressor.OnProgressReport = [&](TObject*) { compressor.AbortJPEG(); };
  TMemoryStream stopped;
  EXPECT_EQ(MessageOf([&] { compressor.CompressBitmapToStream(*source, stopped); }), "User Interrupt");
  // A stop leaves the buffer marked as in use, so the size cannot change yet. The next compression
  // that completes releases it, as the call with 100 below shows.
  EXPECT_EQ(MessageOf([&] { compressor.SetBufferSize(100); }), "Cannot change buffer size while buffer is in use");
  compressor.OnProgressReport = nullptr;
  Compress(compressor, *source);
  EXPECT_NO_THROW(compressor.SetBufferSize(100));
  EXPECT_EQ(compressor.BufferSize(), 100);
  TJPEGFileCompressor reference(nullptr);
  // The buffer size affects how the bytes are handed over, not what they are: 100 at a time must
  // add up to the same datastream.
  EXPECT_EQ(Compress(compressor, *source), Compress(reference, *source));
}

TEST(EncoderProgress, FinalReportIsOneHundred) {
  TempDir dir;
  std::unique_ptr<TBitmap> source = BitmapOfPPM(WriteTestPPM(dir, 32, 32));
  TJPEGFileCompressor compressor(nullptr);
  std::vector<int> percents;
  compressor.OnProgressReport = [&](TObject*) { percents.push_back(compressor.PercentDone()); };
  Compress(compressor, *source);
  // Reading the last element of an empty list would be undefined, so at least one report is
  // required first. How many come before it is left open.
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
}

}  // namespace

namespace {

// A picture's rows as blue-green-red pixels, handed one at a time.
TJPEGCompressor::TRowSource RowsOf(const TPNMImage& image, std::vector<std::uint8_t>& row) {
  return [&image, &row](int y) {
    row.resize(std::size_t(image.Width) * 3);
    for (int x = 0; x < image.Width; ++x) {
      // Blue goes first, as in a 24-bit DIB: pixel 2 fills bytes 6, 7 and 8 with blue, green and
      // red.
      row[3 * std::size_t(x)] = image.Blue(x, y);
      row[3 * std::size_t(x) + 1] = image.Green(x, y);
      row[3 * std::size_t(x) + 2] = image.Red(x, y);
    }
    return static_cast<const std::uint8_t*>(row.data());
  };
}

}  // namespace

// Rows asked for one at a time give the datastream cjpeg writes of the
// whole picture.
TEST(EncoderRows, RowByRowSameAsCjpeg) {
  TempDir dir;
  const std::filesystem::path ppm = WriteTestPPM(dir, 45, 31);
  const std::filesystem::path reference = dir / "cjpeg.jpg";
  Shell("cjpeg -quality 92 " + ShellQuote(ppm.string()) + " > " + ShellQuote(reference.string()));
  const TPNMImage image = ReadPNM(ppm);
  std::vector<std::uint8_t> row;
  TJPEGStreamCompressor compressor(nullptr);
  compressor.SetQuality(92);
  TMemoryStream stream;
  compressor.CompressPixelRowsToStream(image.Width, image.Height, RowsOf(image, row), stream);
  EXPECT_EQ(TBytes(stream.Memory(), stream.Memory() + stream.Size()), ReadFileBytes(reference));
}

// What the row source raises passes on, and the compressor is ready for
// the next picture.
TEST(EncoderRows, ASourceThatFailsLeavesTheCompressorReady) {
  TempDir dir;
  const std::filesystem::path ppm = WriteTestPPM(dir, 45, 31);
  const TPNMImage image = ReadPNM(ppm);
  std::vector<std::uint8_t> row;
  TJPEGStreamCompressor compressor(nullptr);
  TMemoryStream failed;
  const TJPEGCompressor::TRowSource rows = RowsOf(image, row);
  EXPECT_EQ(MessageOf([&] {
              compressor.CompressPixelRowsToStream(
                  image.Width, image.Height,
                  [&](int y) {
                    // Row 20 of 31 fails after earlier rows have been delivered, so the compressor
                    // is interrupted in the middle of a picture.
                    if (y == 20) throw Exception("row 20 unreadable");
                    return rows(y);
                  },
                  failed);
            }),
            "row 20 unreadable");
  TMemoryStream again, fresh;
  compressor.CompressPixelRowsToStream(image.Width, image.Height, rows, again);
  // The reference takes the bitmap route on a new compressor, so this also checks that rows and
  // bitmaps of one picture give the same bytes.
  TJPEGStreamCompressor(nullptr).CompressBitmapToStream(*BitmapOfPPM(ppm), fresh);
  EXPECT_EQ(TBytes(again.Memory(), again.Memory() + again.Size()),
            TBytes(fresh.Memory(), fresh.Memory() + fresh.Size()));
}
