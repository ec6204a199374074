/*
 * Turns timer events into elapsed milliseconds, measured from FToldAt on the timers' clock. Tell
 * reports the time since then and moves FToldAt on; Follow also moves it, but reports nothing, so
 * CatchUp has to come before it or that stretch is lost.
 */
#include "app/turning_timer.h"

#include <algorithm>

#include "img360/spin_turning.h"
#include "platform/ui/timer.h"
#include "platform/ui/timer_clock.h"

TTurningTimer::TTurningTimer(std::function<void(unsigned)> tick) : FTick(std::move(tick)) {
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) { Tell(); });
}

TTurningTimer::~TTurningTimer() = default;

void TTurningTimer::Tell() {
  const unsigned long long now = TimerClock().Now();
  // Never below zero: a clock behind FToldAt gives 0, where the unsigned subtraction would wrap.
  const unsigned long long elapsed = now - std::min(now, FToldAt);
  FToldAt = now;
  if (elapsed > 0) FTick(unsigned(std::min<unsigned long long>(elapsed, 0x7FFFFFFF)));
}

void TTurningTimer::CatchUp() {
  // Stopped, nothing was under way: nothing to tell.
  if (FTimer->Enabled()) Tell();
}

void TTurningTimer::Follow(const TSpinTurning& turning) {
  FToldAt = TimerClock().Now();
  const std::optional<unsigned> next = turning.NextTick();
  FTimer->SetEnabled(false);
  if (!next) return;
  FTimer->SetInterval(*next);
  FTimer->SetEnabled(true);
}

void TTurningTimer::Stop() { FTimer->SetEnabled(false); }

bool TTurningTimer::Running() const { return FTimer->Enabled(); }
