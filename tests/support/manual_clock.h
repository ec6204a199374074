// A clock for the message timers that the test moves on by hand: while one
// lives, every timer armed ticks only inside Advance, at the moments its
// period says, so a test of turning, waits and readouts never waits on the
// wall clock and gets the same ticks however busy the machine is.
#pragma once

#include <memory>

class TTimerClock;

class TManualClock {
 public:
  // In place of the clock before it (the message loop's) until it goes.
  TManualClock();
  ~TManualClock();
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;

  // Moves the time on by `milliseconds`, ticking each armed timer once for
  // every period it completes meanwhile, the earliest first (in the order
  // they were armed on a tie), as the message loop would. A tick that arms a
  // timer arms it from the tick's moment on.
  void Advance(unsigned milliseconds);
  // Milliseconds since the clock was made.
  unsigned long long Now() const;

  class TSchedule;

 private:
  std::shared_ptr<TSchedule> FSchedule;
  std::shared_ptr<TTimerClock> FPrevious;
};
