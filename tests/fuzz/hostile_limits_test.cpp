// Small files that ask for unbounded work, one row each: every one must be
// refused with its message before the work is done. Each row runs in a child
// process under CPU-time and address-space limits several times what the
// refusal needs (address space only without the sanitizers, which reserve
// far more than they use), so a reader that does the work fails the row
// loudly: killed, or refused with another message.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/load_memory.h"
#include "platform/core/exceptions.h"
#include "platform/core/input_limits.h"
#include "tests/fuzz/child_run.h"
#include "tests/fuzz/hostile_table.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/test_files.h"
#include "tools/k360/first_frame.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HOSTILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HOSTILE_SANITIZED 1
#endif
#endif

namespace {

constexpr rlim_t kCPUSeconds = 4;
constexpr std::int64_t kAddressSpaceAllowance = std::int64_t(1) << 30;

// In the child: CPU time and address space bounded from here on.
void LimitChild(std::int64_t addressSpace = kAddressSpaceAllowance) {
  rlimit cpu{kCPUSeconds, kCPUSeconds};
  ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef HOSTILE_SANITIZED
  const rlim_t space = rlim_t(VirtualSizeKiB() * 1024 + addressSpace);
  rlimit as{space, space};
  ::setrlimit(RLIMIT_AS, &as);
#else
  (void)addressSpace;
#endif
}

// A file of `size` bytes that begins with `head`, the rest a hole that reads
// as zeros.
std::string SparseFile(const TempDir& dir, const TBytes& head, std::int64_t size) {
  const std::string path = (dir / "hostile.360").string();
  WriteFileBytes(path, head);
  if (::truncate(path.c_str(), off_t(size)) != 0) throw std::runtime_error("truncate failed");
  return path;
}

std::string WrittenFile(const TempDir& dir, const TBytes& bytes) {
  return SparseFile(dir, bytes, std::int64_t(bytes.size()));
}

// A container of the frames whose records each go on for `zeros` bytes of a
// hole after the frame.
std::string SparseContainer(const TempDir& dir, const std::vector<TBytes>& frames, std::int64_t zeros) {
  const std::string path = (dir / "hostile.360").string();
  std::ofstream out(path, std::ios::binary);
  TBytes head;
  AppendU32LE(head, std::uint32_t(frames.size()));
  std::int64_t size = 4;
  for (const TBytes& frame : frames) {
    AppendU32LE(head, std::uint32_t(std::int64_t(frame.size()) + zeros));
    head.insert(head.end(), frame.begin(), frame.end());
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    out.seekp(zeros, std::ios::cur);
    size += 4 + std::int64_t(frame.size()) + zeros;
    head.clear();
  }
  out.close();
  if (::truncate(path.c_str(), off_t(size)) != 0) throw std::runtime_error("truncate failed");
  return path;
}

// A folder of `count` frame files, each the frame followed by `zeros` bytes
// of a hole.
std::string SparseFolder(const TempDir& dir, const TBytes& frame, int count, std::int64_t zeros) {
  const std::filesystem::path folder = dir / "frames";
  std::filesystem::create_directory(folder);
  for (int i = 0; i < count; ++i) {
    const std::string path = (folder / ("frame_" + std::to_string(i) + ".jpg")).string();
    WriteFileBytes(path, frame);
    if (::truncate(path.c_str(), off_t(std::int64_t(frame.size()) + zeros)) != 0)
      throw std::runtime_error("truncate failed");
  }
  return folder.string();
}

// The datastream without its end-of-image marker.
TBytes WithoutEnd(TBytes jpeg) {
  jpeg.resize(jpeg.size() - 2);
  return jpeg;
}

constexpr std::int64_t k450MiB = std::int64_t(450) << 20;

// A file of the folder: the bytes, then a hole to `size` bytes.
void SparseFileIn(const TempDir& dir, const std::string& name, const TBytes& head, std::int64_t size) {
  const std::string path = (dir / name).string();
  WriteFileBytes(path, head);
  if (::truncate(path.c_str(), off_t(size)) != 0) throw std::runtime_error("truncate failed");
}

// k360 pack run in the folder on the files named: its exit status, what it
// said, and the length of each record it wrote.
#ifndef HOSTILE_SANITIZED
// The address space k360 takes before it does any work (its shared
// libraries, the encoders' among them), found once by halving: a case's bound
// is what it may take beyond that.
std::int64_t StartingAddressSpaceKiB() {
  static const std::int64_t starting = [] {
    const std::string version = ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") + " --version >/dev/null 2>&1";
    std::int64_t fails = 1024, runs = 4 * 1024 * 1024;
    while (runs - fails > 1024) {
      const std::int64_t middle = (fails + runs) / 2;
      (RunCommand("ulimit -v " + std::to_string(middle) + " && " + version) == 0 ? runs : fails) = middle;
    }
    return runs;
  }();
  return starting;
}
#endif

std::string Pack(const TempDir& dir, const std::vector<std::string>& names, const std::string& options = "",
                 std::int64_t addressSpaceKiB = 0) {
  std::string command = "cd " + ShellQuote(dir.Path().string()) + " && ";
#ifndef HOSTILE_SANITIZED
  // The program's own address space, when the case bounds it: what it may
  // take beyond what it starts with.
  if (addressSpaceKiB > 0)
    command += "ulimit -v " + std::to_string(StartingAddressSpaceKiB() + addressSpaceKiB) + " && ";
#else
  (void)addressSpaceKiB;
#endif
  command += ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") + " pack " + options + " -o packed.360";
  for (const std::string& name : names) command += " " + ShellQuote(name);
  const int status = RunCommand(command + " >/dev/null 2>said");
  const TBytes said = ReadFileBytes(dir / "said");
  std::string outcome = "exit " + std::to_string(status);
  if (!said.empty()) outcome += ": " + std::string(said.begin(), said.end() - (said.back() == '\n' ? 1 : 0));
  std::ifstream packed(dir / "packed.360", std::ios::binary);
  std::uint8_t field[4];
  if (!packed.read(reinterpret_cast<char*>(field), 4)) return outcome;
  outcome += "; records of";
  for (std::uint32_t count = ReadU32LE(field); count > 0 && packed.read(reinterpret_cast<char*>(field), 4); --count) {
    outcome += " " + std::to_string(ReadU32LE(field));
    packed.seekg(std::streamoff(ReadU32LE(field)), std::ios::cur);
  }
  return outcome + " bytes";
}

constexpr std::int64_t k1500MB = std::int64_t(1500) * 1000 * 1000;

// A PNG of the header's width x height, bit depth and colour type (with a
// black-and-white palette), its image data the zlib stream given.
TBytes PNGFile(std::uint32_t width, std::uint32_t height, int depth, int colourType, const TBytes& zlibStream) {
  TBytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&](const char* type, const TBytes& data) {
    for (const std::uint32_t field : {std::uint32_t(data.size())})
      for (int shift = 24; shift >= 0; shift -= 8) png.push_back(std::uint8_t(field >> shift));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, png.data() + start, uInt(png.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(std::uint8_t(crc >> shift));
  };
  TBytes header;
  for (const std::uint32_t side : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(side >> shift));
  header.insert(header.end(), {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, 0});
  chunk("IHDR", header);
  if (colourType == 3) chunk("PLTE", {0, 0, 0, 255, 255, 255});
  // Image data in chunks of a mebibyte, as encoders split it.
  for (std::size_t at = 0; at < zlibStream.size(); at += std::size_t(1) << 20)
    chunk("IDAT",
          TBytes(zlibStream.begin() + std::ptrdiff_t(at),
                 zlibStream.begin() + std::ptrdiff_t(std::min(zlibStream.size(), at + (std::size_t(1) << 20)))));
  chunk("IEND", {});
  return png;
}

// A zlib stream of the bytes, then `mebibytes` MiB of zeros more: one
// compressed, flushed mebibyte repeated.
TBytes ZlibStream(const TBytes& bytes, int mebibytes = 0) {
  z_stream zlib{};
  deflateInit(&zlib, 9);
  TBytes stream, piece(std::size_t(2) << 20);
  const auto deflated = [&](const TBytes& input, int flush) {
    zlib.next_in = const_cast<std::uint8_t*>(input.data());
    zlib.avail_in = uInt(input.size());
    zlib.next_out = piece.data();
    zlib.avail_out = uInt(piece.size());
    deflate(&zlib, flush);
    return TBytes(piece.begin(), piece.end() - zlib.avail_out);
  };
  stream = deflated(bytes, Z_FULL_FLUSH);
  const TBytes zeros = mebibytes > 0 ? deflated(TBytes(std::size_t(1) << 20, 0), Z_FULL_FLUSH) : TBytes{};
  for (int i = 0; i < mebibytes; ++i) stream.insert(stream.end(), zeros.begin(), zeros.end());
  const TBytes last = deflated({}, Z_FINISH);
  stream.insert(stream.end(), last.begin(), last.end());
  deflateEnd(&zlib);
  return stream;
}

// The headers of a black-and-white BMP file image of width x height; its
// rows follow, as many bytes as the returned size says.
TBytes OneBitBMPHeaders(int width, int height, std::int64_t& size) {
  const std::int64_t stride = (std::int64_t(width) + 31) / 32 * 4;
  const std::uint32_t offset = 14 + 40 + 2 * 4;
  size = offset + stride * height;
  TBytes bmp{'B', 'M'};
  AppendU32LE(bmp, std::uint32_t(size));
  AppendU32LE(bmp, 0);
  AppendU32LE(bmp, offset);
  for (const std::uint32_t field : {40u, std::uint32_t(width), std::uint32_t(height)}) AppendU32LE(bmp, field);
  AppendU16LE(bmp, 1);  // planes
  AppendU16LE(bmp, 1);  // bits
  for (int i = 0; i < 6; ++i) AppendU32LE(bmp, 0);
  for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu}) AppendU32LE(bmp, colour);
  return bmp;
}

