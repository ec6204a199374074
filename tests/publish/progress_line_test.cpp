// The progress line of a long export, on the clock the test gives it.
#include "publish/progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, SaysTheTimeLeftAtThePaceSoFarAndNoMoreOftenThanItsInterval) {
  double now = 100;
  std::vector<std::string> lines;
  TProgressLine line([&] { return now; }, [&](const std::string& text) { lines.push_back(text); }, 0.5);
  line.Start("encoding", 10);
  now += 2;
  line.Done(2);  // 1 s a frame: 8 s left
  now += 0.1;
  line.Done(3);  // within the interval: not said
  now += 0.9;
  line.Done(4);  // 3 s for 4 frames: 4.5 s left, said as 5
  now += 0.01;
  line.Done(10);  // the end is always said
  EXPECT_EQ(lines, (std::vector<std::string>{"encoding frame 0 of 10", "encoding frame 2 of 10, 8 s left",
                                             "encoding frame 4 of 10, 5 s left", "encoding frame 10 of 10, 0 s left"}));
}

}  // namespace
