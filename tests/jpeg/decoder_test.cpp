// The decompressor's own behaviour: the output layout, the stream source,
// markers, warnings, progress and stopping, failures and what follows them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>

#include "jpeg/jpeg_decompressor.h"
#include "platform/core/exceptions.h"
#include "platform/core/little_endian.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tests/support/bytes.h"
#include "tests/support/recording_dialogs.h"

namespace {

// The tests feed the decompressor datastreams from stored files, from fresh cjpeg runs and from
// hand-made bytes, often cut short, given extra segments or a false size, and check what it
// reports, what it draws and where it leaves the stream. Handlers set on the component collect its
// messages, and MessageOf gives the text of the exception a call ends with. Several tests finish
// with another decode on the same component, since an early end must not affect the next stream.
// Many of the numbers rest on ljt_testorig.jpg being 227 x 149 pixels and 5770 bytes long.
TBytes FileBytes(const std::string& name) { return ReadFileBytes(TestData("jpeg/" + name)); }

// The datastream with marker segments put right after its start-of-image.
TBytes WithSegments(TBytes jpeg, const TBytes& segments) {
  jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
  return jpeg;
}

// The length field is big-endian and counts its own two bytes but not the marker: "abc" gives FF
// FE 00 05 and the three letters, seven bytes in all. It has 16 bits, so the data may be at most
// 65533 bytes long.
TBytes Segment(std::uint8_t marker, const std::string& data) {
  std::size_t length = data.size() + 2;
  TBytes bytes(data.size() + 4);
  bytes[0] = 0xFF, bytes[1] = marker, bytes[2] = std::uint8_t(length >> 8), bytes[3] = std::uint8_t(length);
  std::copy(data.begin(), data.end(), bytes.begin() + 4);
  return bytes;
}

TEST(DecoderLayout, ColourRowsAreBlueGreenRedPaddedBottomUp) {
  TempDir dir;
  std::filesystem::path jpeg = MakeJPEG(dir, "three", 3, 2, "-sample 1x1 -quality 100");
  TJPEGFileDecompressor decompressor(nullptr);
  TPicture picture;
  decompressor.DecompressToPicture(&picture, *StreamOf(jpeg));
  const TBitmap& bitmap = picture.Bitmap();
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
  // Three pixels of three bytes make 9, rounded up to a multiple of four.
  EXPECT_EQ(bitmap.Stride(), 12);
  EXPECT_TRUE(SameAsDjpeg(bitmap, *DjpegBitmap(dir, jpeg)));

  TMemoryStream bmp;
  picture.Bitmap().SaveToStream(bmp);
  // The bitmap file header takes 14 bytes. The offsets from here on count inside the 40-byte
  // information header after it: 4 is the width, 8 the height, 14 the bits per pixel and 32 the
  // colours used. The pixels therefore start at 14 + 40 = 54.
  const std::uint8_t* header = bmp.Memory() + 14;
  EXPECT_EQ(ReadU32LE(header), 40u);
  EXPECT_EQ(ReadU32LE(header + 4), 3u);
  EXPECT_EQ(ReadU32LE(header + 8), 2u) << "positive height: bottom-up rows";
  EXPECT_EQ(header[14], 24);
  EXPECT_EQ(ReadU32LE(header + 32), 0u) << "no colour table";
  EXPECT_EQ(bmp.Size(), 14 + 40 + 2 * 12);
  // The first row in the file is the image's bottom row.
  EXPECT_EQ(std::memcmp(bmp.Memory() + 54, bitmap.ScanLine(1), 12), 0);
}

TEST(DecoderLayout, GraySamplesIndexTheSixtyFourLevels) {
  TempDir dir;
  // Uniform blocks survive JPEG exactly: samples 128 and 255.
  std::filesystem::path pgm = dir / "levels.pgm";
  // A binary PGM, 16 wide and 8 high with a maximum of 255: two blocks of 8 x 8, each of a single
  // value, so no block has any detail for compression to lose.
  TBytes image{'P', '5', '\n', '1', '6', ' ', '8', '\n', '2', '5', '5', '\n'};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image.push_back(x < 8 ? 128 : 255);
  WriteFileBytes(pgm, image);
  const TBytes jpeg = Cjpeg(pgm, "-grayscale -quality 100");

  TJPEGFileDecompressor decompressor(nullptr);
  std::unique_ptr<TBitmap> bitmap = decompressor.DecompressStream(*StreamOf(jpeg));
  ASSERT_EQ(bitmap->PixelFormat(), TPixelFormat::pf8bit);
  // The stored byte is a palette index, not a brightness. Sample 128 lands on level 32, which
  // GrayPalette shows as 183, and sample 255 on the last level, 63, shown as 255.
  EXPECT_EQ(bitmap->ScanLine(0)[0], 32);
  EXPECT_EQ(bitmap->ScanLine(0)[15], 63);
  EXPECT_EQ(bitmap->Pixel(0, 7), RGBColor(183, 183, 183));
  EXPECT_EQ(bitmap->Pixel(15, 7), RGBColor(255, 255, 255));

  TMemoryStream bmp;
  bitmap->SaveToStream(bmp);
  EXPECT_EQ(bmp.Memory()[14 + 14], 8);
  EXPECT_EQ(ReadU32LE(bmp.Memory() + 14 + 32), 64u) << "colours used";
  // The colour table has 64 entries of four bytes, and rows of 16 bytes need no padding: 14 + 40 +
  // 256 + 128 = 438.
  EXPECT_EQ(bmp.Size(), 14 + 40 + 64 * 4 + 8 * 16);
}

TEST(DecoderLayout, GrayPaletteIsTheBrighteningCurve) {
  const int first[] = {0, 6, 13, 19, 25, 32, 38};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GrayPalette[std::size_t(i)], first[i]);
  const int last[] = {250, 251, 252, 253, 254, 254, 255, 255, 255};
  // Indices 55 to 63, the end of the table. The curve flattens there, so neighbouring levels share
  // a value and a level can't be told from its brightness.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GrayPalette[std::size_t(55 + i)], last[i]);
  EXPECT_EQ(GrayPalette[21], 128);
  EXPECT_EQ(GrayPalette[32], 183);
}

