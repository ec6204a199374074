// Spins in rows through k360 as a user runs it: pack lays them out (--rows,
// --start-row, --reverse, or the rows the inputs make) and writes the
// trailer, info and verify say it or why it was ignored, unpack writes row
// folders that pack and the viewer read back as the same rows. Frames are
// the real bike34 photographs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "img360/bitmap360.h"
#include "tests/k360/k360_run.h"
#include "tests/support/containers.h"
#include "tests/support/spin_trailers.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBikeFrames = 34;

// Frame i of the bike34 sequence, round and round.
TBytes BikeFrame(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "spins/bike34/frame_%03d.jpg", i % kBikeFrames + 1);
  return ReadFileBytes(TestData(name));
}

std::vector<TBytes> BikeFrames(const std::vector<int>& order) {
  std::vector<TBytes> frames;
  for (int i : order) frames.push_back(BikeFrame(i));
  return frames;
}

// The paths under the folder, quoted, for a command line: "a b/c" names a and b/c.
std::string Paths(const fs::path& folder, const std::string& names) {
  std::istringstream words(names);
  std::string args, name;
  while (words >> name) args += " " + Q(folder / name);
  return args;
}

// The bytes a container holds after its frame records.
TBytes Tail(const TBytes& container) {
  const std::size_t records = ContainerBytes(ContainerFrames(container)).size();
  return TBytes(container.begin() + std::ptrdiff_t(records), container.end());
}

TBytes TrailerOf(const TSpinLayout& layout) {
  const std::vector<std::uint8_t> bytes = SpinTrailerBytes(layout);
  return TBytes(bytes.begin(), bytes.end());
}

// The inputs every pack case chooses from, under `in`: six frames in one
// folder; two row folders named so that plain text order would be wrong;
// row folders of unequal length; names that carry a row and a frame number,
// of equal and of unequal rows.
void MakeInputs(const fs::path& in) {
  for (const char* folder : {"flat", "rows/r2", "rows/r10", "unequal/r1", "unequal/r2", "named", "unequalnames"})
    fs::create_directories(in / folder);
  for (int i = 0; i < 6; ++i) WriteFileBytes(in / "flat" / ("frame_" + std::to_string(i + 1) + ".jpg"), BikeFrame(i));
  for (int i = 0; i < 3; ++i) {
    const std::string frame = "frame_" + std::to_string(i + 1) + ".jpg";
    WriteFileBytes(in / "rows/r2" / frame, BikeFrame(i));
    WriteFileBytes(in / "rows/r10" / frame, BikeFrame(i + 3));
    WriteFileBytes(in / "unequal/r1" / frame, BikeFrame(i));
    if (i < 2) WriteFileBytes(in / "unequal/r2" / frame, BikeFrame(i + 3));
    const std::string number = "0" + std::to_string(i + 1);
    WriteFileBytes(in / "named" / ("shoe_1_" + number + ".jpg"), BikeFrame(i));
    WriteFileBytes(in / "named" / ("shoe_2_" + number + ".jpg"), BikeFrame(i + 3));
    WriteFileBytes(in / "unequalnames" / ("shoe_1_" + number + ".jpg"), BikeFrame(i));
    if (i < 2) WriteFileBytes(in / "unequalnames" / ("shoe_2_" + number + ".jpg"), BikeFrame(i + 3));
  }
}

// Row-numbered names in an order of their own: frames 5, 0, 3, 2, 1, 4.
constexpr const char* kScrambled =
    "named/shoe_2_03.jpg named/shoe_1_01.jpg named/shoe_2_01.jpg named/shoe_1_03.jpg named/shoe_1_02.jpg "
    "named/shoe_2_02.jpg";
const std::vector<int> kInOrder = {0, 1, 2, 3, 4, 5};
const std::vector<int> kScrambledOrder = {5, 0, 3, 2, 1, 4};

struct PackRowsCase {
  const char* name;
  const char* inputs;  // under the inputs' folder
  const char* options;
  int status;
  std::string says;             // packed: the lines after the first on standard output; otherwise on standard error
  std::vector<int> order = {};  // the frames packed, in the file's order
  std::optional<TSpinLayout> trailer = std::nullopt;
};
void PrintTo(const PackRowsCase& c, std::ostream* os) { *os << c.name; }

const std::string kRowsOfTwo = "layout: 3 rows of 2 frames (row 0 the lowest), start row 0\ndirection: as shot\n";
const std::string kRowsOfThree = "layout: 2 rows of 3 frames (row 0 the lowest), start row 0\ndirection: as shot\n";

