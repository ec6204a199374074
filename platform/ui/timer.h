// The message timer: ticks arrive through the message loop, one at a time,
// never more often than every 10 ms.
#pragma once

#include <memory>

#include "platform/core/object.h"
#include "platform/core/types.h"

class TTimerArming;

// The shortest period the message timer delivers; shorter intervals get it.
constexpr unsigned kMinTimerPeriodMs = 10;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  // The timer runs while Enabled, Interval > 0 and OnTimer is assigned; any
  // change re-arms it. A timer that cannot be armed raises EOutOfResources
  // "Not enough timers available" and keeps the new setting.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned milliseconds);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler);

  // Whether the timer is armed (on the clock of timer_clock.h).
  bool Running() const { return FArming != nullptr; }

  // Fires OnTimer; an exception goes to the application's handler.
  void Tick();

 private:
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::unique_ptr<TTimerArming> FArming;
};
