/*
 * Runs timers on simulated time for tests. The manual clock installs its schedule as the timer
 * clock and puts the previous one back when destroyed. Arm records a timer and returns an object
 * whose destruction removes it; time moves only in Advance, which calls the ticks that fall due.
 */
#include "tests/support/manual_clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/ui/timer.h"
#include "platform/ui/timer_clock.h"

class TManualClock::TSchedule : public TTimerClock, public std::enable_shared_from_this<TSchedule> {
 public:
  std::unique_ptr<TTimerArming> Arm(TTimer& timer, unsigned milliseconds) override;
  unsigned long long Now() const override { return Time; }

  struct TArmed {
    std::reference_wrapper<TTimer> Timer;
    std::uint64_t Period;
    std::uint64_t Due;
  };
  std::uint64_t Time = 0;
  std::uint64_t NextId = 0;
  std::map<std::uint64_t, TArmed> Armed;  // by the order they were armed in
};

namespace {

class TManualArming : public TTimerArming {
 public:
  TManualArming(std::shared_ptr<TManualClock::TSchedule> schedule, std::uint64_t id)
      : FSchedule(std::move(schedule)), FId(id) {}
  ~TManualArming() override { FSchedule->Armed.erase(FId); }

 private:
  std::shared_ptr<TManualClock::TSchedule> FSchedule;  // the arming may outlive the clock's place
  std::uint64_t FId;
};

}  // namespace

std::unique_ptr<TTimerArming> TManualClock::TSchedule::Arm(TTimer& timer, unsigned milliseconds) {
  // A period of 0 would stay due at the same time and keep Advance looping forever.
  const std::uint64_t period = std::max<std::uint64_t>(milliseconds, 1);
  const std::uint64_t id = NextId++;
  Armed.emplace(id, TArmed{timer, period, Time + period});
  return std::make_unique<TManualArming>(shared_from_this(), id);
}

TManualClock::TManualClock() : FSchedule(std::make_shared<TSchedule>()), FPrevious(SetTimerClock(FSchedule)) {}

TManualClock::~TManualClock() { SetTimerClock(std::move(FPrevious)); }

void TManualClock::Advance(unsigned milliseconds) {
  TSchedule& schedule = *FSchedule;
  const std::uint64_t end = schedule.Time + milliseconds;
  for (;;) {
    auto next = schedule.Armed.end();
    // The earliest due goes first, and on a tie the one armed first: with periods 10 and 15,
    // Advance(30) ticks at 10, 15, 20, then both at 30.
    for (auto it = schedule.Armed.begin(); it != schedule.Armed.end(); ++it)
      if (it->second.Due <= end && (next == schedule.Armed.end() || it->second.Due < next->second.Due)) next = it;
    if (next == schedule.Armed.end()) break;
    schedule.Time = next->second.Due;
    // Done before the tick, which may erase this entry and leave next dangling.
    next->second.Due += next->second.Period;
    // The tick may disarm, re-arm or arm any timer, itself too.
    next->second.Timer.get().Tick();
  }
  schedule.Time = end;
}

unsigned long long TManualClock::Now() const { return FSchedule->Time; }
