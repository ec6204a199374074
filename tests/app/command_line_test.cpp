// The program's command line, read as main reads it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "app/command_line.h"

namespace {

using TAction = TCommandLine::TAction;

// One command line and what it must parse to. Fit is empty when neither --fit nor --natural was
// given, which is not the same as false. Fit and Paths count only in rows whose Action is Run; in
// the others they are fillers.
struct LineCase {
  const char* Name;
  std::vector<std::string> Arguments;
  TAction Action;
  std::optional<bool> Fit;
  std::vector<std::string> Paths;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

// The action is compared first, since it decides whether the rest means anything: after help,
// version or a usage error the test ends without looking at the fit or the paths.
TEST_P(CommandLine, ReadsOptionsAndPaths) {
  const LineCase& c = GetParam();
  TCommandLine line = ParseCommandLine(c.Arguments);
  EXPECT_EQ(line.Action, c.Action);
  if (c.Action != TAction::Run) return;
  EXPECT_EQ(line.Fit, c.Fit);
  EXPECT_EQ(line.Paths, c.Paths);
}

// The rows pin down order as well as spelling. Paths stay as given (b.jpg before a.jpg, not
// sorted), the later of --fit and --natural wins, and whichever of an unknown option and --help
// comes first decides the action, so "-q --help" is a usage error. After "--" even "--fit" is a
// path. Case names use underscores because GoogleTest accepts only letters, digits and underscores
// in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        LineCase{"nothing", {}, TAction::Run, std::nullopt, {}},
        LineCase{"one_path", {"shoe.360"}, TAction::Run, std::nullopt, {"shoe.360"}},
        LineCase{"fit_and_files", {"b.jpg", "--fit", "a.jpg"}, TAction::Run, true, {"b.jpg", "a.jpg"}},
        LineCase{"natural", {"--natural", "a"}, TAction::Run, false, {"a"}},
        LineCase{"last_of_fit_and_natural", {"--natural", "--fit"}, TAction::Run, true, {}},
        LineCase{"dash_dash_ends_options", {"--", "--fit", "-x.jpg"}, TAction::Run, std::nullopt, {"--fit", "-x.jpg"}},
        LineCase{"lone_dash_is_a_path", {"-"}, TAction::Run, std::nullopt, {"-"}},
        LineCase{"help", {"a.360", "--help"}, TAction::Help, false, {}},
        LineCase{"short_help", {"-h"}, TAction::Help, false, {}},
        LineCase{"version", {"--version"}, TAction::Version, false, {}},
        LineCase{"unknown_option", {"--fitt"}, TAction::Usage, false, {}},
        LineCase{"unknown_before_help", {"-q", "--help"}, TAction::Usage, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, UsageNamesTheOptionAndHelpListsEveryKey) {
  EXPECT_EQ(ParseCommandLine({"--zoomm"}).Error, "unknown option --zoomm");
  const std::string help = HelpText();
  // Searching backwards from position 0 can match only at the start, so this says that the help
  // begins with the whole usage text.
  EXPECT_EQ(help.rfind(UsageText(), 0), 0u);
  // "F " carries its trailing space so that a word merely starting with F, such as one in a
  // sentence, does not pass for the key.
  for (const char* key : {"Left, Right", "Home", "Space", "+, -", "Ctrl+O", "Escape", "Wheel", "F ", "--fit",
                          "--natural", "--stage", "--fullscreen", "--zoom", "--frame"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

// One command line for the stage's options. The trailing members have defaults, so a row that
// expects no zoom, the first frame and no error can stop early; an empty Error means that none may
// be reported.
struct StageCase {
  const char* Name;
  std::vector<std::string> Arguments;
  TAction Action;
  bool Stage = false, FullScreen = false;
  std::optional<double> Zoom;
  int Frame = 0;
  const char* Error = "";
};

class StageOptions : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageOptions, OpenTheStageZoomedOnAFrame) {
  const StageCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Arguments);
  EXPECT_EQ(line.Action, c.Action);
  // Compared before the early return, so rows that run must leave the error empty and rows that
  // fail must match its wording exactly.
  EXPECT_EQ(line.Error, c.Error);
  if (c.Action != TAction::Run) return;
  EXPECT_EQ(line.Stage, c.Stage);
  EXPECT_EQ(line.FullScreen, c.FullScreen);
  EXPECT_EQ(line.Zoom, c.Zoom);
  EXPECT_EQ(line.Frame, c.Frame);
}

// --fullscreen or --zoom alone is enough to set Stage. The zoom is a factor, so the upper limit of
// 16 is 1600 % and 17 is refused; "1x" is refused although it starts with a number. "-1" after
// --frame is read as its value, not as another option, which is why the message quotes it. The
// missing value is tested with --frame as the last argument, where nothing follows that could be
// taken for one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageOptions,
    ::testing::Values(
        StageCase{"none", {"a.360"}, TAction::Run, false, false, std::nullopt},
        StageCase{"stage", {"--stage", "a.360"}, TAction::Run, true, false, std::nullopt},
        StageCase{"fullscreen_is_the_stage", {"--fullscreen", "a.360"}, TAction::Run, true, true, std::nullopt},
        StageCase{
            "zoom_and_frame", {"--fullscreen", "--zoom", "1", "--frame", "5", "a"}, TAction::Run, true, true, 1.0, 5},
        StageCase{"zoom_alone_opens_the_stage", {"--zoom", "2.5", "a"}, TAction::Run, true, false, 2.5, 0},
        StageCase{"values_after_equals", {"--zoom=2", "--frame=3", "a"}, TAction::Run, true, false, 2.0, 3},
        StageCase{"zoom_zero",
                  {"--zoom", "0"},
                  TAction::Usage,
                  false,
                  false,
                  std::nullopt,
                  0,
                  "--zoom takes a zoom from above 0 to 16 (1 = 100 %), not '0'"},
        StageCase{"zoom_past_1600_percent",
                  {"--zoom", "17"},
                  TAction::Usage,
                  false,
                  false,
                  std::nullopt,
                  0,
                  "--zoom takes a zoom from above 0 to 16 (1 = 100 %), not '17'"},
        StageCase{"zoom_not_a_number",
                  {"--zoom", "1x"},
                  TAction::Usage,
                  false,
                  false,
                  std::nullopt,
                  0,
                  "--zoom takes a zoom from above 0 to 16 (1 = 100 %), not '1x'"},
        StageCase{"frame_negative",
                  {"--frame", "-1"},
                  TAction::Usage,
                  false,
                  false,
                  std::nullopt,
                  0,
                  "--frame takes a count of frames after the first (0 or more), not '-1'"},
        StageCase{"frame_without_value",
                  {"a", "--frame"},
                  TAction::Usage,
                  false,
                  false,
                  std::nullopt,
                  0,
                  "--frame needs a value"}),
    [](const auto& info) { return std::string(info.param.Name); });

// One command line for the turning options. A row with an Error expects a usage error, and its
// Spin is then not compared.
struct SpinOptionCase {
  const char* Name;
  std::vector<std::string> Arguments;
  TSpinOptions Spin;
  const char* Error = "";
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case is printed as raw bytes.
void PrintTo(const SpinOptionCase& c, std::ostream* os) { *os << c.Name; }

// Builds the expected options, with what is not passed left empty. That keeps "not given" apart
// from a given zero: Spin(false, {}, {}, 0) expects a resume time of 0, Spin() expects none at
// all.
TSpinOptions Spin(bool reverse = false, std::optional<double> secondsPerTurn = std::nullopt,
                  std::optional<TPlayMode> play = std::nullopt, std::optional<double> resume = std::nullopt) {
  TSpinOptions spin;
  spin.Reverse = reverse;
  spin.SecondsPerTurn = secondsPerTurn;
  spin.Play = play;
  spin.ResumeSeconds = resume;
  return spin;
}

class SpinOptions : public ::testing::TestWithParam<SpinOptionCase> {};

TEST_P(SpinOptions, SayHowSpinsOpenedTurn) {
  const SpinOptionCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Arguments);
  EXPECT_EQ(line.Error, c.Error);
  // The first character of an empty string is its terminating zero, so "" expects Run and a
  // message expects Usage.
  EXPECT_EQ(line.Action, *c.Error ? TAction::Usage : TAction::Run);
  if (*c.Error) return;
  EXPECT_EQ(line.Spin.Reverse, c.Spin.Reverse);
  EXPECT_EQ(line.Spin.SecondsPerTurn, c.Spin.SecondsPerTurn);
  EXPECT_EQ(line.Spin.Play, c.Spin.Play);
  EXPECT_EQ(line.Spin.ResumeSeconds, c.Spin.ResumeSeconds);
  EXPECT_FALSE(line.Stage) << "none of them opens the stage";
}

// The last --play wins, as with the fit options, and a value may follow an equals sign, but a
// plain flag refuses one. "nan" has its own row because it compares false with both limits: a
// check that only asks whether the value is below 0.1 or above 3600 would let it through. "1e9" is
// a well-formed number and fails on range alone. --resume 0 is accepted, since zero means never.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinOptions,
    ::testing::Values(
        SpinOptionCase{"none", {"a"}, Spin()}, SpinOptionCase{"reverse", {"--reverse", "a"}, Spin(true)},
        SpinOptionCase{"speed", {"--speed", "2.5", "a"}, Spin(false, 2.5)},
        SpinOptionCase{"play_once", {"--play", "once"}, Spin(false, {}, TPlayMode::Once)},
        SpinOptionCase{"play_bounce", {"--play", "bounce"}, Spin(false, {}, TPlayMode::Bounce)},
        SpinOptionCase{"last_play_counts", {"--play", "once", "--play", "loop"}, Spin(false, {}, TPlayMode::Loop)},
        SpinOptionCase{"resume", {"--resume", "3"}, Spin(false, {}, {}, 3)},
        SpinOptionCase{"resume_never", {"--resume", "0"}, Spin(false, {}, {}, 0)},
        SpinOptionCase{"all",
                       {"--play", "loop", "--reverse", "--resume", "1", "--speed", "8", "x"},
                       Spin(true, 8, TPlayMode::Loop, 1)},
        SpinOptionCase{
            "speed_zero", {"--speed", "0"}, Spin(), "--speed takes seconds per turn, from 0.1 to 3600, not '0'"},
        SpinOptionCase{
            "speed_nan", {"--speed", "nan"}, Spin(), "--speed takes seconds per turn, from 0.1 to 3600, not 'nan'"},
        SpinOptionCase{"speed_missing", {"--speed"}, Spin(), "--speed needs a value"},
        SpinOptionCase{"play_after_equals", {"--play=bounce", "a"}, Spin(false, {}, TPlayMode::Bounce)},
        SpinOptionCase{"flag_given_a_value", {"--reverse=yes"}, Spin(), "--reverse takes no value, not 'yes'"},
        SpinOptionCase{"play_unknown", {"--play", "twice"}, Spin(), "--play takes loop, once or bounce, not 'twice'"},
        SpinOptionCase{
            "resume_negative", {"--resume", "-1"}, Spin(), "--resume takes seconds from 0 (never) to 3600, not '-1'"},
        SpinOptionCase{"resume_too_long",
                       {"--resume", "1e9"},
                       Spin(),
                       "--resume takes seconds from 0 (never) to 3600, not '1e9'"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
