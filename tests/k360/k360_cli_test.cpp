// The k360 program run as a user runs it, on the real bike34 frames and on
// containers broken on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "tests/k360/k360_run.h"
#include "tests/support/bitmap_samples.h"
#include "tests/support/containers.h"
#include "tests/support/jpeg_maker.h"
#include "tests/support/pnm_image.h"
#include "tests/support/spin_trailers.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Without its last bytes.
TBytes Cut(TBytes bytes, std::size_t drop) {
  // The subtraction is unsigned, so drop must not exceed the size: it would wrap round to a huge
  // length.
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Bike(0) to Bike(2) are these frames in the order they turn, which is also the order the tests
// expect in a container.
const char* const kBikeFrames[] = {"frame_008.jpg", "frame_009.jpg", "frame_010.jpg"};

// Reads the file anew on each call, so a caller may shorten or patch what it gets without touching
// another test's frame. The index is not checked and must be 0, 1 or 2.
TBytes Bike(int i) { return ReadFileBytes(TestData(std::string("spins/bike34/") + kBikeFrames[i])); }

// The three frames in a folder named so that plain text order would be wrong.
fs::path BikeFolder(const TempDir& dir) {
  fs::path folder = dir / "bike";
  fs::create_directory(folder);
  WriteFileBytes(folder / "frame_8.jpg", Bike(0));
  // The ending in capitals has to count as a JPEG's, and notes.txt below has to be passed over:
  // the tests that use this folder expect exactly three frames from it.
  WriteFileBytes(folder / "frame_9.JPEG", Bike(1));
  WriteFileBytes(folder / "frame_10.jpg", Bike(2));
  WriteFileBytes(folder / "notes.txt", {'x'});
  return folder;
}

// Every entry under the folder with what it holds: a file's bytes (a long
// one's size and hash, so that a failure prints short), a link's target,
// "folder" for a folder.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  // A path that is missing or is no folder gives the same empty map as an empty folder, so a
  // target that does not exist before or after a run compares equal.
  if (!fs::is_directory(folder)) return contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // The link is asked about first because is_directory follows links: a link to a folder would
    // otherwise be recorded as "folder" and its target lost.
    if (entry.is_symlink())
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      contents[name] = "folder";
    else {
      const TBytes bytes = ReadFileBytes(entry.path());
      const std::string text(bytes.begin(), bytes.end());
      // std::hash promises equal values for equal text only within one run of the program. That is
      // enough here, where both maps of a comparison are made in the same test; the number must
      // not be written into an expectation.
      contents[name] = bytes.size() <= 16 ? text
                                          : std::to_string(bytes.size()) + " bytes, hash " +
                                                std::to_string(std::hash<std::string>{}(text));
    }
  }
  return contents;
}

struct UsageCase {
  // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
  // be unique in its table. The same goes for the name field of the other row types below that
  // feed INSTANTIATE_TEST_SUITE_P.
  const char* name;
  const char* args;
  int status;
  const char* says;  // on standard output for 0, standard error otherwise
};

class K360Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(K360Usage, HelpVersionAndWrongUsage) {
  const UsageCase& c = GetParam();
  TRun run = K360(c.args);
  EXPECT_EQ(run.Status, c.status);
  // A fragment of the output is enough to match, so a row can give just the part of a message that
  // tells it from the others. Both streams are printed on a failure, since the text may have gone
  // to the wrong one.
  EXPECT_NE((c.status == 0 ? run.Out : run.Err).find(c.says), std::string::npos) << run.Out << run.Err;
  // Wrong usage must also point the user to --help, whatever else the message says.
  if (c.status == 2) {
    EXPECT_NE(run.Err.find("--help"), std::string::npos);
  }
}

// Status 2 is for a command line that makes no sense, as against status 1, which the later tests
// expect for input that fails. The test makes none of the files the rows name, so the mistake in
// the arguments has to be reported without them.
INSTANTIATE_TEST_SUITE_P(
    Rows, K360Usage,
    testing::Values(UsageCase{"ToolHelp", "--help", 0, "usage: k360 COMMAND"},
                    UsageCase{"Version", "--version", 0, "k360 " KELVARO_VERSION "\n"},
                    UsageCase{"VersionAmongOthers", "--version info", 2, "unknown command '--version'"},
                    UsageCase{"PackHelp", "pack --help", 0, "usage: k360 pack -o OUT.360 INPUT..."},
                    UsageCase{"InfoShortHelp", "info -h", 0, "usage: k360 info FILE.360"},
                    UsageCase{"VerifyHelp", "verify --help", 0, "usage: k360 verify FILE.360"},
                    UsageCase{"ThumbnailHelp", "thumbnail --help", 0, "usage: k360 thumbnail [-s SIZE]"},
                    // --help is help only alone: beside file names it is an option the command does not know.
                    UsageCase{"HelpBesideAFile", "unpack x.360 --help", 2, "unknown option --help"},
                    UsageCase{"ThumbnailHelpBesideFiles", "thumbnail --help out.png", 2, "unknown option --help"},
                    UsageCase{"NoCommand", "", 2, "no command given"},
                    UsageCase{"UnknownCommand", "frobnicate", 2, "unknown command 'frobnicate'"},
                    UsageCase{"PackNoOutput", "pack a.jpg", 2, "no output"},
                    UsageCase{"PackOutputWithoutName", "pack -o", 2, "-o needs a value"},
                    UsageCase{"PackNoInput", "pack -o x.360", 2, "no input frames"},
                    UsageCase{"PackUnknownOption", "pack -q -o x.360 a.jpg", 2, "unknown option -q"},
                    UsageCase{"PackOnlyDashes", "pack -o x.360 --", 2, "no input frames"},
                    UsageCase{"InfoNoFile", "info", 2, "give one container"},
                    UsageCase{"InfoTwoFiles", "info a.360 b.360", 2, "give one container"},
                    UsageCase{"InfoDashesAndAFile", "info a.360 -- b.360", 2, "give one container"},
                    UsageCase{"VerifyNoFile", "verify", 2, "give one container"},
                    UsageCase{"UnpackOneName", "unpack a.360", 2, "give a container and a folder"},
                    UsageCase{"UnpackUnknownOption", "unpack a.360 dir --jpg", 2, "unknown option --jpg"},
                    UsageCase{"OptionBeforeDashesStillAnOption", "unpack --jpg -- a.360 dir", 2,
                              "unknown option --jpg"},
                    UsageCase{"FitWithoutValue", "verify a.360 --fit", 2, "--fit needs a value"},
                    UsageCase{"FitZeroWidth", "verify a.360 --fit 0x480", 2,
                              "--fit takes WIDTHxHEIGHT, such as 640x480, each side from 1 to 65500, not '0x480'"},
                    UsageCase{"QualityOutOfRange", "pack -o x.360 a.jpg --quality=101", 2,
                              "--quality takes a number from 1 to 100, not '101'"},
                    UsageCase{"FlagGivenAValue", "unpack a.360 dir --bmp=yes", 2, "--bmp takes no value, not 'yes'"},
                    UsageCase{"FitNoHeight", "verify a.360 --fit=640x", 2, "not '640x'"},
                    UsageCase{"FitThreeSides", "info a.360 --fit 640x480x2", 2, "not '640x480x2'"},
                    UsageCase{"FitWithoutBMP", "unpack a.360 dir --fit 64x48", 2, "--fit goes with --bmp"}),
    [](const testing::TestParamInfo<UsageCase>& row) { return std::string(row.param.name); });

