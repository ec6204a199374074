/*
 * Checks an ordering of file names in which runs of digits compare as numbers, first by sorting a
 * shuffled list, then by comparing every pair of a set of near-equal names both ways round.
 */
#include "img360/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(NaturalOrder, NumbersCompareByValue) {
  std::vector<std::string> names = {"frame_10.jpg", "frame_2.jpg",   "frame_1.jpg",  "Frame_3.jpg",
                                    "frame_02.jpg", "frame_100.jpg", "a.jpg",        "frame_.jpg",
                                    "frame_9b.jpg", "frame_9a.jpg",  "frame_009.jpg"};
  // std::sort leaves equivalent names in no fixed order, so 2 and 02 need a tie-break: the one
  // with fewer zeros goes first.
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "frame_.jpg", "frame_1.jpg", "frame_2.jpg", "frame_02.jpg",
                                             "Frame_3.jpg", "frame_009.jpg", "frame_9a.jpg", "frame_9b.jpg",
                                             "frame_10.jpg", "frame_100.jpg"}));
}

TEST(NaturalOrder, IsAStrictTotalOrder) {
  const std::string names[] = {"x", "X", "x1", "x01", "x001", "x1y", "x99999999999999999999", "x100000000000000000000"};
  for (const auto& a : names) {
    EXPECT_FALSE(NaturalLess(a, a)) << a;
    for (const auto& b : names) {
      if (a != b) {
        EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
      }
    }
  }
  // 20 digits against 21, both above the 64-bit maximum of 18446744073709551615.
  EXPECT_TRUE(NaturalLess("x99999999999999999999", "x100000000000000000000")) << "runs longer than any integer";
}

}  // namespace