TEST(DecoderSettings, PublishedDefaults) {
  TJPEGFileDecompressor decompressor(nullptr);
  EXPECT_EQ(decompressor.DCTMethod(), JDCT_ISLOW);
  EXPECT_TRUE(decompressor.DoFancyUpSampling());
  EXPECT_TRUE(decompressor.DoBlockSmoothing());
  EXPECT_TRUE(decompressor.TwoPassQuantize());
  EXPECT_EQ(decompressor.DitherMode(), JDITHER_FS);
  EXPECT_EQ(decompressor.ColoursIn8bitMode(), 64);
  EXPECT_FALSE(decompressor.GrayScaleOutput());
  EXPECT_FALSE(decompressor.DefaultDecompressor());
  EXPECT_EQ(decompressor.BufferSize(), 4096);
  EXPECT_EQ(decompressor.Warnings(), 0);
  EXPECT_EQ(decompressor.Trace_Level(), 0);
  // Creating a component doesn't make it the default one: the global pointer stays null, in step
  // with DefaultDecompressor() being false.
  EXPECT_EQ(DefaultDecompressorInstance, nullptr);
}

TEST(DecoderPicture, NilPictureTouchesNoStream) {
  TJPEGFileDecompressor decompressor(nullptr);
  auto stream = StreamOf(FileBytes("ljt_testorig.jpg"));
  // A position other than the start, so that a rewind would show as well as a read.
  stream->SetPosition(5);
  EXPECT_EQ(MessageOf([&] { decompressor.DecompressToPicture(nullptr, *stream); }), "The Image Property is empty!");
  EXPECT_EQ(stream->Position(), 5);
}