// After "--" every argument is a file name, even one named like an option:
// a thumbnailer handing over an input called --help gets a failed input
// (status 1, nothing written), never help with status 0.
TEST(K360Usage, DashesEndTheOptions) {
  TempDir dir;
  const fs::path in = dir / "in";
  // This folder is handed to K360 beside the arguments, and the files in it are named relative to
  // it. The outer folder holds nothing called --help, which is why the second thumbnail run has to
  // fail where the first succeeds.
  fs::create_directory(in);
  WriteFileBytes(in / "--help", ContainerBytes(1, {Bike(0)}));
  WriteFileBytes(in / "--help.360", ContainerBytes(1, {Bike(0)}));

  // The input the thumbnailer was handed is made a picture of.
  TRun thumbnail = K360("thumbnail -s 64 -- --help " + Q(dir / "t.png"), in.string());
  EXPECT_EQ(thumbnail.Status, 0) << thumbnail.Err;
  EXPECT_TRUE(fs::exists(dir / "t.png"));
  // Missing, it is a failed input with nothing written: never help.
  TRun missing = K360("thumbnail -- --help " + Q(dir / "u.png"), dir.Path().string());
  EXPECT_EQ(missing.Status, 1) << missing.Out << missing.Err;
  // Help goes to standard output with status 0, so an empty output rules out that the name was
  // read as the option.
  EXPECT_EQ(missing.Out, "");
  EXPECT_FALSE(fs::exists(dir / "u.png"));

  TRun verify = K360("verify -- --help.360", in.string());
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  TRun info = K360("info -- --help.360", in.string());
  EXPECT_EQ(info.Status, 0) << info.Err;
  EXPECT_NE(info.Out.find("--help.360: 1 frames"), std::string::npos) << info.Out;
  // Status 1 tells the two readings apart: had --fit been taken as the option without its value,
  // the run would end with status 2, as in the FitWithoutValue row.
  TRun packed = K360("pack -o " + Q(dir / "x.360") + " -- --fit", in.string());
  EXPECT_EQ(packed.Status, 1) << "--fit after -- is a missing input, not an option: " << packed.Err;
  EXPECT_FALSE(fs::exists(dir / "x.360"));
}

// A folder, or JPEG files, say what the container of the same frames says:
// the same table of frames and memory, under the name given.
TEST(K360EndToEnd, InfoAndVerifyReadAFolderAsTheContainerOfItsFrames) {
  TempDir dir;
  const fs::path folder = BikeFolder(dir);
  const fs::path container = dir / "bike.360";
  ASSERT_EQ(K360("pack -o " + Q(container) + " " + Q(folder)).Status, 0);

  // Drops the first line, which carries the name given and so differs between container and
  // folder; the rest must match to the byte. substr throws when there is no line break, so a run
  // that prints nothing ends the test here.
  const auto body = [](const std::string& out) { return out.substr(out.find('\n')); };
  TRun fromContainer = K360("info " + Q(container));
  TRun fromFolder = K360("info " + Q(folder));
  ASSERT_EQ(fromFolder.Status, 0) << fromFolder.Err;
  EXPECT_EQ(body(fromFolder.Out), body(fromContainer.Out));

  TRun verify = K360("verify " + Q(folder));
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("3 frames, all decode cleanly"), std::string::npos) << verify.Out;
  // The same frames given one by one, last first. What is checked is that all three are taken and
  // decode, not the order they end up in.
  verify =
      K360("verify " + Q(folder / "frame_10.jpg") + " " + Q(folder / "frame_9.JPEG") + " " + Q(folder / "frame_8.jpg"));
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("3 frames, all decode cleanly"), std::string::npos) << verify.Out;

  // Spoils the middle frame with 64 zero bytes, whose first two are the 0x00 0x00 of the message.
  // Read from a folder, the frame is named by its own file; read from a container, the same
  // trouble is told by frame number.
  WriteFileBytes(folder / "frame_9.JPEG", TBytes(64, 0));
  verify = K360("verify " + Q(folder));
  EXPECT_EQ(verify.Status, 1);
  EXPECT_EQ(verify.Err,
            "k360: " + (folder / "frame_9.JPEG").string() + ": not a JPEG image (it starts with 0x00 0x00)\n");
}

