// The one option parser of both programs, read through a table that has an
// option of every kind: what it makes of the arguments, or how it refuses.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/option_parser.h"

namespace {

// What a parse came to, as one line: the operands and every option read, or
// "usage: " and the refusal.
std::string Parsed(const std::vector<std::string>& arguments) {
  std::string read;
  // Puts a space between entries but none before the first, so an empty parse stays an empty
  // string.
  const auto say = [&read](const std::string& what) { read += (read.empty() ? "" : " ") + what; };
  std::string output;
  TOptionParser options;
  // Each call registers one option and hands back the parser, so the calls chain. Nothing is read
  // until Parse, which runs the handlers as it meets their options. The text given to Value is
  // what a refusal quotes after "takes", and a handler that returns false brings about that
  // refusal.
  options.Flag("--reverse", [&] { say("reverse"); })
      .Final("--help", [&] { say("help"); })
      .Text("-o", output)
      .Whole("--quality", 1, 100, [&](int quality) { say("quality=" + std::to_string(quality)); })
      .Whole("-s", 1, 65500, [&](int side) { say("s=" + std::to_string(side)); })
      .Value("--fit", "WIDTHxHEIGHT, such as 640x480",
             [&](const std::string& value) {
               // Without a result nothing is recorded and the handler returns false. Sides run up
               // to 65500, so "65501x4" is refused.
               const std::optional<TSides> sides = WidthByHeight(value, 65500);
               if (sides) say("fit=" + std::to_string(sides->Width) + "x" + std::to_string(sides->Height));
               return sides.has_value();
             })
      .Value("--zoom", "a zoom from above 0 to 8", [&](const std::string& value) {
        const std::optional<double> zoom = DecimalNumber(value);
        // A NaN would slip through both comparisons, so DecimalNumber itself has to turn "nan"
        // down. The upper bound would stop infinity.
        if (!zoom || *zoom <= 0 || *zoom > 8) return false;
        // std::to_string writes six decimals, which is why 2.5 is expected as "zoom=2.500000".
        say("zoom=" + std::to_string(*zoom));
        return true;
      });
  try {
    const std::vector<std::string> operands = options.Parse(arguments);
    // Text only stores its value, so it is reported after the options with handlers, whatever
    // their order: "-o a=b --fit=6x4" reads "fit=6x4 o=a=b". Operands follow last because Parse
    // returns them at the end.
    if (!output.empty()) say("o=" + output);
    for (const std::string& operand : operands) say("[" + operand + "]");
  } catch (const EUsage& e) {
    // Whatever the handlers had recorded before the refusal is dropped, and only the message
    // remains.
    return "usage: " + e.Message();
  }
  return read;
}

// Name becomes part of the test's name, so it must be unique and, as GoogleTest requires, made of
// letters and digits only. Read is the exact line expected from Parsed.
struct ParseCase {
  const char* Name;
  std::vector<std::string> Arguments;
  const char* Read;
};

// Needs no state of its own; each row gets a fresh parser inside Parsed.
class OptionParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionParser, ReadsEveryFormOrRefusesInOneWording) { EXPECT_EQ(Parsed(GetParam().Arguments), GetParam().Read); }

