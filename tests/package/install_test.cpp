// `cmake --install` into a fresh prefix: the tree a desktop expects, checked
// with the freedesktop tools where the machine has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>

#include "tests/package/installed_tree.h"
#include "tests/support/pnm_image.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The base name shared by the desktop entry, the icons, the metainfo, the MIME package and the
// thumbnailer entry; the metainfo also carries it as its id.
const char kAppId[] = "org.kelvaro.Kelvaro360";
const char kMimeType[] = "application/x-kelvaro360";
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The complete list of installed files, relative to the prefix. The test compares it for equality,
// so a file newly installed must be added here, and one no longer installed taken out.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> files = {
      "bin/k360",
      "bin/kelvaro360",
      "lib/kelvaro360/modules/libk360-encoders.so",
      "share/applications/" + std::string(kAppId) + ".desktop",
      "share/doc/kelvaro360/changelog.gz",
      "share/doc/kelvaro360/copyright",
      "share/kelvaro360/panorama.360",
      "share/man/man1/k360.1.gz",
      "share/man/man1/kelvaro360.1.gz",
      "share/metainfo/" + std::string(kAppId) + ".metainfo.xml",
      "share/mime/packages/" + std::string(kAppId) + ".xml",
      "share/thumbnailers/" + std::string(kAppId) + ".thumbnailer",
  };
  for (int size : kIconSizes) {
    const std::string s = std::to_string(size);
    files.push_back("share/icons/hicolor/" + s + "x" + s + "/apps/" + kAppId + ".png");
  }
  // FilesUnder returns its paths sorted, so this list needs the same order to compare equal.
  std::sort(files.begin(), files.end());
  return files;
}