TEST(K360EndToEnd, PackInfoVerifyUnpackTheRealSequence) {
  TempDir dir;
  fs::path folder = BikeFolder(dir);
  fs::path container = dir / "bike.360";

  TRun pack = K360("pack -o " + Q(container) + " " + Q(folder));
  ASSERT_EQ(pack.Status, 0) << pack.Err;
  // Compares the whole container, so this one check covers the count, the order 8, 9, 10 and that
  // the JPEG bytes were copied and not encoded again.
  EXPECT_EQ(ReadFileBytes(container), ContainerBytes(3, {Bike(0), Bike(1), Bike(2)}))
      << "natural order, bytes as they are";
  EXPECT_EQ(fs::status(container).permissions() & fs::perms::owner_read, fs::perms::owner_read);

  TRun info = K360("info " + Q(container));
  ASSERT_EQ(info.Status, 0) << info.Err;
  EXPECT_NE(info.Out.find("3 frames"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find(std::to_string(Bike(1).size())), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("480x327"), std::string::npos) << info.Out;
  // 24-bit rows of 1440 bytes, 327 of them, after 54 bytes of headers.
  EXPECT_NE(info.Out.find("decoded memory: " + std::to_string(3 * (54 + 1440 * 327)) + " bytes"), std::string::npos)
      << info.Out;

  TRun verify = K360("verify " + Q(container));
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("3 frames"), std::string::npos);

  TRun unpack = K360("unpack " + Q(container) + " " + Q(dir / "out"));
  ASSERT_EQ(unpack.Status, 0) << unpack.Err;
  // Unpacked frames are named by their place in the container, counted from 0, and not by the
  // files they were packed from: frame_8.jpg comes back as frame_000.jpg.
  EXPECT_EQ(FolderNames(dir / "out"), (std::vector<std::string>{"frame_000.jpg", "frame_001.jpg", "frame_002.jpg"}));
  for (int i = 0; i < 3; ++i) {
    char name[32];
    // Builds the name with three digits and leading zeros, as unpack does: 1 gives frame_001.jpg.
    std::snprintf(name, sizeof name, "frame_%03d.jpg", i);
    EXPECT_EQ(ReadFileBytes(dir / "out" / name), Bike(i)) << name;
  }
}

// --bmp writes the store's own frames; their pixels are djpeg's.
TEST(K360EndToEnd, UnpackBMPGivesTheDecodedFrames) {
  TempDir dir;
  fs::path container = dir / "bike.360";
  // Leaves out the middle frame, so the second frame stored is frame_010.jpg. That is why
  // frame_001.bmp is held against that photograph below.
  WriteFileBytes(container, ContainerBytes(2, {Bike(0), Bike(2)}));
  TRun unpack = K360("unpack " + Q(container) + " " + Q(dir / "bmp") + " --bmp");
  ASSERT_EQ(unpack.Status, 0) << unpack.Err;
  EXPECT_EQ(FolderNames(dir / "bmp"), (std::vector<std::string>{"frame_000.bmp", "frame_001.bmp"}));

  fs::path ppm = dir / "ref.ppm";
  // djpeg runs with its default decoding settings and the pixels are compared without tolerance.
  // Another way of decoding, such as a faster DCT or simpler upsampling, can shift values by a
  // little and would fail the test.
  ASSERT_EQ(RunCommand("djpeg -pnm -outfile " + Q(ppm) + " " + Q(TestData("spins/bike34/frame_010.jpg"))), 0);
  TPNMImage reference = ReadPNM(ppm);
  TBitmap bitmap;
  TFileStream file((dir / "bmp" / "frame_001.bmp").string(), TFileMode::fmOpenRead);
  bitmap.LoadFromStream(file);
  // Both sizes are asserted before the loop, since the loop runs over the reference's size and
  // would ask a smaller bitmap for pixels it does not have.
  ASSERT_EQ(bitmap.Width(), reference.Width);
  ASSERT_EQ(bitmap.Height(), reference.Height);
  for (int y = 0; y < reference.Height; ++y)
    for (int x = 0; x < reference.Width; ++x)
      ASSERT_EQ(bitmap.Pixel(x, y), RGBColor(reference.Red(x, y), reference.Green(x, y), reference.Blue(x, y)))
          << x << ", " << y;
}

TEST(K360Pack, FailedPacksLeaveNothingBehind) {
  TempDir dir;
  WriteFileBytes(dir / "a.jpg", Bike(0));
  WriteFileBytes(dir / "odd.jpg", CjpegFrame(40, 30));
  WriteFileBytes(dir / "text.jpg", {'h', 'e', 'l', 'l', 'o'});
  TBytes cut = Bike(1);
  // Half the file keeps the start of the JPEG, so a look at the first bytes finds nothing wrong.
  // The damage shows only when the image data is read through, which pack therefore has to do even
  // though it stores the bytes as they are.
  cut.resize(cut.size() / 2);
  WriteFileBytes(dir / "cut.jpg", cut);
  fs::create_directory(dir / "empty");
  // Stands where each pack below is told to write. Its three bytes show whether a failed run
  // opened or replaced the output before all its inputs were known to be good.
  WriteFileBytes(dir / "old.360", {1, 2, 3});

  struct Case {
    // Names inside the test's folder, split at single spaces below, so a name here must not
    // contain a space itself.
    const char* inputs;
    const char* says;
  } cases[] = {
      {"a.jpg text.jpg", "text.jpg: not a JPEG image (it starts with 0x68 0x65)"},
      {"a.jpg cut.jpg", "cut.jpg: Premature end of JPEG file"},
      {"a.jpg missing.jpg", "missing.jpg"},
      {"empty", "no .jpg or .jpeg files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    std::string inputs;
    std::string all = c.inputs;
    // Turns each name into a quoted path under the folder. For "a.jpg text.jpg" the first name
    // ends at 5 and the next starts at 6; the last has no space after it, so end becomes the
    // length, 14, and at becomes 15. That is past the end, which is why the loop tests with < and
    // not with !=.
    for (std::size_t at = 0; at < all.size();) {
      std::size_t end = all.find(' ', at);
      if (end == std::string::npos) end = all.size();
      inputs += " " + Q(dir / all.substr(at, end - at));
      at = end + 1;
    }
    TRun run = K360("pack -o " + Q(dir / "old.360") + inputs);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFileBytes(dir / "old.360"), (TBytes{1, 2, 3})) << "the old file is untouched";
    // The six are the four .jpg files, the folder named empty and old.360. A seventh entry would
    // be something the failed pack left.
    EXPECT_EQ(FolderNames(dir.Path()).size(), 6u) << "no temporary file is left";
  }
}

// A write that stops names the file and the system's reason, and leaves
// nothing behind. The file size limit stands in for a full disk: its writes
// fail as a full disk's do (SIGXFSZ ignored, as a full disk sends none).
TEST(K360Pack, AWriteThatStopsNamesTheFileAndWhy) {
  TempDir dir;
  const fs::path folder = BikeFolder(dir);
  const fs::path out = dir / "out.360";
  std::string said;
  // An ignored signal stays ignored in the program the shell starts, so a write past the limit
  // returns an error to k360 and does not kill it. Standard error is joined to standard output, so
  // the exact comparison below also shows that nothing else was printed on either.
  const int status = RunCommand("trap '' XFSZ; ulimit -f 8; " + ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") +
                                    " pack -o " + Q(out) + " " + Q(folder) + " 2>&1",
                                &said);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "k360: " + out.string() + ": cannot be written: File too large\n");
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"bike"})) << "no temporary file is left";
}