TEST(DecoderPicture, PictureTakesTheDecodedBitmap) {
  TJPEGFileDecompressor decompressor(nullptr);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  decompressor.DecompressToPicture(&picture, *StreamOf(FileBytes("ljt_testimggray.jpg")));
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 227);
  EXPECT_EQ(picture.Height(), 149);
  EXPECT_GT(changes, 0);
}

// One picture decoded into again and again, as the frame store does: every
// earlier result that another bitmap still holds stays as it was, and a
// failing decode leaves the picture with its last image.
TEST(DecoderPicture, RepeatedDecodesNeverChangeEarlierResults) {
  TempDir dir;
  struct Source {
    std::filesystem::path jpeg;
    std::unique_ptr<TBitmap> reference;
  };
  std::vector<Source> sources;
  for (const char* options : {"-quality 90", "-quality 30", "-grayscale", "-quality 60 -sample 1x1"}) {
    auto jpeg = MakeJPEG(dir, "s" + std::to_string(sources.size()), 13, 7, options);
    sources.push_back({jpeg, DjpegBitmap(dir, jpeg)});
  }
  TJPEGFileDecompressor decompressor(nullptr);
  TPicture picture;
  std::vector<std::pair<std::size_t, std::unique_ptr<TBitmap>>> held;
  // The order covers a repeat straight after itself (3, 3), returns to earlier sources, and
  // changes between colour and the grayscale source 2. With all images 13 x 7, the colour ones
  // have the same layout, the case in which a buffer could be reused while a held bitmap still
  // relies on it.
  for (std::size_t i : {0, 1, 0, 2, 3, 3, 1, 0}) {
    decompressor.DecompressToPicture(&picture, *StreamOf(sources[i].jpeg));
    ASSERT_TRUE(SameAsDjpeg(picture.Bitmap(), *sources[i].reference)) << "source " << i;
    held.emplace_back(i, std::make_unique<TBitmap>());
    held.back().second->Assign(picture.Bitmap());
  }
  // Only every other result is still held: the decoder may reuse the rest.
  for (std::size_t k = 0; k < held.size(); k += 2) held[k].second.reset();
  // Source 0 comes last on purpose: it is the image the failing decode below has to leave in the
  // picture.
  for (std::size_t i : {1, 2, 0}) decompressor.DecompressToPicture(&picture, *StreamOf(sources[i].jpeg));
  for (const auto& [i, bitmap] : held) {
    if (bitmap) {
      EXPECT_TRUE(SameAsDjpeg(*bitmap, *sources[i].reference)) << "source " << i;
    }
  }

  // No warning handler is set here, so a warning would open a dialog; this records it instead.
  RecordingDialogs dialogs;
  // A start of image, then a Huffman table marker with only the first of its two length bytes: the
  // decode fails before there is any image.
  EXPECT_ANY_THROW(decompressor.DecompressToPicture(&picture, *StreamOf(TBytes{0xFF, 0xD8, 0xFF, 0xC4, 0x00})));
  EXPECT_TRUE(SameAsDjpeg(picture.Bitmap(), *sources[0].reference)) << "a failure keeps the last image";
}

TEST(DecoderSource, CutShortWarnsOnceAndGivesTheWholeImage) {
  RecordingDialogs dialogs;
  TBytes jpeg = FileBytes("ljt_testorig.jpg");
  jpeg.resize(3000);
  TJPEGFileDecompressor decompressor(nullptr);
  std::unique_ptr<TBitmap> bitmap = decompressor.DecompressStream(*StreamOf(jpeg));
  EXPECT_EQ(bitmap->Width(), 227);
  EXPECT_EQ(bitmap->Height(), 149);
  // Every warning is counted, but at trace level 0 only the first is shown, hence one dialog
  // whatever the count. Without an OnWarning handler it goes to a dialog.
  EXPECT_GE(decompressor.Warnings(), 1);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Warning);
  EXPECT_EQ(dialogs.Shown[0].Caption, "Warning");
  EXPECT_EQ(dialogs.Shown[0].Text, "Premature end of JPEG file");
}

