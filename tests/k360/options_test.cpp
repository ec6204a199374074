// The options the commands share: sizes in both forms, numbers, and taking an
// option with its value out of the arguments.
#include <gtest/gtest.h>

#include "tools/k360/options.h"

namespace {

struct SizeCase {
  const char* name;
  const char* option;
  const char* text;
  TSizeForm form;
  TFrameSize size;   // when taken
  const char* says;  // the usage message otherwise
};

class SizeOption : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeOption, TakesWholeSidesOrSaysWhatIsWrong) {
  const SizeCase& c = GetParam();
  if (c.says == nullptr) {
    EXPECT_EQ(ParseSize(c.option, c.text, c.form), c.size);
    return;
  }
  try {
    ParseSize(c.option, c.text, c.form);
    ADD_FAILURE() << "taken";
  } catch (const EUsage& e) {
    EXPECT_STREQ(e.what(), c.says);
  }
}

constexpr TSizeForm kBox = TSizeForm::Box;
constexpr TSizeForm kSquare = TSizeForm::Square;

INSTANTIATE_TEST_SUITE_P(
    Rows, SizeOption,
    testing::Values(
        SizeCase{"Box", "--fit", "640x480", kBox, {640, 480}, nullptr},
        SizeCase{"CapitalX", "--fit", "1000X20", kBox, {1000, 20}, nullptr},
        SizeCase{"LargestSides", "--fit", "65500x65500", kBox, {65500, 65500}, nullptr},
        SizeCase{"Square", "-s", "256", kSquare, {256, 256}, nullptr},
        SizeCase{"NoX", "--fit", "640", kBox, {}, "--fit takes WIDTHxHEIGHT, such as 640x480, not '640'"},
        SizeCase{
            "ZeroWidth", "--fit", "0x480", kBox, {}, "the --fit width must be a number from 1 to 65500, not '0x480'"},
        SizeCase{
            "NoHeight", "--fit", "640x", kBox, {}, "the --fit height must be a number from 1 to 65500, not '640x'"},
        SizeCase{
            "ThreeSides", "--fit", "6x4x2", kBox, {}, "the --fit height must be a number from 1 to 65500, not '6x4x2'"},
        SizeCase{"Signed", "--fit", "+6x4", kBox, {}, "the --fit width must be a number from 1 to 65500, not '+6x4'"},
        SizeCase{"Spaced", "--fit", "6x 4", kBox, {}, "the --fit height must be a number from 1 to 65500, not '6x 4'"},
        SizeCase{
            "TooWide", "--fit", "65501x4", kBox, {}, "the --fit width must be a number from 1 to 65500, not '65501x4'"},
        SizeCase{
            "Overflow", "-s", "99999999999", kSquare, {}, "-s must be a number from 1 to 65500, not '99999999999'"},
        SizeCase{"SquareOfZero", "-s", "0", kSquare, {}, "-s must be a number from 1 to 65500, not '0'"},
        SizeCase{"SquareGivenABox", "-s", "64x64", kSquare, {}, "-s must be a number from 1 to 65500, not '64x64'"},
        SizeCase{"Empty", "-s", "", kSquare, {}, "-s must be a number from 1 to 65500, not ''"}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(TakeOption, BothFormsAreTakenOutTheLastCounts) {
  TArgs args = {"a.360", "--fit", "10x10", "b", "--fit=20x30", "-s", "5"};
  EXPECT_EQ(TakeFitOption(args), (TFrameSize{20, 30}));
  EXPECT_EQ(args, (TArgs{"a.360", "b", "-s", "5"}));
  EXPECT_EQ(TakeOption(args, "-s"), "5");
  EXPECT_EQ(args, (TArgs{"a.360", "b"}));
  EXPECT_EQ(TakeOption(args, "--quality"), std::nullopt);
  EXPECT_EQ(TakeFitOption(args), TFrameSize{}) << "no box without the option";
}

TEST(TakeOption, ShortOptionsTakeNoEqualsAndAValueMustFollow) {
  TArgs args = {"-s=5", "a"};
  EXPECT_EQ(TakeOption(args, "-s"), std::nullopt);
  EXPECT_EQ(args.size(), 2u) << "left for the command to call unknown";
  TArgs last = {"a", "--fit"};
  try {
    TakeFitOption(last);
    ADD_FAILURE() << "taken";
  } catch (const EUsage& e) {
    EXPECT_STREQ(e.what(), "--fit needs a value");
  }
}

}  // namespace