TEST(K360Broken, VerifyInfoAndUnpackSayWhichFrameFailed) {
  TempDir dir;
  TBytes cutFrame = Bike(1);
  cutFrame.resize(cutFrame.size() / 2);
  // The rows are half a frame under a correct length, a file 5 bytes short, a count of 2^29 - 1 =
  // 536870911 in a file of 8 bytes, a count of -1, and one frame of no bytes at all. In the first
  // the container itself is whole and the frame alone is at fault.
  struct Case {
    const char* name;
    TBytes container;
    const char* says;
  } cases[] = {
      {"warning.360", ContainerBytes(2, {Bike(0), cutFrame}), "frame 1: Premature end of JPEG file"},
      {"cut.360", Cut(ContainerBytes(2, {Bike(0), Bike(1)}), 5), "cut.360: cut short: the file ends inside frame 1"},
      {"huge.360", Concat(Int32Bytes((1 << 29) - 1), Int32Bytes(0)),
       "huge.360: cut short, or not a .360 container: it starts with a count of 536870911 frames, more than its 8 "
       "bytes can hold"},
      {"negative.360", Int32Bytes(-1), "negative.360: not a .360 container: it does not start with a frame count"},
      {"empty-frame.360", ContainerBytes(1, {{}}),
       "empty-frame.360: frame 0 is a damaged JPEG image: Premature end of input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir / c.name, c.container);
    TRun verify = K360("verify " + Q(dir / c.name));
    EXPECT_EQ(verify.Status, 1);
    EXPECT_NE(verify.Err.find(c.says), std::string::npos) << verify.Err;
    TRun info = K360("info " + Q(dir / c.name));  // a warning is listed, not a failure
    // The two streams are searched as one because the place differs by row: the decoder's warning
    // belongs to the listing on standard output, while a container that does not load is reported
    // on standard error. The status of info is not checked here for the same reason.
    EXPECT_NE((info.Out + info.Err).find(c.says), std::string::npos) << info.Out << info.Err;
  }
  // Uses the cut.360 that the loop above wrote. Frame 0 in it is whole, yet unpack must not write
  // that one either: the folder is not even made.
  TRun unpack = K360("unpack " + Q(dir / "cut.360") + " " + Q(dir / "out"));
  EXPECT_EQ(unpack.Status, 1);
  EXPECT_EQ(unpack.Err, "k360: " + (dir / "cut.360").string() + ": cut short: the file ends inside frame 1\n");
  EXPECT_FALSE(fs::exists(dir / "out")) << "nothing is written from a broken container";
}

// A container cut short: info lists the frames before the cut and says where
// the load stopped, then why.
TEST(K360Broken, InfoListsTheFramesBeforeTheCut) {
  TempDir dir;
  // Five bytes are taken from the last frame's data, so frames 0 and 1 are complete and the load
  // stops at frame 2.
  WriteFileBytes(dir / "cut.360", Cut(ContainerBytes(3, {Bike(0), Bike(1), Bike(2)}), 5));
  TRun info = K360("info " + Q(dir / "cut.360"));
  EXPECT_EQ(info.Status, 1);
  // The count is the one the container declares, although only two frames can be loaded.
  EXPECT_NE(info.Out.find("3 frames\n"), std::string::npos) << info.Out;
  // Rebuilds the row of the listing: the number in a column of five, a space, then the size
  // aligned right in a column of ten. A size of five digits gets five spaces in front. A change to
  // the column widths in info has to be made here and for the next frame too.
  EXPECT_NE(info.Out.find("    0 " + std::string(10 - std::to_string(Bike(0).size()).size(), ' ') +
                          std::to_string(Bike(0).size()) + "     480x327"),
            std::string::npos)
      << info.Out;
  EXPECT_NE(info.Out.find("    1 " + std::string(10 - std::to_string(Bike(1).size()).size(), ' ') +
                          std::to_string(Bike(1).size()) + "     480x327"),
            std::string::npos)
      << info.Out;
  // Frame numbers start at 0, so with frames 0 and 1 loaded the one that stopped the load is frame
  // 2.
  EXPECT_NE(info.Out.find("2 of 3 frames load; the load stopped at frame 2\n"), std::string::npos) << info.Out;
  // The reason on standard error is compared whole, so the listing before it must not have put
  // anything there.
  EXPECT_EQ(info.Err, "k360: " + (dir / "cut.360").string() + ": cut short: the file ends inside frame 2\n");
}

// What a user is told about a file that is not a good container: one line
// naming the file, the same from every command that reads it.
struct BadInputCase {
  const char* name;
  // A plain function pointer, which a lambda converts to only if it captures nothing: a row can
  // use the path it is given and the helpers of this file, no local of a test. The file does not
  // exist yet when it is called, and the Missing row leaves it so.
  void (*make)(const fs::path& file);
  const char* says;             // after "k360: FILE: "
  bool framesAreWhole = false;  // unpack copies the frames' bytes without decoding them
};

class K360BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(K360BadInput, SaysWhatIsWrongInOneLineNamingTheFile) {
  const BadInputCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir / "in.360";
  c.make(file);
  // Compared for equality and not searched for, so a second line, a warning or a different wording
  // from one of the commands fails the row.
  const std::string line = "k360: " + file.string() + ": " + c.says + "\n";
  // unpack with --bmp has to decode the frames, so it fails on all the rows, as verify and info
  // do.
  std::vector<std::string> commands = {"verify " + Q(file), "info " + Q(file),
                                       "unpack --bmp " + Q(file) + " " + Q(dir / "bmp")};
  // Plain unpack would succeed on a container whose frames are whole but not JPEG, and would write
  // the folder that is expected to be absent below.
  if (!c.framesAreWhole) commands.push_back("unpack " + Q(file) + " " + Q(dir / "jpg"));
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TRun run = K360(command);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, line);
  }
  // The same two folder names serve for all the commands, so one look at the end is enough to show
  // that none of them wrote anything.
  EXPECT_FALSE(fs::exists(dir / "bmp"));
  EXPECT_FALSE(fs::exists(dir / "jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, K360BadInput,
    testing::Values(
        BadInputCase{"Missing", [](const fs::path&) {}, "no such file or folder"},
        BadInputCase{"Empty", [](const fs::path& f) { WriteFileBytes(f, {}); }, "empty, not a .360 container"},
        BadInputCase{"ThreeBytes",
                     [](const fs::path& f) {
                       // One byte less than the four of a frame count.
                       WriteFileBytes(f, {1, 0, 0});
                     },
                     "cut short: 3 bytes, too few for a .360 container's frame count"},
        BadInputCase{"TextFile",
                     [](const fs::path& f) {
                       // Read as a number, the first four letters are positive and above 1.7
                       // billion in either byte order. They must be called no frame count at all,
                       // whereas the 536870911 of huge.360 above is still reported as a count the
                       // file cannot hold.
                       const std::string text = "hello, this is a text file\n";
                       WriteFileBytes(f, TBytes(text.begin(), text.end()));
                     },
                     "not a .360 container: it does not start with a frame count"},
        BadInputCase{"CountPastTheEnd",
                     [](const fs::path& f) { WriteFileBytes(f, Concat(Int32Bytes(40), Int32Bytes(3))); },
                     "cut short, or not a .360 container: it starts with a count of 40 frames, more than its 8 "
                     "bytes can hold"},
        BadInputCase{"CutInsideAFrame",
                     [](const fs::path& f) {
                       // The second frame has far more than five bytes, so its length is still
                       // whole and the cut falls in its data.
                       WriteFileBytes(f, Cut(ContainerBytes(2, {Bike(0), Bike(1)}), 5));
                     },
                     "cut short: the file ends inside frame 1"},
        BadInputCase{"TextFrame",
                     [](const fs::path& f) {
                       // The container is well formed, with a right length for the five letters,
                       // so the trouble is found only by looking at the frame. 0x68 0x65 are the
                       // letters h and e. The true at the end of the row keeps plain unpack out of
                       // it.
                       WriteFileBytes(f, ContainerBytes(2, {Bike(0), {'h', 'e', 'l', 'l', 'o'}}));
                     },
                     "frame 1 is not a JPEG image (it starts with 0x68 0x65)", true},
        // A trailer changes nothing of what is said about the frames before it.
        BadInputCase{"TextFrameBeforeATrailer",
                     [](const fs::path& f) {
                       WriteFileBytes(f, WithTrailer(ContainerBytes(2, {Bike(0), {'h', 'e', 'l', 'l', 'o'}}),
                                                     SpinTrailerBytes({2, 1, 0, false})));
                     },
                     "frame 1 is not a JPEG image (it starts with 0x68 0x65)", true}),
    [](const testing::TestParamInfo<BadInputCase>& row) { return std::string(row.param.name); });

// Paths that are no spin at all, each said of the path.
TEST(K360BadPath, FoldersAndFilesOfNeitherKind) {
  TempDir dir;
  fs::create_directory(dir / "empty");
  // A folder with a container's ending: the message has to follow what the path is, not what it is
  // called.
  fs::create_directory(dir / "box.360");
  WriteFileBytes(dir / "notes.txt", {'h', 'i'});
  const struct {
    // Strings and not char pointers, because the rows are put together at run time from the
    // temporary folder's path.
    std::string args;
    std::string says;
  } cases[] = {
      {"verify " + Q(dir / "empty"), (dir / "empty").string() + ": a folder without .jpg or .jpeg files"},
      {"info " + Q(dir / "notes.txt"), (dir / "notes.txt").string() + ": neither a .360 container nor a JPEG image"},
      {"unpack " + Q(dir / "box.360") + " " + Q(dir / "out"),
       (dir / "box.360").string() + ": a folder, not a .360 container"},
      {"unpack --bmp " + Q(dir / "box.360") + " " + Q(dir / "out"),
       (dir / "box.360").string() + ": a folder, not a .360 container"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TRun run = K360(c.args);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "k360: " + c.says + "\n");
  }
}

// Entries named as frames that are no files are named and skipped, never
// opened: a FIFO would hold the tool for ever, a link to /dev/zero never end.
TEST(K360BadPath, SpecialEntriesOfAFolderAreNamedAndSkipped) {
  TempDir dir;
  const fs::path folder = BikeFolder(dir);
  // Both entries carry a name and an ending that would make them frames 11 and 12, so their kind
  // is the one reason to leave them out.
  ASSERT_EQ(::mkfifo((folder / "frame_11.jpg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "frame_12.jpg");
  const std::string warnings =
      "k360: warning: " + (folder / "frame_11.jpg").string() + ": skipped: a named pipe (FIFO), not a file\n" +
      "k360: warning: " + (folder / "frame_12.jpg").string() + ": skipped: a link to a device, not a file\n";
  for (const std::string& command :
       std::vector<std::string>{"info ", "verify ", "pack -o " + Q(dir / "out.360") + " "}) {
    SCOPED_TRACE(command);
    TRun run = K360(command + Q(folder));
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The two warnings are looked for one at a time, each with its line break, so that their order
    // is left open: a folder is not listed in any fixed order.
    EXPECT_NE(run.Err.find(warnings.substr(0, warnings.find('\n') + 1)), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(warnings.substr(warnings.find('\n') + 1)), std::string::npos) << run.Err;
  }
  // The pack with the skipped entries equals the container of the three real frames, so a skip
  // leaves neither a gap nor an empty frame.
  EXPECT_EQ(ReadFileBytes(dir / "out.360"), ContainerBytes(3, {Bike(0), Bike(1), Bike(2)}));
}

// A FIFO or a link to a device given as the spin is refused in one line,
// unopened.
TEST(K360BadPath, AFifoOrADeviceGivenIsNoFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.360").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.jpg");
  // The same kinds of entry as in the folder above, but named by the user: there they earn a
  // warning and status 0, here there is nothing else to read and the run fails.
  for (const fs::path& given : {dir / "pipe.360", dir / "zero.jpg"}) {
    for (const std::string command : {"info ", "verify "}) {
      SCOPED_TRACE(command + given.string());
      TRun run = K360(command + Q(given));
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(run.Err, "k360: " + given.string() + ": cannot be read: not a regular file\n");
    }
  }
}

// A file the user may not read says so; root reads every file, so the case
// needs an ordinary user.
TEST(K360BadPath, AnUnreadableFileSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const fs::path file = dir / "in.360";
  WriteFileBytes(file, ContainerBytes(1, {Bike(0)}));
  // Takes the read right from the owner too. The temporary folder can still be cleared, as
  // removing a file needs rights on its folder and not on the file.
  fs::permissions(file, fs::perms::none);
  for (const std::string command : {"verify ", "info ", "unpack "}) {
    // unpack gets a target folder, since without one it would stop with a usage error and status 2
    // before it tried the file.
    TRun run = K360(command + Q(file) + (command == "unpack " ? " " + Q(dir / "out") : ""));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "k360: " + file.string() + ": cannot be read: permission denied\n");
  }
}

// --fit: frames as the viewer holds them fitted, and what that costs.
TEST(K360Fit, VerifyInfoAndUnpackFitted) {
  TempDir dir;
  fs::path container = dir / "bike.360";
  WriteFileBytes(container, ContainerBytes(3, {Bike(0), Bike(1), Bike(2)}));

  TRun verify = K360("verify --fit 100x100 " + Q(container));
  EXPECT_EQ(verify.Status, 0) << verify.Err;
  EXPECT_NE(verify.Out.find("3 frames, all decode cleanly"), std::string::npos) << verify.Out;

  TRun unpack = K360("unpack " + Q(container) + " " + Q(dir / "bmp") + " --bmp --fit=100x100");
  ASSERT_EQ(unpack.Status, 0) << unpack.Err;
  // The width is the tighter side: 100 / 480 = 0.208 against 100 / 327 = 0.306. The smaller scale
  // is used for both, so 327 rows become 68.1, rounded to 68.
  for (const char* name : {"frame_000.bmp", "frame_002.bmp"}) {
    TBitmap bitmap;
    TFileStream file((dir / "bmp" / name).string(), TFileMode::fmOpenRead);
    bitmap.LoadFromStream(file);
    EXPECT_EQ(bitmap.Width(), 100) << name;  // 480 x 327 fitted: 100 x 68.1
    EXPECT_EQ(bitmap.Height(), 68) << name;
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit) << name;
  }

  // 24-bit rows of 1440 (natural) and 300 (fitted) bytes, after 54 bytes of headers.
  TRun info = K360("info " + Q(container) + " --fit 100x100");
  // Fitted, a row is 100 * 3 = 300 bytes, again without padding, so the three frames take 3 * (54
  // + 20400) = 61362 bytes, 0.06 MiB and printed as 0.1. At natural size they take 1412802 bytes,
  // 1.35 MiB and printed as 1.3.
  ASSERT_EQ(info.Status, 0) << info.Err;
  EXPECT_NE(
      info.Out.find("viewer memory at natural size: " + std::to_string(3 * (54 + 1440 * 327)) + " bytes (1.3 MiB)"),
      std::string::npos)
      << info.Out;
  EXPECT_NE(
      info.Out.find("viewer memory fitted to 100x100: " + std::to_string(3 * (54 + 300 * 68)) + " bytes (0.1 MiB)"),
      std::string::npos)
      << info.Out;
  // Without --fit, info reckons with a view of 640x480. The frames of 480 x 327 lie inside it and
  // are not enlarged, so both figures are the same.
  info = K360("info " + Q(container));
  EXPECT_NE(info.Out.find("viewer memory fitted to 640x480: " + std::to_string(3 * (54 + 1440 * 327))),
            std::string::npos)
      << "frames that fit the view keep their size\n"
      << info.Out;
}

// A frame that declares 30000 x 30000 would take 2.7 GB at natural size:
// refused before it is decoded, with what fit mode would need instead.
TEST(K360Fit, ALoadPastTheBudgetSaysWhatFitModeNeeds) {
  TBytes huge = Bike(0);
  // Finds the baseline frame header, 0xFF 0xC0. After the marker come two bytes of length and one
  // of precision, then the height at i + 5 and i + 6 and the width at i + 7 and i + 8. The bound i
  // + 9 keeps the last of these inside the frame.
  for (std::size_t i = 0; i + 9 <= huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0x75;  // 0x7530 = 30000 rows and columns
      huge[i + 6] = huge[i + 8] = 0x30;
      // Just the first header found is changed. The image data stays that of the small photograph,
      // so a decoder that did start on it would report something else than the size.
      break;
    }
  TempDir dir;
  fs::path container = dir / "huge.360";
  WriteFileBytes(container, ContainerBytes(1, {huge}));
  for (const std::string command : {"verify ", "info ", "unpack --bmp "}) {
    SCOPED_TRACE(command);
    // Plain unpack is left out because it copies frames without decoding them; the --bmp form
    // needs a target folder to get past the check of its arguments.
    TRun run = K360(command + Q(container) + (command == "unpack --bmp " ? " " + Q(dir / "out") : ""));
    EXPECT_EQ(run.Status, 1);
    // Fitted to 640 x 480: 480 x 480 at 24 bits, 691254 bytes.
    EXPECT_EQ(run.Err, "k360: " + container.string() +
                           ": frame 0 is too large for the memory a frame may take\n"
                           "k360: fit mode needs only 0.7 MiB (--fit 640x480)\n");
  }
}

// Where unpack writes: a new or empty folder, one that holds files only with
// --force, never through a symbolic link, and nothing at all on a failure.
struct UnpackTargetCase {
  const char* name;
  // Put into the command line as it stands, in front of the container and the folder.
  const char* options;
  void (*prepare)(const fs::path& dir);  // dir/out is the target, dir/outside a file beside it
  int status;
  const char* says;                // on standard error
  // Looked at only when status is 0; the rows that fail leave it empty and are checked against the
  // state before the run.
  std::vector<std::string> files;  // then in dir/out
  const char* target = "out";      // under dir
};

class K360UnpackTarget : public testing::TestWithParam<UnpackTargetCase> {};

TEST_P(K360UnpackTarget, WritesOnlyWhereItMay) {
  const UnpackTargetCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "bike.360", ContainerBytes(2, {Bike(0), Bike(1)}));
  WriteFileBytes(dir / "outside", {'o', 'k'});
  // Runs after bike.360 and outside are written, so that a row can replace the good container with
  // a broken one or link to the file outside.
  c.prepare(dir.Path());
  // Taken after prepare, so that what the row itself set up counts as already there.
  const auto before = FolderNames(dir.Path());
  const auto inOutBefore = Contents(dir / "out");
  TRun run = K360(std::string("unpack ") + c.options + " " + Q(dir / "bike.360") + " " + Q(dir / c.target));
  EXPECT_EQ(run.Status, c.status) << run.Err;
  // The rows that succeed give an empty text, which is found in any output: for them this line
  // checks nothing and the status above decides.
  EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFileBytes(dir / "outside"), (TBytes{'o', 'k'})) << "nothing written through a link";
  if (c.status != 0) {
    // This also covers the target under new/deep/dir: had unpack made the parents and left them,
    // "new" would be an extra name here.
    EXPECT_EQ(FolderNames(dir.Path()), before) << "no temporary or parent folder left";
    // The map holds the bytes of what is in the folder and looks into folders below it, so a
    // replaced frame or a lost file shows even where the names are the same.
    EXPECT_EQ(Contents(dir / "out"), inOutBefore) << "the target as it was";
    return;
  }
  EXPECT_EQ(FolderNames(dir / "out"), c.files);
  EXPECT_EQ(ReadFileBytes(dir / "out" / "frame_001.jpg"), Bike(1));
  // Has to be asked for separately: reading follows links, so the right bytes alone would not show
  // that the link was replaced by a file of its own.
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "frame_000.jpg"));
  EXPECT_EQ(ReadFileBytes(dir / "out" / "frame_000.jpg"), Bike(0));
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"bike.360", "out", "outside"}))
      << "no temporary folder left";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, K360UnpackTarget,
    testing::Values(
        UnpackTargetCase{"NewFolder", "", [](const fs::path&) {}, 0, "", {"frame_000.jpg", "frame_001.jpg"}},
        UnpackTargetCase{"EmptyFolder",
                         "",
                         [](const fs::path& d) { fs::create_directory(d / "out"); },
                         0,
                         "",
                         {"frame_000.jpg", "frame_001.jpg"}},
        UnpackTargetCase{"FolderWithFiles",
                         "",
                         [](const fs::path& d) {
                           fs::create_directory(d / "out");
                           // The name of a frame that unpack would write, so going ahead without
                           // --force would cost the user this file.
                           WriteFileBytes(d / "out" / "frame_000.jpg", {'x'});
                         },
                         1,
                         "out: the folder holds files; give a new or empty one, or --force",
                         {}},
        UnpackTargetCase{"FolderWithFilesForced",
                         "--force",
                         [](const fs::path& d) {
                           fs::create_directory(d / "out");
                           WriteFileBytes(d / "out" / "frame_000.jpg", {'x'});
                           // Not the name of a frame, so --force must leave it: the option
                           // replaces the frames' files and does not clear the folder.
                           WriteFileBytes(d / "out" / "notes.txt", {'n'});
                         },
                         0,
                         "",
                         {"frame_000.jpg", "frame_001.jpg", "notes.txt"}},
        UnpackTargetCase{"FrameNameLinkedOutsideForced",
                         "--force",
                         [](const fs::path& d) {
                           fs::create_directory(d / "out");
                           // The link has to be replaced, not followed. Written through, the frame
                           // would land in the file outside, which the test compares at the end of
                           // the run.
                           fs::create_symlink(d / "outside", d / "out" / "frame_000.jpg");
                         },
                         0,
                         "",
                         {"frame_000.jpg", "frame_001.jpg"}},
        UnpackTargetCase{"FolderIsALink",
                         "--force",
                         [](const fs::path& d) {
                           // The folder behind the link is empty and would do as a target, so the
                           // link alone is the reason for the refusal, and --force does not lift
                           // it.
                           fs::create_directory(d / "real");
                           fs::create_directory_symlink(d / "real", d / "out");
                         },
                         1,
                         "out: a symbolic link; give a folder of its own",
                         {}},
        UnpackTargetCase{"FolderIsAFile",
                         "",
                         [](const fs::path& d) { WriteFileBytes(d / "out", {'f'}); },
                         1,
                         "out: exists and is not a folder",
                         {}},
        UnpackTargetCase{"BrokenContainerForced",
                         "--force",
                         [](const fs::path& d) {
                           // Frame 0 of this container is whole and its name is already taken in
                           // the target by a file of one byte. That byte must still be there
                           // afterwards, so --force may replace nothing until the whole container
                           // has been read.
                           WriteFileBytes(d / "bike.360", Cut(ContainerBytes(2, {Bike(0), Bike(1)}), 5));
                           fs::create_directory(d / "out");
                           WriteFileBytes(d / "out" / "frame_000.jpg", {'x'});
                         },
                         1,
                         "frame 1",
                         {}},
        // The second frame's name taken by a folder: nothing moves, the
        // first frame's file keeps its bytes.
        UnpackTargetCase{"FolderNamedAsAFrameForced",
                         "--force",
                         [](const fs::path& d) {
                           fs::create_directories(d / "out" / "frame_001.jpg");
                           // Makes the folder one with something to lose; the comparison of the
                           // target's contents looks for this file too.
                           WriteFileBytes(d / "out" / "frame_001.jpg" / "keep", {'k'});
                           WriteFileBytes(d / "out" / "frame_000.jpg", {'x'});
                         },
                         1,
                         "out/frame_001.jpg: a folder where a frame goes",
                         {}},
        UnpackTargetCase{"BrokenContainerIntoNewParents",
                         "",
                         [](const fs::path& d) {
                           // None of the three parents exists beforehand, and a failed run must
                           // not leave them made.
                           WriteFileBytes(d / "bike.360", Cut(ContainerBytes(2, {Bike(0), Bike(1)}), 5));
                         },
                         1,
                         "frame 1",
                         {},
                         "new/deep/dir/out"}),
    [](const testing::TestParamInfo<UnpackTargetCase>& row) { return std::string(row.param.name); });