TEST(DecoderSource, EmptyAndExhaustedStreams) {
  TJPEGFileDecompressor decompressor(nullptr);
  std::vector<std::string> shown;
  decompressor.OnWarning = [&](const std::string& text) { shown.push_back(text); };
  TMemoryStream empty;
  EXPECT_EQ(MessageOf([&] { decompressor.DecompressStream(empty); }), "Premature end of input file");
  EXPECT_TRUE(shown.empty());

  auto atEnd = StreamOf(FileBytes("ljt_testorig.jpg"));
  atEnd->Seek(0, TSeekOrigin::soEnd);
  // A stream that holds data but stands at its end fails differently from an empty one. The
  // library is handed an end-of-image marker, FF D9, in place of the missing bytes, with a
  // warning, and then rejects it because a datastream has to begin with FF D8.
  EXPECT_EQ(MessageOf([&] { decompressor.DecompressStream(*atEnd); }), "Not a JPEG file: starts with 0xff 0xd9");
  EXPECT_EQ(shown, std::vector<std::string>{"Premature end of JPEG file"});
}

TEST(DecoderSource, ReadsAheadInBlocksAndKeepsWhatItRead) {
  TBytes jpeg = FileBytes("ljt_testorig.jpg");  // 5770 bytes
  TBytes followed = jpeg;
  followed.resize(20000, 0x55);
  TJPEGFileDecompressor decompressor(nullptr);
  EXPECT_NO_THROW(decompressor.SetBufferSize(4096));

  auto stream = StreamOf(followed);
  decompressor.DecompressStream(*stream);
  // The image ends at byte 5770, inside the second block of 4096. The 2422 bytes read past it stay
  // in the buffer, which is why the size can't be changed next.
  EXPECT_EQ(stream->Position(), 8192) << "the end of the last block read";
  EXPECT_EQ(MessageOf([&] { decompressor.SetBufferSize(1000); }), "Cannot change buffer size while buffer is in use");
  EXPECT_EQ(decompressor.BufferSize(), 4096);

  stream = StreamOf(jpeg);
  decompressor.DecompressStream(*stream);
  EXPECT_EQ(stream->Position(), 5770) << "the stream's end";

  // A new decode drops what was left before it reads.
  TMemoryStream empty;
  EXPECT_ANY_THROW(decompressor.DecompressStream(empty));
  // The failed decode above has emptied the buffer, so the size may change now.
  decompressor.SetBufferSize(1000);
  EXPECT_EQ(decompressor.BufferSize(), 1000);
  stream = StreamOf(followed);
  EXPECT_EQ(decompressor.DecompressStream(*stream)->Width(), 227);
  // Six blocks of 1000, the first multiple that covers all 5770 bytes.
  EXPECT_EQ(stream->Position(), 6000);
  EXPECT_THROW(TJPEGFileDecompressor(nullptr).SetBufferSize(0), ERangeError);
}

TEST(DecoderMarkers, CommentsArriveAsZeroTerminatedText) {
  TBytes jpeg = WithSegments(FileBytes("ljt_testorig.jpg"), [] {
    // The length 2 covers only the length field itself. Such a comment doesn't reach the handler,
    // so the list expected below holds "abc" alone.
    TBytes segments = {0xFF, 0xFE, 0x00, 0x02};  // a comment without text
    TBytes abc = Segment(0xFE, "abc");
    segments.insert(segments.end(), abc.begin(), abc.end());
    return segments;
  }());
  TJPEGFileDecompressor decompressor(nullptr);
  std::vector<std::string> comments;
  decompressor.OnJPEGComment = [&](TJPEGBase* sender, const char* text) {
    EXPECT_EQ(sender, &decompressor);
    comments.push_back(text);
  };
  decompressor.DecompressStream(*StreamOf(jpeg));
  EXPECT_EQ(comments, std::vector<std::string>{"abc"});
}

