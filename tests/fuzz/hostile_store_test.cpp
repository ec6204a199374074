// Hostile .360 containers (see hostile_table.h).
#include "img360/bitmap360.h"
#include "platform/core/exceptions.h"
#include "tests/fuzz/hostile_table.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"

namespace {

// Data and length are kept apart so that a record can claim more, or less, than the bytes that
// follow it.
struct Frame {
  TBytes data;
  std::int32_t length;  // what the record claims
};

// Lays out the count, then for each frame its length and its bytes, all integers 32-bit
// little-endian. The count is written as given, whatever the number of frames, and negative values
// keep their two's complement bits.
TBytes Container(std::int32_t count, const std::vector<Frame>& frames) {
  TBytes b;
  AppendU32LE(b, std::uint32_t(count));
  for (const Frame& f : frames) {
    AppendU32LE(b, std::uint32_t(f.length));
    b.insert(b.end(), f.data.begin(), f.data.end());
  }
  return b;
}

Frame Whole(const TBytes& data) { return {data, std::int32_t(data.size())}; }

// What the store made of the container: its message, the frames it loaded
// (OnImageLoaded) and its count, and the warnings it showed.
std::string Load(const TBytes& container) {
  // Must exist before the load, since the warnings shown during it are read back from Shown at the
  // end.
  RecordingDialogs dialogs;
  TempDir dir;
  WriteFileBytes(dir / "hostile.360", container);
  TBitmap360 store(nullptr);
  int loaded = 0;
  // Counted apart from store.Count(), which may already include frames that never loaded: "1 of 2
  // frames" is one call of this handler in a store of two.
  store.OnImageLoaded = [&](TObject*) { ++loaded; };
  std::string outcome = "read";
  try {
    store.LoadFromFile((dir / "hostile.360").string());
  } catch (const Exception& e) {
    outcome = "refused: " + e.Message();
  }
  // Reached after a refusal as well, so the table also pins what the store holds once a load has
  // failed.
  outcome += "; " + std::to_string(loaded) + " of " + std::to_string(store.Count()) + " frames";
  for (const TDialogRequest& shown : dialogs.Shown) outcome += "; shown: " + shown.Text;
  return outcome;
}

TEST(HostileInput, Containers) {
  const TBytes frame = EncodeJPEG(9, 7, false);
  TBytes cutFrame(frame.begin(), frame.end() - 20);  // cut inside its scan
  RunHostileTable({
      {"a count of 2^29 - 1 frames in 8 bytes",
       [] {
         // 4 bytes of count and 4 of length make the 8 bytes; the 1000 bytes claimed are absent.
         // This count is one below the first that gets a range error, so it fails as a read
         // instead.
         return Load(Container((1 << 29) - 1, {{{}, 1000}}));
       },
       "refused: Stream read error; 0 of 0 frames"},
      {"a count of 2^29 frames", [] { return Load(Container(1 << 29, {})); },
       "refused: Range check error; 0 of 0 frames"},
      {"a negative count", [] { return Load(Container(-1, {})); }, "refused: Range check error; 0 of 0 frames"},
      {"a frame length past the end",
       [&] {
         return Load(Container(2, {Whole(frame), {frame, 0x7FFFFFFF}}));
       },
       "refused: Stream read error; 1 of 2 frames"},
      {"a negative frame length",
       [&] {
         // A negative length is a read error, unlike a negative count, and the first frame stays
         // loaded.
         return Load(Container(2, {Whole(frame), {frame, -5}}));
       },
       "refused: Stream read error; 1 of 2 frames"},
      {"nested: a cut datastream in a container cut inside its third frame",
       [&] {
         // The second frame is cut but its length is honest, so the container can be followed past
         // it: it loads with a warning. Only the third, 10 bytes short of its length, ends the
         // load, hence 2 of 3.
         TBytes bytes = Container(3, {Whole(frame), Whole(cutFrame), Whole(frame)});
         bytes.resize(bytes.size() - 10);
         return Load(bytes);
       },
       "refused: Stream read error; 2 of 3 frames; shown: Premature end of JPEG file"},
      {"a frame declaring 65500 x 65500",
       [&] {
         TBytes huge = frame;
         // Finds the baseline start-of-frame marker, FF C0. After it come two bytes of segment
         // length and one of precision, so the height is at i + 5 and the width at i + 7, high
         // byte first; 0xFFDC is 65500. The loop bound keeps i + 8 inside the data.
         for (std::size_t i = 0; i + 9 <= huge.size(); ++i)
           if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
             huge[i + 5] = huge[i + 7] = 0xFF;
             huge[i + 6] = huge[i + 8] = 0xDC;
             break;
           }
         return Load(Container(2, {Whole(frame), Whole(huge)}));
       },
       "refused: Out of memory; 1 of 2 frames"},
  });
}

}  // namespace
