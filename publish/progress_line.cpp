/*
 * Turns step counts into a progress line and limits how often it reaches the sink. Start takes the
 * clock reading against which Done works out the pace, so it comes before a stage's Done calls.
 */
#include "publish/progress_line.h"

#include <cmath>

std::string ProgressText(const std::string& doing, int done, int total, std::optional<double> secondsLeft) {
  std::string text = doing + " frame " + std::to_string(done) + " of " + std::to_string(total);
  // Rounded up, so 7.2 seconds left reads as 8 s.
  if (secondsLeft) text += ", " + std::to_string(std::lround(std::ceil(*secondsLeft))) + " s left";
  return text;
}

TProgressLine::TProgressLine(TClock clock, TSink sink, double interval)
    : FClock(std::move(clock)), FSink(std::move(sink)), FInterval(interval) {}

void TProgressLine::Start(std::string doing, int total) {
  FDoing = std::move(doing);
  FTotal = total;
  FStarted = FClock();
  FShown.reset();
  Done(0);
}

void TProgressLine::Done(int done) {
  const double now = FClock();
  const bool ends = done == 0 || done >= FTotal;
  if (!ends && FShown && now - *FShown < FInterval) return;
  FShown = now;
  std::optional<double> left;
  // The pace of the steps done so far, once there are some.
  if (done > 0) left = (now - FStarted) / done * (FTotal - done);
  FSink(ProgressText(FDoing, done, FTotal, left));
}