const PackRowsCase kPackRows[] = {
    {"RowsCutTheFramesInOrder", "flat", "--rows 3", 0, kRowsOfTwo, kInOrder, TSpinLayout{3, 2, 0, false}},
    {"StartRowAndReverse", "flat", "--rows=3 --start-row 2 --reverse", 0,
     "layout: 3 rows of 2 frames (row 0 the lowest), start row 2\ndirection: reversed\n", kInOrder,
     TSpinLayout{3, 2, 2, true}},
    {"OneRowReversed", "flat", "--reverse", 0,
     "layout: 1 row of 6 frames (row 0 the lowest), start row 0\ndirection: reversed\n", kInOrder,
     TSpinLayout{1, 6, 0, true}},
    {"OneRowAsShotHasNoTrailer", "flat", "--rows 1 --start-row 0", 0, "", kInOrder},
    {"RowFoldersInNaturalOrder", "rows", "", 0, kRowsOfThree, kInOrder, TSpinLayout{2, 3, 0, false}},
    {"RowFoldersCutAgain", "rows", "--rows 3", 0, kRowsOfTwo, kInOrder, TSpinLayout{3, 2, 0, false}},
    {"RowNumberedNames", kScrambled, "", 0, kRowsOfThree, kInOrder, TSpinLayout{2, 3, 0, false}},
    {"RowsOneKeepsTheOrderGiven", kScrambled, "--rows 1", 0, "", kScrambledOrder},
    {"RowsCutTheOrderGiven", kScrambled, "--rows 2 --start-row 1", 0,
     "layout: 2 rows of 3 frames (row 0 the lowest), start row 1\ndirection: as shot\n", kScrambledOrder,
     TSpinLayout{2, 3, 1, false}},
    {"NotDivisible", "flat", "--rows 4", 1, "k360: --rows 4: 6 frames do not make 4 rows of equal length\n"},
    {"MoreRowsThanFrames", "flat", "--rows 7", 1, "k360: --rows 7: 6 frames do not make 7 rows of equal length\n"},
    {"StartRowBeyondTheRows", "flat", "--rows 3 --start-row 3", 2,
     "k360 pack: --start-row 3, but the frames lie in 3 rows, 0 to 2\n"},
    {"StartRowOfOneRow", "flat", "--start-row 1", 2,
     "k360 pack: --start-row 1, but the frames lie in one row, row 0\n"},
    {"StartRowBeyondTheFolders", "rows", "--start-row 2", 2,
     "k360 pack: --start-row 2, but the frames lie in 2 rows, 0 to 1\n"},
    {"NoRows", "flat", "--rows 0", 2, "k360 pack: --rows takes a number from 1 to 536870911, not '0'\n"},
    {"RowsInWords", "flat", "--rows=three", 2, "k360 pack: --rows takes a number from 1 to 536870911, not 'three'\n"},
    {"NegativeStartRow", "flat", "--start-row -1", 2,
     "k360 pack: --start-row takes a number from 0 to 536870911, not '-1'\n"},
    {"RowsWithoutAValue", "flat", "--rows", 2, "k360 pack: --rows needs a value\n"},
    {"UnequalRowFolders", "unequal", "", 1,
     "unequal: Row r2 has 2 frames and the first row has 3: the rows of a spin must all have as many frames\n"},
    {"UnequalRowNames", "unequalnames", "", 1,
     "k360: Row 2 has 2 frames and the first row has 3: the rows of a spin must all have as many frames\n"},
};

class K360PackRows : public testing::TestWithParam<PackRowsCase> {};

TEST_P(K360PackRows, LaysTheFramesOutOrSaysWhy) {
  const PackRowsCase& c = GetParam();
  TempDir dir;
  MakeInputs(dir / "in");
  fs::create_directory(dir / "out");
  const fs::path out = dir / "out" / "spin.360";
  TRun run = K360("pack -o " + Q(out) + Paths(dir / "in", c.inputs) + " " + c.options);
  ASSERT_EQ(run.Status, c.status) << run.Err;
  if (c.status != 0) {
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_empty(dir / "out")) << "no file and no temporary left";
    return;
  }
  EXPECT_EQ(run.Out, out.string() + ": 6 frames, 480x327\n" + c.says);
  const TBytes packed = ReadFileBytes(out);
  EXPECT_EQ(ContainerFrames(packed), BikeFrames(c.order));
  EXPECT_EQ(Tail(packed), c.trailer ? TrailerOf(*c.trailer) : TBytes{});
}