TEST(DecoderMarkers, ApplicationMarkersOneToThirteenAndFifteen) {
  TBytes segments;
  // The handler gets the marker's number above 0xE0, in stream order: 1, 13, 15 and 2. 0xEE,
  // number 14, is left out because the library reads that one itself.
  for (std::uint8_t marker : {0xE1, 0xED, 0xEF, 0xEE, 0xE2}) {
    TBytes s = Segment(marker, marker == 0xE1 ? "Exif" : "data");
    segments.insert(segments.end(), s.begin(), s.end());
  }
  TBytes jpeg = WithSegments(FileBytes("ljt_testorig.jpg"), segments);

  // Unhandled, they are skipped.
  TJPEGFileDecompressor decompressor(nullptr);
  std::unique_ptr<TBitmap> plain = decompressor.DecompressStream(*StreamOf(FileBytes("ljt_testorig.jpg")));
  std::unique_ptr<TBitmap> skipped = decompressor.DecompressStream(*StreamOf(jpeg));
  // Whole strides are compared, padding included: 227 pixels take 681 bytes in a row of 684. The
  // three bytes left over must come out the same in each decode too.
  EXPECT_EQ(std::memcmp(plain->Bits(), skipped->Bits(), std::size_t(plain->Stride() * plain->Height())), 0);

  // A handler sees each; one that reads the segment itself says so.
  std::vector<int> markers;
  std::string exif;
  decompressor.OnJPEGMarker = [&](TJPEGBase* sender, int marker, bool& done) {
    EXPECT_EQ(sender, &decompressor);
    markers.push_back(marker);
    // Leaving `done` as it is has the component skip the segment.
    if (marker != 1) return;
    // The handler starts at the length field and has to read the segment to its exact end, or the
    // search for the next marker would start in the wrong place. For "Exif" the length is 6, two
    // of which are the field just read, so the loop takes four bytes.
    int length = decompressor.GetByte() * 256;
    length += decompressor.GetByte();
    for (int i = 2; i < length; ++i) exif += char(decompressor.GetByte());
    done = true;
  };
  EXPECT_EQ(decompressor.DecompressStream(*StreamOf(jpeg))->Width(), 227);
  EXPECT_EQ(markers, (std::vector<int>{1, 13, 15, 2}));
  EXPECT_EQ(exif, "Exif");
}

// The library skips what it does not read of its own markers (APP0, APP14):
// within the block read, and beyond it by moving the stream on.
TEST(DecoderSource, SkipsWithinAndBeyondTheBlock) {
  TBytes plain = FileBytes("ljt_testorig.jpg");
  TJPEGFileDecompressor decompressor(nullptr);
  std::unique_ptr<TBitmap> expected = decompressor.DecompressStream(*StreamOf(plain));
  // With blocks of 4096 bytes, the shorter segment ends inside the first one, while the longer,
  // 10012 bytes from its marker on, runs well past it.
  for (std::size_t length : {std::size_t(100), std::size_t(10000)}) {
    TBytes jpeg = WithSegments(plain, Segment(0xEE, "NotAdobe" + std::string(length, 'x')));
    std::unique_ptr<TBitmap> decoded = decompressor.DecompressStream(*StreamOf(jpeg));
    EXPECT_EQ(decompressor.Warnings(), 0) << length;
    EXPECT_EQ(std::memcmp(decoded->Bits(), expected->Bits(), std::size_t(expected->Stride() * expected->Height())), 0)
        << length;
  }
}