// Any name the file system takes is a name k360 writes to, however little
// room it leaves for the name of the temporary written first.
struct LongNameCase {
  const char* name;
  const char* command;  // {in} a container, {frame} a JPEG file, {out} the long name, all in the test's folder
  // Bytes and not characters, since the limit of the file system is in bytes: 255 for a name on
  // the usual Linux ones.
  std::size_t bytes;    // of the long name
  bool folder;          // the long name is a folder the command writes
};

class K360LongName : public testing::TestWithParam<LongNameCase> {};

TEST_P(K360LongName, WritesToTheLongestNamesTheFileSystemTakes) {
  const LongNameCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "in.360", ContainerBytes(2, {Bike(0), Bike(1)}));
  WriteFileBytes(dir / "frame.jpg", Bike(2));
  // A name of two-byte characters whose cut could fall inside one.
  std::string name;
  while (name.size() + 2 <= c.bytes) name += "\xc3\xa9";
  // Reached by odd lengths: 255 is 127 characters of two bytes and this one, while 250 and 254
  // come out even. A temporary's name adds 11 or 12 bytes, as the rows of K360Leftovers show, so
  // even the 250 would pass 255 unless the name is shortened for it.
  if (name.size() < c.bytes) name += "x";
  std::string command = c.command;
  // Puts the quoted paths in place of the fields. The first pair spells out its type so that the
  // braces after it can be read as pairs of strings too. A field the command does not have is
  // passed over, and one that it has is replaced once.
  for (const auto& [field, value] : {std::pair<std::string, std::string>{"{in}", Q(dir / "in.360")},
                                     {"{frame}", Q(dir / "frame.jpg")},
                                     {"{out}", Q(dir / name)}})
    if (const std::size_t at = command.find(field); at != std::string::npos) command.replace(at, field.size(), value);
  TRun run = K360(command);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Checks both kinds at once: a folder where one is asked for, and no folder where pack or
  // thumbnail writes a file.
  EXPECT_EQ(fs::is_directory(dir / name), c.folder);
  if (c.folder) {
    EXPECT_EQ(ReadFileBytes(dir / name / "frame_001.jpg"), Bike(1));
  }
  // Comes in sorted order: the long name begins with the byte 0xC3, which std::string compares as
  // unsigned and so puts after the ASCII names.
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"frame.jpg", "in.360", name})) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(Rows, K360LongName,
                         testing::Values(LongNameCase{"UnpackToA250ByteFolder", "unpack {in} {out}", 250, true},
                                         LongNameCase{"UnpackToA255ByteFolder", "unpack {in} {out}", 255, true},
                                         LongNameCase{"PackToA254ByteName", "pack -o {out} {frame}", 254, false},
                                         LongNameCase{"PackToA255ByteName", "pack -o {out} {frame}", 255, false},
                                         LongNameCase{"ThumbnailToA255ByteName", "thumbnail {in} {out}", 255, false}),
                         [](const testing::TestParamInfo<LongNameCase>& row) { return std::string(row.param.name); });

