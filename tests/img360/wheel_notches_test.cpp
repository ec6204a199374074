// The wheel's eighths of a degree added up into whole notches.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "img360/wheel_notches.h"

namespace {

struct WheelCase {
  const char* Name;
  std::vector<int> Eighths;  // one event after another
  std::vector<int> Notches;  // after each
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.Name; }

class WheelNotches : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelNotches, CountsWholeNotchesAndKeepsTheRestForTheNext) {
  TWheelNotches wheel;
  std::vector<int> notches;
  for (int eighths : GetParam().Eighths) notches.push_back(wheel.Add(eighths));
  EXPECT_EQ(notches, GetParam().Notches);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, WheelNotches,
    ::testing::Values(WheelCase{"ordinary", {120, 120, -120}, {1, 1, -1}},
                      WheelCase{"severalAtOnce", {360, -240}, {3, -2}},
                      WheelCase{"fineSteps", {40, 40, 39, 1, 40}, {0, 0, 0, 1, 0}},
                      WheelCase{"fineStepsTowardTheUser", {-60, -59, -1, -119}, {0, 0, -1, 0}},
                      // Turned back before a whole notch: the fine steps cancel out.
                      WheelCase{"backAgain", {100, -100, -20, 20, 119}, {0, 0, 0, 0, 0}},
                      WheelCase{"restCarriedPastANotch", {100, 150, -10}, {0, 2, 0}},
                      WheelCase{"restAcrossADirectionChange", {-100, 220, 10}, {0, 1, 0}},
                      WheelCase{"zero", {0, 0}, {0, 0}},
                      // Whatever a hostile event says, no overflow.
                      WheelCase{"extremes", {119, INT_MAX, INT_MIN, -119}, {0, 17895698, -17895697, -1}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WheelNotches, ResetForgetsTheRest) {
  TWheelNotches wheel;
  EXPECT_EQ(wheel.Add(100), 0);
  wheel.Reset();
  EXPECT_EQ(wheel.Add(100), 0) << "only 100 since the reset";
  EXPECT_EQ(wheel.Add(20), 1);
}

}  // namespace