// The offset of the n-th start-of-scan marker (from 1); entropy-coded data
// never holds one, its 0xFF bytes being stuffed.
std::size_t ScanStart(const TBytes& jpeg, int n) {
  // `n` counts down only at a match, so it has to start at 1 or more.
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && --n == 0) return i;
  // FAIL() can't be used in a function that returns a value; this records the failure and goes on
  // to the return.
  ADD_FAILURE() << "too few scans";
  return 0;
}

// An APP14 segment that is not Adobe's: the library reads 14 bytes of it and
// skips the rest.
const TBytes kSkippedSegment = Segment(0xEE, "NotAdobe" + std::string(1000, 'x'));
// The segment holds 1008 bytes of data, so 994 are still to be skipped after these 18. A block
// that ends here has none of them.
constexpr std::size_t kReadOfSkippedSegment = 2 + 2 + 14;  // marker, length, data examined

// A skip beyond the block read needs the stream; once the stream is gone
// (a decode carried on after EndRead, or a handler's nested read that failed
// and was swallowed, which leaves none), the skip fails with a read error
// instead of touching it, and the component decodes the next stream.
TEST(DecoderSource, SkipWithTheStreamGoneIsAReadError) {
  struct Case {
    const char* name;
    TBytes jpeg;
    std::size_t blockEnd;  // the block read ends just before the skip
    std::function<void(TJPEGFileDecompressor&, TStream&)> decode;
  };
  TBytes progressive = FileBytes("ljt_testimgp.jpg");
  // Before the second scan rather than the first, because BeginRead already reads the header; the
  // segment must not be met until DecompressToBitmap runs, after EndRead.
  std::size_t second = ScanStart(progressive, 2);
  TBytes betweenScans = progressive;
  betweenScans.insert(betweenScans.begin() + std::ptrdiff_t(second), kSkippedSegment.begin(), kSkippedSegment.end());
  TBytes marked = Segment(0xE1, "Exif");
  TBytes afterHandler = WithSegments(FileBytes("ljt_testorig.jpg"), [&] {
    TBytes segments = marked;
    segments.insert(segments.end(), kSkippedSegment.begin(), kSkippedSegment.end());
    return segments;
  }());
  const Case cases[] = {
      {"decode carried on after EndRead", betweenScans, second + kReadOfSkippedSegment,
       [](TJPEGFileDecompressor& d, TStream& stream) {
         d.BeginRead(stream);
         d.EndRead();
         d.DecompressToBitmap();
       }},
      {"stream dropped by a marker handler", afterHandler, 2 + marked.size() + kReadOfSkippedSegment,
       [](TJPEGFileDecompressor& d, TStream& stream) {
         // `done` stays unset, so the component skips the Exif data itself, out of the block it
         // already has. That block is 2 + 8 + 18 = 28 bytes long: the start of image, the Exif
         // segment and the part of the next segment that gets examined.
         d.OnJPEGMarker = [&d](TJPEGBase*, int, bool&) { d.EndRead(); };
         d.DecompressStream(stream);
       }},
  };
  std::unique_ptr<TBitmap> expected = TJPEGFileDecompressor(nullptr).DecompressStream(*StreamOf(progressive));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJPEGFileDecompressor decompressor(nullptr);
    // One block then holds everything up to the skip, so the decode gets that far without needing
    // the stream, and the skip is the first step to ask for it.
    decompressor.SetBufferSize(int(c.blockEnd));
    auto stream = StreamOf(c.jpeg);
    EXPECT_EQ(MessageOf([&] { c.decode(decompressor, *stream); }), "Stream read error");
    EXPECT_EQ(stream->Position(), std::int64_t(c.blockEnd)) << "the stream is not moved";
    // Left in place, the handler could drop the next stream as well.
    decompressor.OnJPEGMarker = nullptr;
    std::unique_ptr<TBitmap> next = decompressor.DecompressStream(*StreamOf(progressive));
    EXPECT_EQ(std::memcmp(next->Bits(), expected->Bits(), std::size_t(next->Stride() * next->Height())), 0);
  }
}

