// `cpack -G DEB` in the build folder: a package of the installed tree under
// /usr whose dependencies dpkg-shlibdeps computed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "tests/package/installed_tree.h"

namespace fs = std::filesystem;

namespace {

// The build's package, made by cpack into the folder: its path, or nothing
// (with a failure added) when cpack did not make exactly one.
std::optional<fs::path> MakeDebianPackage(const TempDir& out) {
  const TCommandResult cpack =
      RunWithOutput("cd " + ShellQuote(KELVARO_BUILD_DIR) + " && cpack -G DEB -B " + ShellQuote(out.Path().string()));
  EXPECT_EQ(cpack.Status, 0) << cpack.Output;
  std::vector<fs::path> debs;
  for (const auto& entry : fs::directory_iterator(out.Path()))
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  EXPECT_EQ(debs.size(), 1u) << cpack.Output;
  if (cpack.Status != 0 || debs.size() != 1) return std::nullopt;
  return debs[0];
}

TEST(DebianPackage, HoldsTheInstalledTreeUnderUsrWithComputedDependencies) {
  if (!HaveProgram("dpkg-deb") || !HaveProgram("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev is not installed";
  TempDir out;
  const std::optional<fs::path> deb = MakeDebianPackage(out);
  ASSERT_TRUE(deb);
  const std::vector<fs::path> debs = {*deb};
  EXPECT_EQ(debs[0].filename().string().rfind("kelvaro360_", 0), 0u) << debs[0];

  const TCommandResult info = RunWithOutput("dpkg-deb -I " + ShellQuote(debs[0].string()));
  ASSERT_EQ(info.Status, 0) << info.Output;
  EXPECT_NE(info.Output.find(" Package: kelvaro360\n"), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find(" Section: graphics\n"), std::string::npos) << info.Output;
  const TCommandResult depends = RunWithOutput("dpkg-deb -f " + ShellQuote(debs[0].string()) + " Depends");
  // What the programs link against, each with the version dpkg-shlibdeps found.
  // The encoder module's libraries too, though the programs load it only to export.
  for (const char* library :
       {"libc6 (>=", "libjpeg62-turbo (>=", "libpng16-16 (>=", "libqt6widgets6 (>=", "libqt6gui6 (>=", "libstdc++6 (>=",
        "libavcodec59 (>=", "libwebpmux3 (>=", "libgif7 (>=", "libimagequant0 (>="}) {
    EXPECT_NE(depends.Output.find(library), std::string::npos) << library << " in " << depends.Output;
  }

  // The same files as a plain install, under /usr.
  TInstalledTree tree;
  const TCommandResult extract =
      RunWithOutput("dpkg-deb -x " + ShellQuote(debs[0].string()) + " " + ShellQuote((out / "root").string()));
  ASSERT_EQ(extract.Status, 0) << extract.Output;
  EXPECT_EQ(FilesUnder(out / "root/usr"), FilesUnder(tree.Prefix()));
  EXPECT_EQ(FilesUnder(out / "root"), [&] {
    std::vector<std::string> files;
    for (const std::string& file : FilesUnder(tree.Prefix())) files.push_back("usr/" + file);
    return files;
  }()) << "nothing outside /usr";
  const TCommandResult contents = RunWithOutput("dpkg-deb -c " + ShellQuote(debs[0].string()));
  EXPECT_NE(contents.Output.find("-rwxr-xr-x root/root"), std::string::npos) << contents.Output;
  EXPECT_NE(contents.Output.find("./usr/bin/kelvaro360\n"), std::string::npos) << contents.Output;
  EXPECT_NE(contents.Output.find("./usr/lib/kelvaro360/modules/libk360-encoders.so\n"), std::string::npos)
      << contents.Output;
  EXPECT_NE(contents.Output.find("./usr/share/applications/org.kelvaro.Kelvaro360.desktop\n"), std::string::npos);

  // Stripped: no debugging sections in the packaged programs.
  const TCommandResult sections = RunWithOutput("objdump -h " + ShellQuote((out / "root/usr/bin/k360").string()));
  EXPECT_EQ(sections.Output.find(".debug_info"), std::string::npos);
}

// Debian's own checker finds nothing to say against the package: no error and
// no warning (a copyright file in the machine-readable format, a changelog,
// stripped programs built with the hardening flags, a description within
// the width of a terminal).
TEST(DebianPackage, LintianFindsNoErrorOrWarning) {
  if (!HaveProgram("dpkg-deb") || !HaveProgram("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev is not installed";
  if (!HaveProgram("lintian")) GTEST_SKIP() << "lintian is not installed";
  TempDir out;
  const std::optional<fs::path> deb = MakeDebianPackage(out);
  ASSERT_TRUE(deb);
  const TCommandResult lintian = RunWithOutput("lintian --fail-on error,warning " + ShellQuote(deb->string()));
  EXPECT_EQ(lintian.Status, 0) << lintian.Output;
  std::istringstream lines(lintian.Output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }

  // The changelog's latest entry is the package's version.
  const TCommandResult version = RunWithOutput("dpkg-deb -f " + ShellQuote(deb->string()) + " Version");
  const TCommandResult latest =
      RunWithOutput("dpkg-deb --fsys-tarfile " + ShellQuote(deb->string()) +
                    " | tar -xOf - ./usr/share/doc/kelvaro360/changelog.gz | gzip -dc | head -n 1");
  ASSERT_EQ(version.Status, 0) << version.Output;
  EXPECT_EQ(latest.Output,
            "kelvaro360 (" + version.Output.substr(0, version.Output.find('\n')) + ") unstable; urgency=medium\n");

  const TCommandResult description = RunWithOutput("dpkg-deb -f " + ShellQuote(deb->string()) + " Description");
  ASSERT_EQ(description.Status, 0) << description.Output;
  std::istringstream text(description.Output);
  int count = 0;
  for (std::string line; std::getline(text, line); ++count) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_GE(count, 3) << description.Output;
}

}  // namespace
