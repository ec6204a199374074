// The --fit option every command that decodes takes, read by the one option
// parser: the box, left as it was without the option.
#include <gtest/gtest.h>

#include "tools/k360/options.h"

namespace {

TEST(FitOption, TakesTheBoxInBothFormsAndLeavesItWithout) {
  TFrameSize box{7, 5};
  TOptionParser options;
  AddFitOption(options, box);
  EXPECT_EQ(options.Parse({"a.360"}), std::vector<std::string>{"a.360"});
  EXPECT_EQ(box, (TFrameSize{7, 5})) << "no box without the option";
  options.Parse({"--fit", "10x10", "b", "--fit=20x30"});
  EXPECT_EQ(box, (TFrameSize{20, 30})) << "the last one given counts";
  try {
    options.Parse({"--fit", "65501x4"});
    ADD_FAILURE() << "taken";
  } catch (const EUsage& e) {
    EXPECT_STREQ(e.what(), "--fit takes WIDTHxHEIGHT, such as 640x480, each side from 1 to 65500, not '65501x4'");
  }
}

}  // namespace
