// The program's command line, read as main reads it.
#include <gtest/gtest.h>

#include <optional>

#include "command_line.h"

namespace {

using TAction = TCommandLine::TAction;

struct LineCase {
  const char* Name;
  std::vector<std::string> Arguments;
  TAction Action;
  std::optional<bool> Fit;
  std::vector<std::string> Paths;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, ReadsOptionsAndPaths) {
  const LineCase& c = GetParam();
  TCommandLine line = ParseCommandLine(c.Arguments);
  EXPECT_EQ(line.Action, c.Action);
  if (c.Action != TAction::Run) return;
  EXPECT_EQ(line.Fit, c.Fit);
  EXPECT_EQ(line.Paths, c.Paths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(LineCase{"nothing", {}, TAction::Run, std::nullopt, {}},
                      LineCase{"one_path", {"shoe.360"}, TAction::Run, std::nullopt, {"shoe.360"}},
                      LineCase{"fit_and_files", {"b.jpg", "--fit", "a.jpg"}, TAction::Run, true, {"b.jpg", "a.jpg"}},
                      LineCase{"natural", {"--natural", "a"}, TAction::Run, false, {"a"}},
                      LineCase{"last_of_fit_and_natural", {"--natural", "--fit"}, TAction::Run, true, {}},
                      LineCase{"dash_dash_ends_options", {"--", "--fit", "-x.jpg"}, TAction::Run, std::nullopt,
                               {"--fit", "-x.jpg"}},
                      LineCase{"lone_dash_is_a_path", {"-"}, TAction::Run, std::nullopt, {"-"}},
                      LineCase{"help", {"a.360", "--help"}, TAction::Help, false, {}},
                      LineCase{"short_help", {"-h"}, TAction::Help, false, {}},
                      LineCase{"version", {"--version"}, TAction::Version, false, {}},
                      LineCase{"unknown_option", {"--fitt"}, TAction::Usage, false, {}},
                      LineCase{"unknown_before_help", {"-q", "--help"}, TAction::Usage, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, UsageNamesTheOptionAndHelpListsEveryKey) {
  EXPECT_EQ(ParseCommandLine({"--zoom"}).Error, "unknown option --zoom");
  const std::string help = HelpText();
  EXPECT_EQ(help.rfind(UsageText(), 0), 0u);
  for (const char* key : {"Left, Right", "Home", "Space", "+, -", "Ctrl+O", "Escape", "Wheel", "F ", "--fit", "--natural"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

}  // namespace