INSTANTIATE_TEST_SUITE_P(Rows, K360PackRows, testing::ValuesIn(kPackRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What info and verify say of six frames followed by a trailer, good or
// ignored; everything else they say is what they say of the frames alone.
struct TrailerCase {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& trailer);  // of a trailer of 3 rows of 2 reversed, from row 1
  std::string infoLines;                               // after the first line
  std::string verified;                                // verify's line after the file's name, or "" when it fails
  std::string verifyFails = "";                        // what verify fails with, when not the info lines
};
void PrintTo(const TrailerCase& c, std::ostream* os) { *os << c.name; }

const TrailerCase kTrailers[] = {
    {"ThreeRowsReversed", [](auto&) {},
     "layout: 3 rows of 2 frames (row 0 the lowest), start row 1\ndirection: reversed\n",
     ": 6 frames in 3 rows of 2, all decode cleanly\n"},
    {"OneRowAsShot",
     [](auto& b) {
       b = SpinTrailerBytes({1, 6, 0, false});
     },
     "", ": 6 frames, all decode cleanly\n"},
    {"NotATrailer", [](auto& b) { b[0] = 'X'; }, "", ": 6 frames, all decode cleanly\n"},
    {"BadChecksum", [](auto& b) { b[13] ^= 1; },
     "trailer ignored: its checksum does not match; the frames are one row\n", ""},
    {"UnknownVersion", [](auto& b) { b[8] = 2; },
     "trailer ignored: version 2, this program reads version 1; the frames are one row\n", ""},
    {"RowsTimesFramesNotTheCount", [](auto& b) { SetTrailerField(b, kTrailerFramesAt, 3); },
     "trailer ignored: 3 rows of 3 frames, but the file holds 6 frames; the frames are one row\n", ""},
    {"AbsurdCounts", [](auto& b) { SetTrailerField(b, kTrailerRowsAt, 0xFFFFFFFFu); },
     "trailer ignored: 4294967295 rows of 2 frames, but the file holds 6 frames; the frames are one row\n", ""},
    {"StartRowOutOfRange", [](auto& b) { SetTrailerField(b, kTrailerStartAt, 3); },
     "trailer ignored: start row 3 of 3 rows; the frames are one row\n", ""},
    {"CutShort", [](auto& b) { b.resize(20); }, "trailer ignored: cut short; the frames are one row\n", ""},
    // Read as far as this version knows: the viewer opens it in rows.
    {"ReservedFlagBits", [](auto& b) { SetTrailerField(b, kTrailerFlagsAt, 0xFFFFFFFEu); },
     "layout: 3 rows of 2 frames (row 0 the lowest), start row 1\ndirection: as shot\n"
     "warning: trailer flags 0xFFFFFFFE set reserved bits (only bit 0, the direction, is read)\n",
     "", "trailer flags 0xFFFFFFFE set reserved bits (only bit 0, the direction, is read)\n"},
    {"AReservedBitBesideTheDirection", [](auto& b) { SetTrailerField(b, kTrailerFlagsAt, 0x80000001u); },
     "layout: 3 rows of 2 frames (row 0 the lowest), start row 1\ndirection: reversed\n"
     "warning: trailer flags 0x80000001 set reserved bits (only bit 0, the direction, is read)\n",
     "", "trailer flags 0x80000001 set reserved bits (only bit 0, the direction, is read)\n"},
};

class K360Trailer : public testing::TestWithParam<TrailerCase> {};

TEST_P(K360Trailer, InfoAndVerifySayTheRowsOrWhyTheTrailerWasIgnored) {
  const TrailerCase& c = GetParam();
  TempDir dir;
  const TBytes frames = ContainerBytes(BikeFrames(kInOrder));
  std::vector<std::uint8_t> trailer = SpinTrailerBytes({3, 2, 1, true});
  c.damage(trailer);
  const fs::path plain = dir / "plain.360", file = dir / "rows.360";
  WriteFileBytes(plain, frames);
  WriteFileBytes(file, WithTrailer(frames, trailer));

  TRun reference = K360("info " + Q(plain));
  TRun info = K360("info " + Q(file));
  ASSERT_EQ(info.Status, 0) << info.Err;
  const std::string firstLine = file.string() + ": 6 frames\n";
  EXPECT_EQ(info.Out, firstLine + c.infoLines + reference.Out.substr(reference.Out.find('\n') + 1));

  TRun verify = K360("verify " + Q(file));
  if (!c.verified.empty()) {
    EXPECT_EQ(verify.Status, 0) << verify.Err;
    EXPECT_EQ(verify.Out, file.string() + c.verified);
  } else {
    EXPECT_EQ(verify.Status, 1);
    EXPECT_EQ(verify.Err, "k360: " + file.string() + ": " + (c.verifyFails.empty() ? c.infoLines : c.verifyFails));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, K360Trailer, testing::ValuesIn(kTrailers),
                         [](const auto& info) { return std::string(info.param.name); });

// 36 frames packed in 3 rows, unpacked to row folders and packed again from
// them: the same bytes. What folders cannot keep (the start row, the
// direction) unpack says as the options that give it back.
TEST(K360RowsRoundTrip, PackUnpackPackGivesTheSameFile) {
  TempDir dir;
  fs::create_directory(dir / "frames");
  for (int i = 0; i < 36; ++i) WriteFileBytes(dir / "frames" / ("frame_" + std::to_string(i) + ".jpg"), BikeFrame(i));
  const struct {
    std::string options;
    std::string says;  // unpack's second line
  } cases[] = {
      {"--rows 3", ""},
      {"--rows 3 --start-row 1 --reverse",
       "the folders keep the rows, not the start row or the direction: pack them with --start-row 1 --reverse\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir work;
    ASSERT_EQ(K360("pack -o " + Q(work / "a.360") + " " + Q(dir / "frames") + " " + c.options).Status, 0);
    TRun unpack = K360("unpack " + Q(work / "a.360") + " " + Q(work / "out"));
    ASSERT_EQ(unpack.Status, 0) << unpack.Err;
    EXPECT_EQ(unpack.Out,
              (work / "a.360").string() + ": 36 frames in 3 rows to " + (work / "out").string() + "\n" + c.says);
    const std::vector<std::string> tree = FolderTree(work / "out");
    ASSERT_EQ(tree.size(), 39u);
    EXPECT_EQ(tree[0], "row_0");
    EXPECT_EQ(tree[1], "row_0/frame_000.jpg");
    EXPECT_EQ(tree[38], "row_2/frame_011.jpg");
    EXPECT_EQ(ReadFileBytes(work / "out" / "row_1" / "frame_000.jpg"), BikeFrame(12));

    // The folder reads as the same rows where the viewer reads it...
    TRun info = K360("info " + Q(work / "out"));
    EXPECT_NE(info.Out.find("layout: 3 rows of 12 frames (row 0 the lowest), start row 0\n"), std::string::npos)
        << info.Out;
    // ...and packs, with what unpack said, into the same bytes.
    const std::string again = c.options.substr(std::string("--rows 3").size());
    TRun repack = K360("pack -o " + Q(work / "b.360") + " " + Q(work / "out") + again);
    ASSERT_EQ(repack.Status, 0) << repack.Err;
    EXPECT_EQ(ReadFileBytes(work / "b.360"), ReadFileBytes(work / "a.360"));
  }
}

// A reader that knows only the frames stops before the trailer: the store
// loads the rowed file as the 36 frames of the file without one.
TEST(K360RowsRoundTrip, ThePlainContainerReaderLoadsTheSameFrames) {
  TempDir dir;
  fs::create_directory(dir / "frames");
  for (int i = 0; i < 36; ++i) WriteFileBytes(dir / "frames" / ("frame_" + std::to_string(i) + ".jpg"), BikeFrame(i));
  ASSERT_EQ(K360("pack -o " + Q(dir / "rows.360") + " --rows 3 " + Q(dir / "frames")).Status, 0);
  ASSERT_EQ(K360("pack -o " + Q(dir / "one.360") + " " + Q(dir / "frames")).Status, 0);
  ASSERT_EQ(Tail(ReadFileBytes(dir / "rows.360")), TrailerOf({3, 12, 0, false}));

  TBitmap360 rows(nullptr), one(nullptr);
  rows.LoadFromFile((dir / "rows.360").string());
  one.LoadFromFile((dir / "one.360").string());
  ASSERT_EQ(rows.Count(), 36);
  ASSERT_EQ(one.Count(), 36);
  for (int i = 0; i < 36; ++i) {
    TMemoryStream& a = *rows.Frame(i);
    TMemoryStream& b = *one.Frame(i);
    ASSERT_EQ(TBytes(a.Memory(), a.Memory() + a.Size()), TBytes(b.Memory(), b.Memory() + b.Size())) << "frame " << i;
  }
}

// Unpacking rows into a folder that holds files (--force): a row folder it
// has receives the frames, one it lacks comes whole; a row's name taken by a
// link or a file is refused before anything moves.
TEST(K360RowsUnpack, ForcedIntoAFolderThatHoldsFiles) {
  TempDir dir;
  WriteFileBytes(dir / "rows.360",
                 WithTrailer(ContainerBytes(BikeFrames(kInOrder)), SpinTrailerBytes({3, 2, 0, false})));
  const auto prepare = [&] {
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out" / "row_0");
    WriteFileBytes(dir / "out" / "row_0" / "frame_000.jpg", {'x'});
    WriteFileBytes(dir / "out" / "notes.txt", {'n'});
  };
  prepare();
  TRun run = K360("unpack --force " + Q(dir / "rows.360") + " " + Q(dir / "out"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(FolderTree(dir / "out"),
            (std::vector<std::string>{"notes.txt", "row_0", "row_0/frame_000.jpg", "row_0/frame_001.jpg", "row_1",
                                      "row_1/frame_000.jpg", "row_1/frame_001.jpg", "row_2", "row_2/frame_000.jpg",
                                      "row_2/frame_001.jpg"}));
  EXPECT_EQ(ReadFileBytes(dir / "out" / "row_0" / "frame_000.jpg"), BikeFrame(0));
  EXPECT_EQ(ReadFileBytes(dir / "out" / "row_2" / "frame_001.jpg"), BikeFrame(5));

  fs::create_directory(dir / "elsewhere");
  const struct {
    const char* name;
    void (*take)(const fs::path& out, const fs::path& elsewhere);
    const char* says;
  } refused[] = {
      {"LinkedRow",
       [](const fs::path& out, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, out / "row_1"); },
       "row_1: a symbolic link; give a folder of its own"},
      {"FileAsRow", [](const fs::path& out, const fs::path&) { WriteFileBytes(out / "row_2", {'f'}); },
       "row_2: exists and is not a folder"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    prepare();
    c.take(dir / "out", dir / "elsewhere");
    const std::vector<std::string> before = FolderTree(dir / "out");
    run = K360("unpack --force " + Q(dir / "rows.360") + " " + Q(dir / "out"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    EXPECT_EQ(FolderTree(dir / "out"), before);
    EXPECT_EQ(ReadFileBytes(dir / "out" / "row_0" / "frame_000.jpg"), (TBytes{'x'}));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing written through a link";
    EXPECT_EQ(FolderTree(dir.Path()).size(), FolderTree(dir / "out").size() + 3) << "no temporary folder left";
  }
}

// A rename the checks cannot foresee fails after frames have moved (a row
// folder this user may not write to): what moved is put back, and the files
// it replaced are in their places again.
TEST(K360RowsUnpack, ForcedUnpackThatFailsHalfWayPutsBackWhatMoved) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  TempDir dir;
  WriteFileBytes(dir / "rows.360",
                 WithTrailer(ContainerBytes(BikeFrames(kInOrder)), SpinTrailerBytes({3, 2, 0, false})));
  fs::create_directories(dir / "out" / "row_0");
  WriteFileBytes(dir / "out" / "row_0" / "frame_000.jpg", {'x'});
  fs::create_directories(dir / "out" / "row_1");
  fs::permissions(dir / "out" / "row_1", fs::perms::owner_read | fs::perms::owner_exec);
  const std::vector<std::string> before = FolderTree(dir / "out");
  TRun run = K360("unpack --force " + Q(dir / "rows.360") + " " + Q(dir / "out"));
  fs::permissions(dir / "out" / "row_1", fs::perms::owner_all);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("row_1/frame_000.jpg"), std::string::npos) << run.Err;
  EXPECT_EQ(FolderTree(dir / "out"), before);
  EXPECT_EQ(ReadFileBytes(dir / "out" / "row_0" / "frame_000.jpg"), (TBytes{'x'}));
  EXPECT_EQ(FolderTree(dir.Path()).size(), FolderTree(dir / "out").size() + 2) << "no temporary folder left";
}

// A trailer that is ignored leaves the frames one row: unpack says so and
// writes them as it writes any file of one row.
TEST(K360RowsUnpack, AnIgnoredTrailerUnpacksAsOneRow) {
  TempDir dir;
  std::vector<std::uint8_t> trailer = SpinTrailerBytes({3, 2, 0, false});
  trailer[13] ^= 1;
  WriteFileBytes(dir / "rows.360", WithTrailer(ContainerBytes(BikeFrames(kInOrder)), trailer));
  for (const std::string bmp : {"", "--bmp "}) {
    SCOPED_TRACE(bmp);
    const fs::path out = dir / (bmp.empty() ? "jpg" : "bmp");
    TRun run = K360("unpack " + bmp + Q(dir / "rows.360") + " " + Q(out));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "k360: " + (dir / "rows.360").string() +
                           ": warning: trailer ignored: its checksum does not match; unpacked as one row\n");
    EXPECT_EQ(FolderTree(out).size(), 6u);
    EXPECT_TRUE(fs::exists(out / (bmp.empty() ? "frame_005.jpg" : "frame_005.bmp")));
  }
}

}  // namespace
