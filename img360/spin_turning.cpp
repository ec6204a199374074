/*
 * Moves a spin's position on command and as time goes by. The state is a flag for turning by
 * itself and four millisecond countdowns: next frame, resume, readout and speed readout. Commands
 * set them, Tick runs them down and NextTick reports the shortest one running. Turning by hand
 * goes through StopForInput, which starts the wait that Tick later ends with Start.
 */
#include "img360/spin_turning.h"

#include <algorithm>
#include <cmath>

// Taken is true by default, so a merge loses it only when both sides are false.
TSpinTurning::TChange& TSpinTurning::TChange::operator|=(const TChange& other) {
  Frame |= other.Frame;
  Turning |= other.Turning;
  Readout |= other.Readout;
  Taken |= other.Taken;
  return *this;
}

void TSpinTurning::Ask(const TSpinOptions& options) {
  if (options.Reverse) FPosition.SetReversed(!FPosition.Reversed());
  if (options.SecondsPerTurn) SetSecondsPerTurn(*options.SecondsPerTurn);
  if (options.ResumeSeconds) FResumeAsked = options.ResumeSeconds;
}

void TSpinTurning::TakeSettingsOf(const TSpinTurning& other) {
  FSecondsPerTurn = other.FSecondsPerTurn;
  FResumeAsked = other.FResumeAsked;
}

void TSpinTurning::SetSecondsPerTurn(double seconds) {
  FSecondsPerTurn = std::clamp(seconds, kFewestSecondsPerTurn, kMostSecondsPerTurn);
}

// 4 seconds over 36 frames give 111 ms. The floor of 1 matters for tiny intervals: 0.1 seconds
// over 500 frames would round to 0.
unsigned TSpinTurning::FrameInterval() const {
  // One turn in FSecondsPerTurn, whatever the frame count.
  return unsigned(std::max(1L, std::lround(FSecondsPerTurn * 1000 / std::max(1, FPosition.FramesPerRow()))));
}

void TSpinTurning::SetResumeDefault(double seconds) {
  FResumeDefault = seconds;
  // Tests the wait in force, so a default of 0 cancels nothing when a longer wait was asked for.
  if (ResumeMs() <= 0) FResumeLeft = 0;
}

long long TSpinTurning::ResumeMs() const { return std::max(0LL, std::llround(ResumeSeconds() * 1000)); }

// Does nothing unless the spin turns by itself, so a spin stopped on purpose gets no wait from
// later input.
TSpinTurning::TChange TSpinTurning::StopForInput() {
  TChange change;
  if (!FByItself) return change;
  FByItself = false;
  change.Turning = true;
  FResumeLeft = ResumeMs();
  return change;
}

TSpinTurning::TChange TSpinTurning::Turn(int frames) {
  if (Empty()) return {.Taken = false};
  // StopForInput begins a wait if the spin was turning; Input then restarts one already under way
  // from an earlier stop.
  TChange change = StopForInput();
  Input();
  FPosition.Turn(frames);
  change.Frame = true;
  return change;
}

TSpinTurning::TChange TSpinTurning::TurnQuarters(int quarters) {
  if (Empty()) return {.Taken = false};
  TChange change = StopForInput();
  Input();
  FPosition.TurnQuarters(quarters);
  change.Frame = true;
  return change;
}

TSpinTurning::TChange TSpinTurning::MoveRow(int rows) {
  if (Empty() || FPosition.Rows() <= 1) return {.Taken = false};
  Input();
  // Taken stays true even when the position reports no move.
  return {.Frame = FPosition.MoveRow(rows)};
}

TSpinTurning::TChange TSpinTurning::ToRowStart() {
  if (Empty()) return {.Taken = false};
  Input();
  FPosition.ToRowStart();
  return {.Frame = true};
}

TSpinTurning::TChange TSpinTurning::ToRowEnd() {
  if (Empty()) return {.Taken = false};
  Input();
  FPosition.ToRowEnd();
  return {.Frame = true};
}

TSpinTurning::TChange TSpinTurning::Reverse() {
  if (Empty()) return {.Taken = false};
  Input();
  FPosition.SetReversed(!FPosition.Reversed());
  return {};
}

TSpinTurning::TChange TSpinTurning::Start() {
  FResumeLeft = 0;
  if (Empty() || FByItself) return {};
  FByItself = true;
  FPosition.StartPlayback();
  FFrameLeft = FrameInterval();
  return {.Turning = true};
}

