// k360 export run as a user runs it: what it says, and that a refusal, a
// full disk or an interruption leaves nothing behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/k360/k360_run.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

const std::string kBike = BikeFrameFile(1).parent_path().string();

// Ten bike frames with the sixth not a JPEG file at all.
fs::path BrokenFolder(const TempDir& dir) {
  const fs::path folder = dir / "broken";
  fs::create_directory(folder);
  for (int i = 1; i <= 10; ++i) fs::copy_file(BikeFrameFile(i), folder / BikeFrameFile(i).filename());
  WriteFileBytes(folder / BikeFrameFile(6).filename(), {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'});
  return folder;
}

TEST(K360Export, WritesTheResultLineAndNothingElseWithoutATerminal) {
  TempDir dir;
  TRun run = K360("export -o " + Q(dir / "spin.mp4") + " --size 240x164 " + Q(kBike));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, (dir / "spin.mp4").string() + ": MP4 video, 240x164, 34 frames, 4.0 s, 0.1 MiB\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"spin.mp4"});
}

// On a terminal (script gives it one) the progress line is rewritten, then
// erased before the result line.
TEST(K360Export, ShowsItsProgressOnATerminal) {
  TempDir dir;
  std::string out;
  const std::string command = ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") + " export -o " + Q(dir / "spin.gif") +
                              " --size 120x82 " + Q(kBike);
  ASSERT_EQ(RunCommand("script -qec " + ShellQuote(command) + " /dev/null", &out), 0) << out;
  EXPECT_NE(out.find("loading frame 34 of 34"), std::string::npos) << out;
  EXPECT_NE(out.find("encoding frame 34 of 34, 0 s left"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\033[K" + (dir / "spin.gif").string() + ": animated GIF, 120x82, 34 frames"), std::string::npos)
      << out;
}

struct RefusalCase {
  const char* name;
  std::string args;  // @OUT@ stands for the output's path, @BROKEN@ for a folder that fails half way
  int status;
  std::string says;  // the first line of standard error, @OUT@ and @BROKEN@ replaced
};

std::string Replaced(std::string text, const std::string& out, const std::string& broken) {
  for (const auto& [from, to] : {std::pair{std::string("@OUT@"), out}, std::pair{std::string("@BROKEN@"), broken}})
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

class K360ExportRefusal : public testing::TestWithParam<RefusalCase> {};

// One line naming the file and the cause (wrong usage adds the line pointing
// at the help), and the output folder as it was: an older output kept whole.
TEST_P(K360ExportRefusal, SaysWhyInOneLineAndLeavesTheFolderAsItWas) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  const fs::path broken = BrokenFolder(dir);
  const fs::path output = dir / "out" / "spin.mp4";
  fs::create_directory(dir / "out");
  WriteFileBytes(output, {'o', 'l', 'd'});
  const std::string out =
      c.args.find("@OUT@.") != std::string::npos ? (dir / "out" / "spin").string() : output.string();
  TRun run = K360(Replaced(c.args, ShellQuote(out), broken.string()));
  EXPECT_EQ(run.Status, c.status);
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), Replaced(c.says, out, broken.string()));
  EXPECT_EQ(Lines(run.Err), c.status == 2 ? 2 : 1) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(FolderNames(dir / "out"), std::vector<std::string>{"spin.mp4"});
  EXPECT_EQ(ReadFileBytes(output), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, K360ExportRefusal,
    testing::Values(
        RefusalCase{"AFrameFailsHalfWay", "export -o @OUT@ @BROKEN@", 1,
                    "k360: @BROKEN@/frame_006.jpg: not a JPEG image (it starts with 0x6e 0x6f)"},
        RefusalCase{"AMissingInput", "export -o @OUT@ @BROKEN@/none.360", 1,
                    "k360: @BROKEN@/none.360: no such file or folder"},
        RefusalCase{"ARowTheSpinHasNot", "export -o @OUT@ --row 1 " + kBike, 1,
                    "k360: " + kBike + ": no row 1: the spin has one row (0)"},
        RefusalCase{"AFolderThatIsNot", "export -o @OUT@/spin.mp4 " + kBike, 1,
                    "k360: Cannot create file \"@OUT@/spin.mp4\". Not a directory"},
        RefusalCase{"APageInsideAFile", "export -o @OUT@.mp4/page " + kBike, 1,
                    "k360: Cannot create folder \"@OUT@.mp4/page\". Not a directory"},
        RefusalCase{"APageInAFolderOfOtherFiles", "export -o @OUT@./.. " + kBike, 1,
                    "k360: @OUT@./..: a folder of other files (no index.html); give a new or empty one"},
        RefusalCase{"PlayingAPage", "export -o @OUT@.mp4.page --bounce " + kBike, 2,
                    "k360 export: --turns, --all-rows and --bounce are for videos and animated images, not a web page"},
        RefusalCase{"ZoomForAVideo", "export -o @OUT@ --zoom " + kBike, 2,
                    "k360 export: --zoom is for a web page: give OUT without a video or image ending"},
        RefusalCase{"NoOutput", "export " + kBike, 2, "k360 export: give the file to write: export -o OUT PATH..."},
        RefusalCase{"RowAndAllRows", "export -o @OUT@ --row 0 --all-rows " + kBike, 2,
                    "k360 export: --row and --all-rows cannot both be given"},
        RefusalCase{"NoTime", "export -o @OUT@ --seconds 0 " + kBike, 2,
                    "k360 export: --seconds takes seconds above 0, at most 3600, not '0'"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

class K360ExportDiskFull : public testing::TestWithParam<const char*> {};

// A disk that fills: the shell's file size limit makes every write past it
// fail as a full disk does (the signal that would end the program ignored).
TEST_P(K360ExportDiskFull, SaysSoAndLeavesNothing) {
  TempDir dir;
  const fs::path output = dir / (std::string("spin.") + GetParam());
  std::string out;
  const int status = RunCommand("trap '' XFSZ; ulimit -f 40; " + ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") +
                                    " export -o " + Q(output) + " --size 480x327 " + Q(kBike) + " 2>&1",
                                &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_EQ(out, "k360: " + output.string() + ": cannot write: File too large\n");
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, K360ExportDiskFull, testing::Values("mp4", "webm", "webp", "gif"));

// A web page's folder on a disk that fills: the file that could not be
// written said, and no folder left, neither the page nor its temporary.
TEST(K360ExportPage, ADiskThatFillsLeavesNothing) {
  TempDir dir;
  const fs::path output = dir / "page";
  std::string out;
  const int status = RunCommand("trap '' XFSZ; ulimit -f 40; " + ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") +
                                    " export -o " + Q(output) + " --zoom " + Q(kBike) + " 2>&1",
                                &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_EQ(out.rfind("k360: Cannot write file \"" + output.string() + "/", 0), 0u) << out;
  EXPECT_NE(out.find(".jpg\". File too large\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// Ended while it encodes, by either signal: it dies of the signal and its
// temporary goes with it.
class K360ExportSignal : public testing::TestWithParam<const char*> {};

TEST_P(K360ExportSignal, EndedWhileEncodingLeavesNothing) {
  TempDir dir;
  const fs::path output = dir / "spin.mp4";
  std::string out;
  // Started in the background; the signal sent once the temporary has bytes
  // (the encoder is writing), the poll bounded.
  const std::string script =
      // A background job of a shell without job control ignores SIGINT:
      // given back its default, as a program started from a terminal has it.
      "env --default-signal=INT " + ShellQuote(std::string(KELVARO_BIN_DIR) + "/k360") + " export -o " + Q(output) +
      " --turns 100 " + Q(kBike) +
      " & pid=$!; for i in $(seq 3000); do "
      "for f in " +
      Q(dir.Path()) + "/spin.mp4.tmp-*; do [ -s \"$f\" ] && break 2; done; sleep 0.01; done; kill -" + GetParam() +
      " $pid; wait $pid; echo $?";
  ASSERT_EQ(RunCommand(script, &out), 0);
  const int signal = std::string(GetParam()) == "TERM" ? SIGTERM : SIGINT;
  EXPECT_EQ(out, std::to_string(128 + signal) + "\n");
  EXPECT_TRUE(fs::is_empty(dir.Path())) << FolderNames(dir.Path()).front();
}

INSTANTIATE_TEST_SUITE_P(Signals, K360ExportSignal, testing::Values("TERM", "INT"));

// The program without its encoder module, or with a broken one beside it:
// an export that needs the encoders says which module and why in one line,
// before it loads the spin, and writes nothing; a web page needs none.
struct ModuleCase {
  const char* name;
  std::vector<std::uint8_t> module;  // empty: no module at all
  const char* cause;
};

class K360ExportWithoutEncoders : public testing::TestWithParam<ModuleCase> {};

TEST_P(K360ExportWithoutEncoders, SaysSoInOneLineAndWritesNothing) {
  const ModuleCase& c = GetParam();
  TempDir dir;
  fs::create_directories(dir / "bin");
  fs::copy_file(fs::path(KELVARO_BIN_DIR) / "k360", dir / "bin/k360");
  const fs::path module = dir / "lib/kelvaro360/modules/libk360-encoders.so";
  if (!c.module.empty()) {
    fs::create_directories(module.parent_path());
    WriteFileBytes(module, c.module);
  }
  fs::create_directory(dir / "out");
  const std::string k360 = Q(dir / "bin/k360");
  for (const char* ending : {"mp4", "gif"}) {
    SCOPED_TRACE(ending);
    const fs::path output = dir / "out" / (std::string("spin.") + ending);
    std::string out;
    EXPECT_EQ(RunCommand(k360 + " export -o " + Q(output) + " " + Q(kBike) + " 2>&1", &out), 1);
    const std::string encoders = std::string(ending) == "mp4" ? "video" : "image";
    EXPECT_EQ(out.substr(0, out.find(module.string() + ": ")), "k360: cannot export ." + std::string(ending) +
                                                                   ": the " + encoders + " encoders (" +
                                                                   module.string() + ") could not be loaded: ");
    EXPECT_NE(out.find(c.cause), std::string::npos) << out;
    EXPECT_EQ(Lines(out), 1) << out;
    EXPECT_TRUE(fs::is_empty(dir / "out")) << FolderNames(dir / "out").front();
  }
  std::string out;
  EXPECT_EQ(RunCommand(k360 + " export -o " + Q(dir / "out/page") + " --size 120x82 " + Q(kBike), &out), 0) << out;
  EXPECT_TRUE(fs::exists(dir / "out/page/index.html"));
}

INSTANTIATE_TEST_SUITE_P(Modules, K360ExportWithoutEncoders,
                         testing::Values(ModuleCase{"Missing", {}, "No such file or directory"},
                                         ModuleCase{
                                             "NoLibrary", {'n', 'o', 't', ' ', 'E', 'L', 'F'}, "file too short"}),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

}  // namespace