// Width and height from a PNG file's header.
std::pair<int, int> PNGSize(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  // The width is at byte 16 and the height at byte 20, after the 8-byte signature and the length
  // and type of the IHDR chunk, so 24 bytes are needed. A shorter file gives 0 by 0, which no test
  // expects.
  if (bytes.size() < 24) return {0, 0};
  auto be32 = [&](std::size_t at) {
    // Most significant byte first: 0, 0, 2, 234 gives 2 * 256 + 234 = 746.
    return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(Install, PutsEveryFileWhereADesktopLooks) {
  TInstalledTree tree;
  EXPECT_EQ(FilesUnder(tree.Prefix()), ExpectedFiles());
  for (const char* program : {"bin/k360", "bin/kelvaro360"})
    EXPECT_NE(fs::status(tree / program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
  // Each icon's real size must match the folder it is installed in, not just its path.
  for (int size : kIconSizes) {
    const std::string s = std::to_string(size);
    EXPECT_EQ(PNGSize(tree / ("share/icons/hicolor/" + s + "x" + s + "/apps/" + kAppId + ".png")),
              std::make_pair(size, size));
  }
  EXPECT_EQ(ReadFileBytes(tree / "share/kelvaro360/panorama.360"),
            ReadFileBytes(fs::path(KELVARO_BIN_DIR) / "panorama.360"));
}

TEST(Install, TheDesktopEntryValidatesAndOpensFilesFitted) {
  TInstalledTree tree;
  const fs::path entry = tree / ("share/applications/" + std::string(kAppId) + ".desktop");
  EXPECT_EQ(EntryValue(entry, "Exec"), "kelvaro360 --stage %F");
  // The value is a list, and each item in it ends with a semicolon.
  EXPECT_EQ(EntryValue(entry, "MimeType"), std::string(kMimeType) + ";");
  EXPECT_EQ(EntryValue(entry, "Icon"), kAppId);
  // The skip leaves the test at once, so the checks that need no outside tool come before it and
  // run on every machine.
  if (!HaveProgram("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  const TCommandResult validate = RunWithOutput("desktop-file-validate " + ShellQuote(entry.string()));
  EXPECT_EQ(validate.Status, 0);
  // Warnings and hints can come with status 0, so the output has to be empty too.
  EXPECT_EQ(validate.Output, "") << "no warning, no hint";
}

TEST(Install, TheFileManagersKnowA360File) {
  TInstalledTree tree;
  if (!HaveProgram("update-mime-database")) GTEST_SKIP() << "shared-mime-info is not installed";
  // This writes the generated database into the installed tree itself, which the queries below
  // then read through XDG_DATA_DIRS. The tree belongs to this test alone, so the added files
  // disturb no other.
  const TCommandResult update = RunWithOutput("update-mime-database " + ShellQuote((tree / "share/mime").string()));
  ASSERT_EQ(update.Status, 0) << update.Output;
  EXPECT_TRUE(fs::exists(tree / "share/mime/application/x-kelvaro360.xml"));
  if (!HaveProgram("xdg-mime") || !HaveProgram("mimetype"))
    GTEST_SKIP() << "xdg-mime with the shared-mime-info reader (libfile-mimeinfo-perl) is not installed";
  TempDir files;
  // Four bytes are the frame count, 1, with no frame after it. The space in the name also puts the
  // quoting to the test.
  WriteFileBytes(files / "Red Shoe.360", {1, 0, 0, 0});
  WriteFileBytes(files / "LOUD.360", {1, 0, 0, 0});
  // Only the installed database, and no desktop's own lookup.
  const std::string env =
      "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID"
      " XDG_DATA_HOME=" +
      ShellQuote((files / "home").string()) + " XDG_DATA_DIRS=" + ShellQuote((tree / "share").string()) + " ";
  for (const char* name : {"Red Shoe.360", "LOUD.360"}) {
    SCOPED_TRACE(name);
    const TCommandResult query = RunWithOutput(env + "xdg-mime query filetype " + ShellQuote((files / name).string()));
    EXPECT_EQ(query.Status, 0);
    EXPECT_EQ(query.Output, std::string(kMimeType) + "\n");
  }
  // The description is the readable name of the type, looked up in the same installed database as
  // the queries above.
  const TCommandResult describe =
      RunWithOutput(env + "mimetype --brief --describe " + ShellQuote((files / "LOUD.360").string()));
  EXPECT_EQ(describe.Output, "Kelvaro 360 turntable spin\n");
}

// The thumbnailer entry's command run as a file manager runs it: PATH, size, input, output.
TEST(Install, TheThumbnailerEntryDrawsAThumbnail) {
  TInstalledTree tree;
  const fs::path entry = tree / ("share/thumbnailers/" + std::string(kAppId) + ".thumbnailer");
  EXPECT_EQ(EntryValue(entry, "MimeType"), std::string(kMimeType) + ";");
  EXPECT_EQ(EntryValue(entry, "TryExec"), "k360");
  // The exact text is asserted before anything is replaced: the loop below relies on finding %s,
  // %i and %o, each of them two characters long.
  std::string command = EntryValue(entry, "Exec");
  // "--": an input named like an option is still the input.
  ASSERT_EQ(command, "k360 thumbnail -s %s -- %i %o");
  TempDir out;
  const std::pair<const char*, std::string> fields[] = {
      {"%s", "128"},
      {"%i", ShellQuote((tree / "share/kelvaro360/panorama.360").string())},
      {"%o", ShellQuote((out / "thumbnail.png").string())}};
  // Puts each value in place of its field, giving k360 thumbnail -s 128 -- followed by the quoted
  // input and output paths.
  for (const auto& [field, value] : fields) command.replace(command.find(field), 2, value);
  // PATH holds only the installed bin folder, so the bare name k360 cannot reach another copy on
  // the machine.
  const TCommandResult run = RunWithOutput("PATH=" + ShellQuote((tree / "bin").string()) + " " + command);
  ASSERT_EQ(run.Status, 0) << run.Output;
  // The longer side becomes 128 and the other keeps the proportion: a 640x480 frame gives 480 *
  // 128 / 640 = 96.
  EXPECT_EQ(PNGSize(out / "thumbnail.png"), std::make_pair(128, 96));
}

// The metainfo software centres read, checked by AppStream's own validator
// (offline: the screenshot's address is where the build's picture is
// published) and tied to the desktop entry by its id.
TEST(Install, TheMetainfoValidatesAndNamesTheDesktopEntry) {
  TInstalledTree tree;
  const fs::path metainfo = tree / ("share/metainfo/" + std::string(kAppId) + ".metainfo.xml");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(metainfo);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("<id>" + std::string(kAppId) + "</id>"), std::string::npos);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + std::string(kAppId) + ".desktop</launchable>"),
            std::string::npos);
  // The launchable entry above refers to this file by name, so the file must be installed too.
  EXPECT_TRUE(fs::exists(tree / ("share/applications/" + std::string(kAppId) + ".desktop")));
  if (!HaveProgram("appstreamcli")) GTEST_SKIP() << "appstream is not installed";
  const TCommandResult validate = RunWithOutput("appstreamcli validate --no-net " + ShellQuote(metainfo.string()));
  EXPECT_EQ(validate.Status, 0) << validate.Output;
  // Even informational remarks fail the test, which the status alone need not show.
  for (const char* level : {"E: ", "W: ", "I: "})
    EXPECT_EQ(validate.Output.find(level), std::string::npos) << level << "in\n" << validate.Output;
}

// The screenshot the metainfo names is the program's main window showing the
// sample, made by the build: its viewer shows frame 0 as libjpeg-turbo's own
// djpeg decodes it, and ImageMagick reads the picture back.
TEST(Install, TheBuildMakesTheMetainfoScreenshotOfTheWindowShowingTheSample) {
  // The picture is taken from the build folder, so this test installs nothing.
  const fs::path screenshot = fs::path(KELVARO_BUILD_DIR) / "packaging" / (std::string(kAppId) + "-window.png");
  ASSERT_TRUE(fs::exists(screenshot)) << screenshot;
  EXPECT_EQ(PNGSize(screenshot), std::make_pair(746, 548));
  if (!HaveProgram("convert") || !HaveProgram("djpeg")) GTEST_SKIP() << "ImageMagick or djpeg is not installed";
  // Frame 0 of the sample: after the count, its length and its bytes.
  const std::vector<std::uint8_t> sample = ReadFileBytes(fs::path(KELVARO_BIN_DIR) / "panorama.360");
  // Bytes 4 to 7 are read next, and at least one byte of the frame must follow them.
  ASSERT_GT(sample.size(), 8u);
  // The length is stored least significant byte first: 16, 39, 0, 0 gives 16 + 39 * 256 = 10000.
  const std::size_t length = std::size_t(sample[4]) | std::size_t(sample[5]) << 8 | std::size_t(sample[6]) << 16 |
                             std::size_t(sample[7]) << 24;
  // Keeps the range copied below inside the file when the stored length is too large.
  ASSERT_LE(8 + length, sample.size());
  TempDir dir;
  WriteFileBytes(dir / "frame0.jpg",
                 std::vector<std::uint8_t>(sample.begin() + 8, sample.begin() + 8 + std::ptrdiff_t(length)));
  ASSERT_EQ(RunWithOutput("djpeg -ppm -outfile " + ShellQuote((dir / "frame0.ppm").string()) + " " +
                          ShellQuote((dir / "frame0.jpg").string()))
                .Status,
            0);
  // Cuts out the viewer, 640x480 with its top-left corner at 79,45 in the window. +repage drops
  // the offset the crop leaves behind, and the alpha channel is turned off since a PPM has none.
  const TCommandResult crop =
      RunWithOutput("convert " + ShellQuote(screenshot.string()) + " -crop 640x480+79+45 +repage -alpha off " +
                    ShellQuote("ppm:" + (dir / "viewer.ppm").string()));
  ASSERT_EQ(crop.Status, 0) << crop.Output;
  const TPNMImage expected = ReadPNM(dir / "frame0.ppm");
  const TPNMImage shown = ReadPNM(dir / "viewer.ppm");
  // Equal sizes are required before the loop, which uses one index for both pictures.
  ASSERT_EQ(shown.Width, expected.Width);
  ASSERT_EQ(shown.Height, expected.Height);
  double difference = 0;
  for (std::size_t i = 0; i < shown.Samples.size(); ++i) difference += std::abs(shown.Samples[i] - expected.Samples[i]);
  // The mean difference per sample must stay below one level. For 640 * 480 * 3 = 921600 samples,
  // the sum must be under 921600.
  EXPECT_LT(difference / double(shown.Samples.size()), 1.0);
  // Outside the window's shape the picture is transparent: its top-left corner.
  const TCommandResult corner =
      RunWithOutput("convert " + ShellQuote(screenshot.string()) + " -format '%[fx:int(255*p{0,0}.a)]' info:");
  ASSERT_EQ(corner.Status, 0) << corner.Output;
  EXPECT_EQ(corner.Output, "0");
}

// Installed programs are stripped, as a package holds them.
TEST(Install, TheProgramsAreStripped) {
  TInstalledTree tree;
  for (const char* program : {"bin/k360", "bin/kelvaro360", "lib/kelvaro360/modules/libk360-encoders.so"}) {
    const TCommandResult sections = RunWithOutput("objdump -h " + ShellQuote((tree / program).string()));
    // If objdump failed, its output would lack the section names and the searches below would
    // pass, so the status is settled first.
    ASSERT_EQ(sections.Status, 0) << sections.Output;
    EXPECT_EQ(sections.Output.find(".debug_info"), std::string::npos) << program;
    EXPECT_EQ(sections.Output.find(".symtab"), std::string::npos) << program;
  }
}

// What readelf says a file needs, one library a line.
std::string NeededLibraries(const fs::path& file) {
  // sed keeps only the name between the brackets of each NEEDED line, such as libc.so.6 from
  // "Shared library: [libc.so.6]".
  return RunWithOutput("readelf -d " + ShellQuote(file.string()) + " | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'")
      .Output;
}

// The programs start without the encoders of videos and animated images (a
// thumbnail per file pays every library mapped); an installed k360 finds
// their module where installing put it and exports a video FFmpeg reads.
TEST(Install, TheProgramsLinkNoEncoderAndLoadTheModuleToExport) {
  TInstalledTree tree;
  // Names without a version, searched as parts of the text, so libavcodec also finds
  // libavcodec.so.59.
  const char* encoderLibraries[] = {"libavcodec", "libavformat", "libavutil",     "libswscale",
                                    "libwebp",    "libgif",      "libimagequant", "libgomp"};
  for (const char* program : {"bin/k360", "bin/kelvaro360"}) {
    const std::string needed = NeededLibraries(tree / program);
    // Shows that readelf really listed something; an empty list would pass every check for absence
    // below.
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << program << " needs\n" << needed;
    for (const char* library : encoderLibraries)
      EXPECT_EQ(needed.find(library), std::string::npos) << program << " needs\n" << needed;
  }
  // The module must need every library in the same list, so a misspelt name, which the loop above
  // could not notice, fails here.
  const std::string moduleNeeds = NeededLibraries(tree / "lib/kelvaro360/modules/libk360-encoders.so");
  for (const char* library : encoderLibraries)
    EXPECT_NE(moduleNeeds.find(library), std::string::npos) << library << " in\n" << moduleNeeds;

  if (!HaveProgram("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir out;
  const fs::path video = out / "spin.mp4";
  const TCommandResult run =
      RunWithOutput(ShellQuote((tree / "bin/k360").string()) + " export -o " + ShellQuote(video.string()) +
                    " --size 160x120 " + ShellQuote((tree / "share/kelvaro360/panorama.360").string()));
  ASSERT_EQ(run.Status, 0) << run.Output;
  const TCommandResult probe = RunWithOutput(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames"
      " -of csv=p=0 " +
      ShellQuote(video.string()));
  // Codec, width, height and the number of frames ffprobe decoded: the exported video has the size
  // asked for and 36 frames.
  EXPECT_EQ(probe.Output, "h264,160,120,36\n");
}

TEST(Install, TheManualPagesRenderWithoutWarnings) {
  TInstalledTree tree;
  if (!HaveProgram("man")) GTEST_SKIP() << "man is not installed";
  for (const char* page : {"k360.1.gz", "kelvaro360.1.gz"}) {
    SCOPED_TRACE(page);
    const fs::path file = tree / (std::string("share/man/man1/") + page);
    // The order of the redirections matters: standard error is first sent to the captured output,
    // then the page itself is thrown away. The other way round, the warnings would be lost as
    // well.
    const TCommandResult warnings =
        RunWithOutput("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + ShellQuote(file.string()) + " 2>&1 >/dev/null");
    EXPECT_EQ(warnings.Output, "");
    const TCommandResult text = RunWithOutput("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + ShellQuote(file.string()));
    EXPECT_NE(text.Output.find("SYNOPSIS"), std::string::npos) << text.Output;
  }
}

// The viewer's readout counts frames from 1 ("1/36"); its help and its
// manual page, as man renders it, name them the same way.
TEST(Install, TheHelpAndTheManualPageNameFramesAsTheReadoutCountsThem) {
  TInstalledTree tree;
  if (!HaveProgram("man")) GTEST_SKIP() << "man is not installed";
  // The offscreen platform lets the Qt program start without a display.
  const TCommandResult help =
      RunWithOutput("QT_QPA_PLATFORM=offscreen " + ShellQuote((tree / "bin/kelvaro360").string()) + " --help");
  ASSERT_EQ(help.Status, 0) << help.Output;
  const TCommandResult page = RunWithOutput("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " +
                                            ShellQuote((tree / "share/man/man1/kelvaro360.1.gz").string()));
  ASSERT_EQ(page.Status, 0) << page.Output;
  // \s+ also matches a line break, as man may wrap between the words. "frame 0" is caught, while
  // "frame 10" is not, because the 0 must follow the space directly.
  const std::regex numberedFromZero(R"([Ff]rame\s+0\b)");
  const std::regex homeIsTheFirst(R"(Home\s+[Tt]he first frame)");
  for (const auto& [what, text] : {std::pair{"help", help.Output}, std::pair{"manual page", page.Output}}) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(std::regex_search(text, numberedFromZero)) << text;
    EXPECT_TRUE(std::regex_search(text, homeIsTheFirst)) << text;
  }
}

}  // namespace