struct TLoadSettings {
  TFrameSize Fit{0, 0};
  int Threads = 2;
  std::int64_t Budget = TBitmap360::kDefaultLoadBudget;
};

// What the store made of the file or folder: its message, the frames it loaded and its
// count, and the boxes it showed.
std::string Load(const std::string& path, TLoadSettings settings = {}) {
  RecordingDialogs dialogs;
  TBitmap360 store(nullptr);
  store.SetFitBox(settings.Fit.Width, settings.Fit.Height);
  store.SetLoadThreads(settings.Threads);
  store.SetLoadBudget(settings.Budget);
  int loaded = 0;
  store.OnImageLoaded = [&](TObject*) { ++loaded; };
  std::string outcome = "read";
  try {
    // A .360 container, or a folder of frame files.
    store.LoadFrom(*OpenFrameSource({path}));
  } catch (const Exception& e) {
    outcome = "refused: " + e.Message();
  }
  outcome += "; " + std::to_string(loaded) + " of " + std::to_string(store.Count()) + " frames";
  for (const TDialogRequest& shown : dialogs.Shown) outcome += "; shown: " + shown.Text;
  return outcome;
}

// k360 info's measure of the frames from their headers.
std::string Measure(const std::string& path) {
  const TLoadMemory memory = MeasureContainer(path, kViewerBox);
  return std::to_string(memory.Frames) + " frames measured";
}

