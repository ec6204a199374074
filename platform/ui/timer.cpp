/*
 * Runs timers on a replaceable clock, by default one built on Qt's event loop. Each setter that
 * changes something goes through UpdateTimer, which drops the old arming and asks the current
 * clock for a new one. While that arming lives, its ticks call TTimer::Tick, which runs the
 * handler inside the application's Dispatch.
 */
#include "platform/ui/timer.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/timer_clock.h"

namespace {

// A timer armed on the message loop: its ticks come in through the event
// boundary, one at a time, between the other messages.
class TLoopArming : public QObject, public TTimerArming {
 public:
  TLoopArming(TTimer& timer, int id) : FTimer(timer), FId(id) {}
  ~TLoopArming() override { killTimer(FId); }

  static std::unique_ptr<TTimerArming> Start(TTimer& timer, unsigned milliseconds) {
    // The id is filled in afterwards, because startTimer needs the object that is to receive the
    // events.
    auto arming = std::make_unique<TLoopArming>(timer, 0);
    // startTimer takes an int, so longer periods are capped at its largest value rather than
    // turning negative.
    arming->FId = arming->startTimer(int(std::min<unsigned>(milliseconds, 0x7FFFFFFF)), Qt::PreciseTimer);
    // Qt arms none where this thread has no event loop.
    if (arming->FId == 0) return nullptr;
    return arming;
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == FId) FTimer.Tick();
  }

 private:
  TTimer& FTimer;
  int FId;
};

class TLoopClock : public TTimerClock {
 public:
  std::unique_ptr<TTimerArming> Arm(TTimer& timer, unsigned milliseconds) override {
    return TLoopArming::Start(timer, milliseconds);
  }
  unsigned long long Now() const override {
    return (unsigned long long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

std::shared_ptr<TTimerClock>& CurrentClock() {
  static std::shared_ptr<TTimerClock> clock = std::make_shared<TLoopClock>();
  return clock;
}

}  // namespace

TTimerClock& TimerClock() { return *CurrentClock(); }

std::shared_ptr<TTimerClock> SetTimerClock(std::shared_ptr<TTimerClock> clock) {
  std::shared_ptr<TTimerClock> previous = std::move(CurrentClock());
  // Timers already armed stay on the previous clock until their next UpdateTimer.
  CurrentClock() = std::move(clock);
  return previous;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

// Defined here, where TTimerArming is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == FInterval) return;
  FInterval = milliseconds;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Dropped first, so that a timer never has two armings at once and a failed Arm leaves Running()
  // false.
  FArming.reset();
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  // An interval of 3 is armed as 10, while Interval() still returns 3.
  FArming = TimerClock().Arm(*this, std::max(FInterval, kMinTimerPeriodMs));
  if (!FArming) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  Application->Dispatch([this] {
    if (FOnTimer) FOnTimer(this);
  });
}