TEST(DecoderMessages, TraceLevelShowsTraceTextAndEveryWarningFromThree) {
  TBytes jpeg = FileBytes("ljt_testorig.jpg");
  jpeg.resize(3000);
  for (int level : {0, 1, 3}) {
    TJPEGFileDecompressor decompressor(nullptr);
    decompressor.SetTrace_Level(level);
    std::vector<std::string> shown;
    decompressor.OnWarning = [&](const std::string& text) { shown.push_back(text); };
    decompressor.DecompressStream(*StreamOf(jpeg));
    // The cut stream gives warnings of both kinds, so both texts are counted to compare with
    // Warnings().
    int warnings = int(std::count(shown.begin(), shown.end(), "Premature end of JPEG file")) +
                   int(std::count(shown.begin(), shown.end(), "Corrupt JPEG data: premature end of data segment"));
    // There must be more than one, or showing only the first would look the same as showing all.
    EXPECT_GT(decompressor.Warnings(), 1) << level;
    EXPECT_EQ(warnings, level >= 3 ? decompressor.Warnings() : 1) << level;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Start of Image"), level >= 1 ? 1 : 0) << level;
  }
}

TEST(DecoderProgress, ReportsEndAtOneHundred) {
  TJPEGFileDecompressor decompressor(nullptr);
  std::vector<int> percents;
  decompressor.OnProgressReport = [&](TObject* sender) {
    EXPECT_EQ(sender, &decompressor);
    percents.push_back(decompressor.PercentDone());
  };
  for (const char* file : {"ljt_testorig.jpg", "ljt_testimgp.jpg"}) {
    // The percentage starts again with each stream, so the order is checked for one file at a
    // time.
    percents.clear();
    decompressor.DecompressStream(*StreamOf(FileBytes(file)));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100) << file;
    // Equal neighbours pass: a percentage may be reported twice but may not fall.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << file;
  }
}

// Whatever stops a decode, the same component decodes the next stream.
TEST(DecoderFailures, EveryStopLeavesTheComponentReady) {
  TBytes good = FileBytes("ljt_testorig.jpg");
  TBytes cut = good;
  cut.resize(3000);
  TBytes commented = WithSegments(good, Segment(0xFE, "abc"));
  TBytes marked = WithSegments(good, Segment(0xE1, "Exif"));
  TBytes bmp{'B', 'M', 0, 0, 0, 0};
  TBytes progressive = FileBytes("ljt_testimgp.jpg");
  // `arm` sets the handler that stops the decode, and `message` is the text the caller must then
  // get: the handler's own for an exception, "User Interrupt" for AbortJPEG. `stream` refers to
  // the byte vectors above, which have to outlive the table.
  struct Case {
    const char* name;
    const TBytes& stream;
    std::function<void(TJPEGFileDecompressor&)> arm;
    std::string message;
  } cases[] = {
      {"stop from a progress report", good,
       [](TJPEGFileDecompressor& d) {
         d.OnProgressReport = [&d](TObject*) {
           // Stopping from halfway on means that the decode is well under way, not still in the
           // header.
           if (d.PercentDone() >= 50) d.AbortJPEG();
         };
       },
       "User Interrupt"},
      {"stop while a progressive image is read", progressive,
       [](TJPEGFileDecompressor& d) {
         d.OnProgressReport = [&d](TObject*) {
           if (d.PercentDone() >= 20) d.AbortJPEG();
         };
       },
       "User Interrupt"},
      {"progress handler raises", good,
       [](TJPEGFileDecompressor& d) { d.OnProgressReport = [](TObject*) { throw Exception("from progress"); }; },
       "from progress"},
      {"warning handler raises", cut,
       [](TJPEGFileDecompressor& d) { d.OnWarning = [](const std::string&) { throw Exception("from warning"); }; },
       "from warning"},
      {"comment handler raises", commented,
       [](TJPEGFileDecompressor& d) {
         d.OnJPEGComment = [](TJPEGBase*, const char*) { throw Exception("from comment"); };
       },
       "from comment"},
      {"marker handler raises", marked,
       [](TJPEGFileDecompressor& d) {
         d.OnJPEGMarker = [](TJPEGBase*, int, bool&) { throw Exception("from marker"); };
       },
       "from marker"},
      {"stop from a warning handler", cut,
       [](TJPEGFileDecompressor& d) { d.OnWarning = [&d](const std::string&) { d.AbortJPEG(); }; }, "User Interrupt"},
      {"library error", bmp, [](TJPEGFileDecompressor&) {}, "Not a JPEG file: starts with 0x42 0x4d"},
  };
  TJPEGFileDecompressor fresh(nullptr);
  std::unique_ptr<TBitmap> expected = fresh.DecompressStream(*StreamOf(good));
  for (const Case& c : cases) {
    TJPEGFileDecompressor decompressor(nullptr);
    c.arm(decompressor);
    auto stream = StreamOf(c.stream);
    EXPECT_EQ(MessageOf([&] { decompressor.DecompressStream(*stream); }), c.message) << c.name;
    // Each handler goes, or the one that stopped the first decode would stop this one too.
    decompressor.OnProgressReport = nullptr;
    decompressor.OnWarning = nullptr;
    decompressor.OnJPEGComment = nullptr;
    decompressor.OnJPEGMarker = nullptr;
    std::unique_ptr<TBitmap> next = decompressor.DecompressStream(*StreamOf(good));
    EXPECT_EQ(std::memcmp(next->Bits(), expected->Bits(), std::size_t(next->Stride() * next->Height())), 0) << c.name;
    // The count starts afresh with each decode: the cut stream's warnings must not show up here.
    EXPECT_EQ(decompressor.Warnings(), 0) << c.name;
  }
}

