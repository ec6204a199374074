// The timer a window ticks the turning of the spin it shows with: armed for
// when that turning next needs a tick, stopped while it needs none, and
// telling it the time gone by (on the timers' clock) at each tick and before
// each command, so that a command lands at its own moment.
#pragma once

#include <functional>
#include <memory>

class TSpinTurning;
class TTimer;

class TTurningTimer {
 public:
  // `tick` gets the milliseconds gone by since the time last told.
  explicit TTurningTimer(std::function<void(unsigned elapsedMs)> tick);
  ~TTurningTimer();

  // Before a command: the time gone by since the last tick, told.
  void CatchUp();
  // Armed from now for `turning`'s next tick, or stopped.
  void Follow(const TSpinTurning& turning);
  void Stop();
  bool Running() const;

 private:
  std::function<void(unsigned)> FTick;
  std::unique_ptr<TTimer> FTimer;
  unsigned long long FToldAt = 0;  // on the timers' clock
  void Tell();
};