TSpinTurning::TChange TSpinTurning::Stop() {
  // Cleared before the test, so Stop also cancels a wait while the spin stands still.
  FResumeLeft = 0;
  if (!FByItself) return {};
  FByItself = false;
  return {.Turning = true};
}

TSpinTurning::TChange TSpinTurning::Toggle() { return FByItself ? Stop() : Start(); }

TSpinTurning::TChange TSpinTurning::SpeedChanged(double seconds) {
  Input();
  SetSecondsPerTurn(seconds);
  // Without this the old interval would run out first: at 3600 seconds a turn and 36 frames, that
  // is up to 100 seconds.
  FFrameLeft = FrameInterval();
  FSpeedLeft = FReadoutLeft = kReadoutMs;
  return {.Readout = true};
}

// From 4 seconds to 3.2; Slower's 5/4 takes it back to 4, unless a limit cut in.
TSpinTurning::TChange TSpinTurning::Faster() { return SpeedChanged(FSecondsPerTurn * 4 / 5); }

TSpinTurning::TChange TSpinTurning::Slower() { return SpeedChanged(FSecondsPerTurn * 5 / 4); }

TSpinTurning::TChange TSpinTurning::Wheel(int eighths, bool rows) {
  Input();
  // Parts of a notch are kept in FWheel. They restart a wait under way but do not stop the
  // turning.
  const int notches = FWheel.Add(eighths);
  if (notches == 0 || Empty()) return {};
  // Away from the user: the row shot from higher, as the Up key.
  if (rows && FPosition.Rows() > 1) return MoveRow(notches);
  return Turn(notches);
}

TSpinTurning::TChange TSpinTurning::Hold() {
  Input();
  if (ResumeMs() <= 0) return {};
  return StopForInput();
}

TSpinTurning::TChange TSpinTurning::Input() {
  // Only a wait already running is renewed; setting it regardless would start a spin that was
  // stopped on purpose.
  if (ResumePending()) FResumeLeft = ResumeMs();
  return {};
}

TSpinTurning::TChange TSpinTurning::Changed() {
  FReadoutLeft = kReadoutMs;
  return {.Readout = true};
}

TSpinTurning::TChange TSpinTurning::Tick(unsigned elapsedMs, bool held) {
  TChange change;
  const long long elapsed = elapsedMs;
  for (long long* left : {&FReadoutLeft, &FSpeedLeft})
    if (*left > 0) {
      *left -= elapsed;
      if (*left <= 0) {
        *left = 0;
        change.Readout = true;
      }
    }
  if (FResumeLeft > 0) {
    FResumeLeft -= elapsed;
    if (FResumeLeft <= 0) {
      FResumeLeft = 0;
      // Not while the user still holds the spin: the wait starts again.
      if (held)
        FResumeLeft = ResumeMs();
      else
        change |= Start();
      return change;  // the first frame comes an interval after the start
    }
  }
  if (!FByItself || Empty()) return change;
  // With 20 ms left, 250 gone by and an interval of 111, the countdown goes -230, -119, -8, 103:
  // three frames.
  FFrameLeft -= elapsed;
  // Several frames when the timer comes less often than the frames.
  for (int steps = 0; FFrameLeft <= 0 && steps < std::max(1, FPosition.FramesPerRow()); ++steps) {
    FFrameLeft += FrameInterval();
    change.Frame = true;
    if (!FPosition.Step()) {
      FByItself = false;  // Once has come to its end: nothing comes back
      change.Turning = true;
      break;
    }
  }
  // The loop shows at most one turn's frames. Time still owed after that is dropped, so a long gap
  // between ticks is not made up later.
  FFrameLeft = std::max(FFrameLeft, 1LL);
  return change;
}

std::optional<unsigned> TSpinTurning::NextTick() const {
  long long next = 0;
  const auto take = [&next](long long left) {
    // Zero means not running, which is why the frame countdown is raised to at least 1 below.
    if (left > 0 && (next == 0 || left < next)) next = left;
  };
  if (FByItself && !Empty()) take(std::max(1LL, FFrameLeft));
  take(FResumeLeft);
  take(FReadoutLeft);
  take(FSpeedLeft);
  if (next == 0) return std::nullopt;
  // A longer wait is cut to what a signed 32-bit timer holds; Tick subtracts the time gone by and
  // the rest is armed again.
  return unsigned(std::min(next, 0x7FFFFFFFLL));
}