// What a pack or an unpack killed outright left beside its target (its
// temporary, a file or a folder, named as the tool names it) is removed by
// the next write to the same place; a temporary a living writer holds (here
// this test, by its lock), a link of a temporary's name and other names stay.
struct LeftoverCase {
  const char* name;
  const char* command;  // {in} a container, {frame} a JPEG file, {out} the target, all in the test's folder
  const char* target;
  // Has the form of the tool's own temporaries: the target's name, .tmp- and six letters or
  // digits, with a dot in front of it all when the target is a folder.
  const char* stale;  // leftovers of the target's name
  // Must end in exactly six characters after .tmp-, because the test cuts off six to make the name
  // of the link.
  const char* held;
  bool folders;  // the tool's temporaries are folders
};

class K360Leftovers : public testing::TestWithParam<LeftoverCase> {};

TEST_P(K360Leftovers, TheNextWriteRemovesWhatAKilledOneLeft) {
  const LeftoverCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "in.360", ContainerBytes(2, {Bike(0), Bike(1)}));
  WriteFileBytes(dir / "frame.jpg", Bike(2));
  WriteFileBytes(dir / "outside", {'o', 'k'});
  // Leaves what a killed run would: for unpack a folder with a frame in a folder below it, so that
  // removing it takes more than one level, and for the others a file of 1000 bytes.
  const auto plant = [&](const char* name) {
    if (c.folders) {
      fs::create_directories(dir / name / "row_0");
      WriteFileBytes(dir / name / "row_0" / "frame_000.jpg", {'x'});
    } else {
      WriteFileBytes(dir / name, TBytes(1000, 'x'));
    }
  };
  plant(c.stale);
  plant(c.held);
  // Opening for reading works for a file and for a folder alike, and flock needs no more than
  // that.
  const int held = ::open((dir / c.held).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // An flock belongs to the open file, so k360, which opens it for itself, meets the lock like any
  // other program. LOCK_NB makes the test fail at once, not wait, if somebody else should hold it.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // Gives the link a name of the very form a leftover has, as in old.360.tmp-Linked, so that its
  // being a link is all that tells it apart.
  const std::string link = std::string(c.held).substr(0, std::string(c.held).size() - 6) + "Linked";
  fs::create_symlink(dir / "outside", dir / link);
  // Seven characters after .tmp- in place of six: close to a temporary's name but not one, so it
  // has to stay although nobody holds it.
  const std::string longer = std::string(c.stale) + "7";
  plant(longer.c_str());

  std::string command = c.command;
  for (const auto& [field, value] : {std::pair<std::string, std::string>{"{in}", Q(dir / "in.360")},
                                     {"{frame}", Q(dir / "frame.jpg")},
                                     {"{out}", Q(dir / c.target)}})
    if (const std::size_t at = command.find(field); at != std::string::npos) command.replace(at, field.size(), value);
  // The descriptor stays open until the run is over, since closing it would drop the lock and make
  // the held entry an ordinary leftover.
  TRun run = K360(command);
  ::close(held);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The stale name is the one missing from this list. The held one, the link and the longer name
  // must all have outlived the run, and the target must have been written.
  std::vector<std::string> expected{"frame.jpg", "in.360", "outside", c.target, c.held, link, longer};
  // The order depends on the row, as the temporaries of an unpacked folder begin with a dot and
  // sort first, so it is worked out here to match FolderNames.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(dir.Path()), expected);
  // Shows that the link was not followed either, neither to empty the file behind it nor to write
  // to it.
  EXPECT_EQ(ReadFileBytes(dir / "outside"), (TBytes{'o', 'k'}));
}

INSTANTIATE_TEST_SUITE_P(Rows, K360Leftovers,
                         testing::Values(LeftoverCase{"Pack", "pack -o {out} {frame}", "old.360", "old.360.tmp-a1B2c3",
                                                      "old.360.tmp-Held00", false},
                                         LeftoverCase{"Thumbnail", "thumbnail {in} {out}", "t.png", "t.png.tmp-a1B2c3",
                                                      "t.png.tmp-Held00", false},
                                         LeftoverCase{"Unpack", "unpack {in} {out}", "out", ".out.tmp-a1B2c3",
                                                      ".out.tmp-Held00", true}),
                         [](const testing::TestParamInfo<LeftoverCase>& row) { return std::string(row.param.name); });

}  // namespace