// k360 thumbnail's frame 0, read and decoded under the thumbnailer's limits.
std::string Thumbnail(const std::string& path) {
  RecordingDialogs dialogs;
  try {
    TMemoryStream datastream;
    ReadFirstFrame(path, kThumbnailLimits, {256, 256}, datastream);
    TBitmap360 store(nullptr);
    store.SetFitBox(256, 256);
    store.SetInputLimits(kThumbnailLimits);
    store.ReplaceFrame(datastream, true, 0);
    return "read";
  } catch (const Exception& e) {
    return "refused: " + e.Message();
  }
}

// A gray progressive datastream declaring width x height whose last scan is
// repeated until it has `scans` scans (a decoder warns of the repeats and
// goes on; the library, finding the scans' data short, warns of that
// first).
TBytes ManyScans(int width, int height, int scans) {
  const TBytes& small = CjpegFrame(16, 16, "-grayscale -progressive");
  std::size_t last = 0;
  int present = 0;
  for (std::size_t i = 0; i + 1 < small.size(); ++i)
    if (small[i] == 0xFF && small[i + 1] == 0xDA) last = i, ++present;
  const TBytes scan(small.begin() + std::ptrdiff_t(last), small.end() - 2);
  TBytes bytes(small.begin(), small.begin() + std::ptrdiff_t(last));
  for (int i = present - 1; i < scans; ++i) bytes.insert(bytes.end(), scan.begin(), scan.end());
  bytes.push_back(0xFF);
  bytes.push_back(0xD9);
  return WithDeclaredSize(bytes, width, height);
}

TBytes Declaring(int width, int height) { return WithDeclaredSize(CjpegFrame(16, 16, "-grayscale"), width, height); }

struct TLimitCase {
  std::string Name;
  std::function<std::string(const TempDir&)> Run;  // in the child
  std::string Expected;
  std::int64_t AddressSpace = kAddressSpaceAllowance;
};

class HostileLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(HostileLimits, RefusedInBoundedTimeAndMemory) {
  const TLimitCase& c = GetParam();
  TempDir dir;
#ifndef HOSTILE_SANITIZED
  StartingAddressSpaceKiB();  // found here, before the child's own bounds
#endif
  const TChildRun run = RunInChild([&] {
    LimitChild(c.AddressSpace);
    return c.Run(dir);
  });
  ASSERT_TRUE(run.Finished) << "killed: over its CPU time or address space, or crashed";
  EXPECT_EQ(run.Outcome, c.Expected);
  RecordProperty("peak KiB", std::to_string(run.PeakKiB));
}

const std::string kScansRefused = "Progressive JPEG image has more than 64 scans";

INSTANTIATE_TEST_SUITE_P(
    Limits, HostileLimits,
    ::testing::Values(
        TLimitCase{
            "ThousandsOfProgressiveScans",
            [](const TempDir& dir) { return Load(WrittenFile(dir, ContainerBytes({ManyScans(2048, 2048, 20000)}))); },
            "refused: " + kScansRefused + "; 0 of 1 frames; shown: Corrupt JPEG data: premature end of data segment"},
        TLimitCase{"ThousandsOfScansInTheThumbnail",
                   [](const TempDir& dir) {
                     return Thumbnail(WrittenFile(dir, ContainerBytes({ManyScans(2048, 2048, 20000)})));
                   },
                   "refused: Progressive JPEG image has more than 32 scans"},
        TLimitCase{"FittedFramesDeclaring65500Squared",
                   [](const TempDir& dir) {
                     return Load(WrittenFile(dir, ContainerBytes(std::vector<TBytes>(4, Declaring(65500, 65500)))),
                                 {.Fit = {640, 480}});
                   },
                   "refused: Out of memory; 0 of 4 frames"},
        TLimitCase{
            "AFailedFrameStopsTheWorkersOnHeavyFrames",
            [](const TempDir& dir) {
              std::vector<TBytes> frames{ManyScans(64, 64, 200)};
              for (int i = 0; i < 20; ++i) frames.push_back(ManyScans(11000, 11000, 120));
              // A budget they fit, so that the workers start on them.
              return Load(WrittenFile(dir, ContainerBytes(frames)), {.Threads = 4, .Budget = std::int64_t(64) << 30});
            },
            "refused: " + kScansRefused + "; 0 of 21 frames; shown: Corrupt JPEG data: premature end of data segment"},
        TLimitCase{"TheBudgetBoundsWhatIsDecoded",
                   [](const TempDir& dir) {
                     return Load(WrittenFile(dir, ContainerBytes(std::vector<TBytes>(20, Declaring(4096, 4096)))),
                                 {.Budget = std::int64_t(64) << 20});
                   },
                   "refused: Out of memory; 0 of 20 frames"},
        TLimitCase{"FiveMillionEmptyRecords",
                   [](const TempDir& dir) {
                     TBytes count;
                     AppendU32LE(count, 5'000'000);
                     return Load(SparseFile(dir, count, 4 + 4 * std::int64_t(5'000'000)));
                   },
                   "refused: Range check error; 0 of 0 frames"},
        TLimitCase{"ASparse2GiBFrameOfZeros",
                   [](const TempDir& dir) {
                     TBytes head;
                     AppendU32LE(head, 1);
                     AppendU32LE(head, 0x7FFFFFFF);
                     const std::string path = SparseFile(dir, head, 8 + std::int64_t(0x7FFFFFFF));
                     return Load(path) + " | " + Measure(path) + " | " + Thumbnail(path);
                   },
                   "refused: Not a JPEG file: starts with 0x00 0x00; 0 of 1 frames | 0 frames measured | "
                   "refused: Not a JPEG file: starts with 0x00 0x00"},
        // Each new thread asks for a 2 GiB stack, more than the address space
        // left: no worker starts, and the loading thread decodes every frame.
        TLimitCase{"WorkersThatCannotStartLeaveTheFramesToTheLoadingThread",
                   [](const TempDir& dir) {
                     pthread_attr_t attributes;
                     ::pthread_attr_init(&attributes);
                     ::pthread_attr_setstacksize(&attributes, std::size_t(2) << 30);
                     ::pthread_setattr_default_np(&attributes);
                     return Load(WrittenFile(dir, ContainerBytes(std::vector<TBytes>(6, CjpegFrame(16, 16)))),
                                 {.Threads = 4});
                   },
                   "read; 6 of 6 frames"},
        // Records and files that go on far beyond their datastream: read
        // only as far as the library reads, on every worker at once.
        TLimitCase{"RecordsThatGoOnAfterTheirDatastream",
                   [](const TempDir& dir) {
                     return Load(SparseContainer(dir, std::vector<TBytes>(16, CjpegFrame(640, 480)), k450MiB),
                                 {.Threads = 4});
                   },
                   "read; 16 of 16 frames"},
        TLimitCase{"FrameFilesThatGoOnAfterTheirDatastream",
                   [](const TempDir& dir) {
                     return Load(SparseFolder(dir, CjpegFrame(640, 480), 16, k450MiB), {.Threads = 4});
                   },
                   "read; 16 of 16 frames"},
        TLimitCase{"ARecordWithoutAnEndGoesOnPastWhatItsImageCanHold",
                   [](const TempDir& dir) {
                     return Load(
                         SparseContainer(dir, std::vector<TBytes>(4, WithoutEnd(CjpegFrame(640, 480))), k450MiB),
                         {.Threads = 4});
                   },
                   "refused: no end-of-image marker within the bytes a 640x480 image can take; 0 of 4 frames"},
        // k360 pack's JPEG files, read as the viewer reads frame files.
        TLimitCase{"PackedJPEGFilesThatGoOnAfterTheirDatastream",
                   [](const TempDir& dir) {
                     SparseFileIn(dir, "a.jpg", CjpegFrame(640, 480), k1500MB);
                     SparseFileIn(dir, "b.jpg", CjpegFrame(640, 480), 400 << 20);
                     return Pack(dir, {"a.jpg", "b.jpg"});
                   },
                   "exit 0; records of " + std::to_string(CjpegFrame(640, 480).size()) + " " +
                       std::to_string(CjpegFrame(640, 480).size()) + " bytes"},
        TLimitCase{"APackedJPEGFileWithoutAnEnd",
                   [](const TempDir& dir) {
                     SparseFileIn(dir, "a.jpg", WithoutEnd(CjpegFrame(640, 480)), k1500MB);
                     return Pack(dir, {"a.jpg"});
                   },
                   "exit 1: k360: a.jpg: no end-of-image marker within the bytes a 640x480 image can take"},
        // A small BMP file whose pixels in 24 bits would take gigabytes.
        TLimitCase{"APackedOneBitBMPOf23000Squared",
                   [](const TempDir& dir) {
                     std::int64_t size = 0;
                     const TBytes headers = OneBitBMPHeaders(23000, 23000, size);
                     SparseFileIn(dir, "big.bmp", headers, size);
                     return Pack(dir, {"big.bmp"});
                   },
                   "exit 1: k360: big.bmp: BMP: an image of 23000x23000 pixels is too large"},
        // A PNG is decoded once: its rows are fitted where they lie, in an
        // address space that holds them once and not twice.
        TLimitCase{"APackedPNGIsHeldOnce",
                   [](const TempDir& dir) {
                     const std::uint32_t side = 4096;
                     WriteFileBytes(dir / "square.png",
                                    PNGFile(side, side, 1, 3, ZlibStream(TBytes(side * (1 + side / 8), 0))));
                     const std::string packed = Pack(dir, {"square.png"}, "--fit 640x480", 72000);
                     return packed.substr(0, packed.find(';'));
                   },
                   "exit 0"},
        // Image data that goes on inflating past the image: 12 MB that
        // inflate to 12 GiB behind 64 x 64 pixels.
        TLimitCase{"APackedPNGWhoseImageDataInflatesToGigabytes",
                   [](const TempDir& dir) {
                     WriteFileBytes(dir / "bomb.png",
                                    PNGFile(64, 64, 8, 2, ZlibStream(TBytes(64 * (1 + 64 * 3), 0), 12 * 1024)));
                     return Pack(dir, {"bomb.png"});
                   },
                   "exit 1: k360: bomb.png: not a readable PNG image: its image data inflates to more than its 64x64 "
                   "pixels hold"},
        // A chunk after the header that declares nearly 2 GB in a file of
        // a hundred bytes.
        TLimitCase{"APackedPNGWithAChunkDeclaringGigabytes",
                   [](const TempDir& dir) {
                     TBytes png = PNGFile(2, 62, 4, 3, ZlibStream(TBytes(62 * 2, 0)));
                     const TBytes lying{0x73, 0x73, 0x73, 0x73, 's', 's', 's', 's', 1, 2, 3, 4};
                     png.insert(png.begin() + 33, lying.begin(), lying.end());
                     WriteFileBytes(dir / "lying.png", png);
                     return Pack(dir, {"lying.png"}, "", 392000);
                   },
                   "exit 1: k360: lying.png: not a readable PNG image: a chunk declares 1936946035 bytes, more than "
                   "the file holds"}),
    [](const ::testing::TestParamInfo<TLimitCase>& info) { return info.param.Name; });

}  // namespace