// The rows pin down how arguments are told apart. An option that needs a value takes the next
// argument whatever it looks like, so "-o --" stores "--" and does not end the options. Long
// options also accept "=", split at the first one, while short ones don't. After a free "--"
// everything is an operand, even a second "--". A final option stops the reading at once: in "a
// --help --fitt b" the unknown option goes unnoticed and b is not returned, but an unknown option
// before it is still refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionParser,
    ::testing::Values(
        ParseCase{"Nothing", {}, ""}, ParseCase{"OperandsInOrder", {"b", "a"}, "[b] [a]"},
        ParseCase{"OptionsAmongOperands", {"a", "--reverse", "b", "-s", "5", "c"}, "reverse s=5 [a] [b] [c]"},
        ParseCase{"LongValueInBothForms", {"--fit", "10x10", "--fit=20x30"}, "fit=10x10 fit=20x30"},
        ParseCase{"EqualsInTheValue", {"-o", "a=b", "--fit=6x4"}, "fit=6x4 o=a=b"},
        ParseCase{"ShortOptionsTakeNoEquals", {"-s=5", "a"}, "usage: unknown option -s=5"},
        ParseCase{"AValueMayStartWithADash", {"-o", "-x.360"}, "o=-x.360"},
        ParseCase{"AValueMayBeTwoDashes", {"-o", "--", "a"}, "o=-- [a]"},
        ParseCase{"DashesEndTheOptions", {"a", "--", "--fit", "-x", "--"}, "[a] [--fit] [-x] [--]"},
        ParseCase{"ALoneDashIsAnOperand", {"-", "--reverse"}, "reverse [-]"},
        ParseCase{"AnEmptyArgumentIsAnOperand", {""}, "[]"},
        ParseCase{"UnknownLongOption", {"a", "--fitt"}, "usage: unknown option --fitt"},
        ParseCase{"UnknownLongOptionWithAValue", {"--fitt=3"}, "usage: unknown option --fitt=3"},
        ParseCase{"UnknownShortOption", {"-q", "a"}, "usage: unknown option -q"},
        ParseCase{"ANumberWhereNoValueIsDue", {"-5"}, "usage: unknown option -5"},
        ParseCase{"UnknownBeforeAFinalOption", {"-q", "--help"}, "usage: unknown option -q"},
        ParseCase{"AFinalOptionEndsTheReading", {"a", "--help", "--fitt", "b"}, "help [a]"},
        ParseCase{"MissingValue", {"a", "--fit"}, "usage: --fit needs a value"},
        ParseCase{"MissingShortValue", {"-o"}, "usage: -o needs a value"},
        ParseCase{"AFlagGivenAValue", {"--reverse=yes"}, "usage: --reverse takes no value, not 'yes'"},
        ParseCase{"AnEmptyValue", {"--quality="}, "usage: --quality takes a number from 1 to 100, not ''"},
        ParseCase{"WholeNumber", {"--quality", "100"}, "quality=100"},
        ParseCase{"WholeNumberBelow", {"--quality", "0"}, "usage: --quality takes a number from 1 to 100, not '0'"},
        ParseCase{"WholeNumberSigned", {"--quality=+5"}, "usage: --quality takes a number from 1 to 100, not '+5'"},
        ParseCase{"WholeNumberSpaced", {"--quality", " 5"}, "usage: --quality takes a number from 1 to 100, not ' 5'"},
        ParseCase{"WholeNumberAsAnExponent",
                  {"--quality", "1e2"},
                  "usage: --quality takes a number from 1 to 100, not '1e2'"},
        ParseCase{"WholeNumberOverflowing",
                  {"-s", "99999999999"},
                  "usage: -s takes a number from 1 to 65500, not '99999999999'"},
        ParseCase{"SquareOfZero", {"-s", "0"}, "usage: -s takes a number from 1 to 65500, not '0'"},
        ParseCase{"SquareGivenABox", {"-s", "64x64"}, "usage: -s takes a number from 1 to 65500, not '64x64'"},
        ParseCase{"SquareEmpty", {"-s", ""}, "usage: -s takes a number from 1 to 65500, not ''"},
        ParseCase{"Box", {"--fit", "640x480"}, "fit=640x480"},
        ParseCase{"BoxWithACapitalX", {"--fit", "1000X20"}, "fit=1000x20"},
        ParseCase{"BoxOfTheLargestSides", {"--fit", "65500x65500"}, "fit=65500x65500"},
        ParseCase{"BoxWithoutAnX", {"--fit", "640"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '640'"},
        ParseCase{
            "BoxOfZeroWidth", {"--fit", "0x480"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '0x480'"},
        ParseCase{"BoxWithoutHeight", {"--fit=640x"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '640x'"},
        ParseCase{
            "BoxOfThreeSides", {"--fit", "6x4x2"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '6x4x2'"},
        ParseCase{"BoxSigned", {"--fit", "+6x4"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '+6x4'"},
        ParseCase{"BoxSpaced", {"--fit", "6x 4"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '6x 4'"},
        ParseCase{
            "BoxTooWide", {"--fit", "65501x4"}, "usage: --fit takes WIDTHxHEIGHT, such as 640x480, not '65501x4'"},
        ParseCase{"Decimal", {"--zoom", "2.5"}, "zoom=2.500000"},
        ParseCase{"DecimalWithAnExponent", {"--zoom=1e-1"}, "zoom=0.100000"},
        ParseCase{"DecimalNotANumber", {"--zoom", "nan"}, "usage: --zoom takes a zoom from above 0 to 8, not 'nan'"},
        ParseCase{"DecimalInfinite", {"--zoom", "inf"}, "usage: --zoom takes a zoom from above 0 to 8, not 'inf'"},
        ParseCase{"DecimalInHex", {"--zoom", "0x4"}, "usage: --zoom takes a zoom from above 0 to 8, not '0x4'"},
        ParseCase{
            "DecimalWithTrailingText", {"--zoom", "1x"}, "usage: --zoom takes a zoom from above 0 to 8, not '1x'"}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.Name); });

}  // namespace
