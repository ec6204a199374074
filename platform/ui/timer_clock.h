// Where the message timers get their ticks from: the message loop's clock,
// or one put in its place (a test's, which it moves on by hand). Every timer
// takes the clock in place when it is armed.
#pragma once

#include <memory>

class TTimer;

// One timer armed on a clock: it ticks every period until this goes.
class TTimerArming {
 public:
  virtual ~TTimerArming() = default;
};

class TTimerClock {
 public:
  virtual ~TTimerClock() = default;
  // Ticks the timer (TTimer::Tick) every `milliseconds` from now on, while
  // the arming lives; none when no timer can be armed here.
  virtual std::unique_ptr<TTimerArming> Arm(TTimer& timer, unsigned milliseconds) = 0;
  // Milliseconds on this clock, from some start of its own: what a timer's
  // user measures the time gone by between ticks with.
  virtual unsigned long long Now() const = 0;
};

// The clock timers are armed on: the message loop's until another is set.
TTimerClock& TimerClock();
// Puts a clock in place and returns the one it replaces.
std::shared_ptr<TTimerClock> SetTimerClock(std::shared_ptr<TTimerClock> clock);