// The highest resident memory of the process so far, which Linux gives in kilobytes. It never
// falls, so a difference between two readings is growth beyond the earlier peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A few hundred bytes may declare a picture of gigabytes: refused before any
// of it is committed, the component staying ready.
TEST(DecoderFailures, HugeDeclaredImagesAreOutOfMemoryUpFront) {
  // No side is longer than 65500, the most the library accepts, so the refusal comes from the
  // memory needed: 20000 x 20000 pixels of three bytes are 1.2 GB, and 65500 x 65500 nearly 12.9
  // GB.
  struct Case {
    const char* file;
    int width, height;
  } cases[] = {
      {"ljt_testorig.jpg", 65500, 65500},
      {"ljt_testorig.jpg", 20000, 20000},
      // 363 MB of pixels, as much again of coefficients.
      {"ljt_testimgp.jpg", 11000, 11000},
  };
  TJPEGFileDecompressor decompressor(nullptr);
  // Swallows warnings about the shortened streams, which would otherwise open a dialog.
  decompressor.OnWarning = [](const std::string&) {};
  long before = PeakKilobytes();
  for (const Case& c : cases) {
    TBytes jpeg = WithDeclaredSize(FileBytes(c.file), c.width, c.height);
    jpeg.resize(800);  // just past the start of scan
    EXPECT_THROW(decompressor.DecompressStream(*StreamOf(jpeg)), EOutOfMemory) << c.file << " " << c.width;
  }
  // 64 MB, far below the smallest picture declared above, so committing even one of them would
  // show.
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
  EXPECT_EQ(decompressor.DecompressStream(*StreamOf(FileBytes("ljt_testorig.jpg")))->Width(), 227);
  // Past the library's own limit the answer is its message about the dimension, not a lack of
  // memory.
  EXPECT_EQ(MessageOf([&] { decompressor.DecompressStream(*StreamOf(FileBytes("crash_max_size.jpg"))); }),
            "Maximum supported image dimension is 65500 pixels");
}

}  // namespace
