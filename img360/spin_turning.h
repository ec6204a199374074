// How an open spin turns: by hand, or by itself at so many seconds a turn in
// its position's playing mode; turning that input stopped, back by itself
// after some seconds without any; a wheel's turning added up into notches;
// and how long the readout of the spin's place and speed stays after a
// change. Every window that shows the spin turns it through this one, so a
// window that hands the spin over hands over how it turns with it.
//
// It keeps no clock of its own: the window showing the spin ticks it with
// the milliseconds gone by and arms its timer for NextTick. A command counts
// as given at the last tick, and what it starts (a wait, a readout) runs from
// the moment the window arms its timer again, that is from the command.
#pragma once

#include <optional>

#include "img360/spin_position.h"
#include "img360/wheel_notches.h"

// How the user asked spins opened to turn (the command line).
struct TSpinOptions {
  // --reverse: the other way than the spin would turn.
  bool Reverse = false;
  // --speed: one turn by itself in this many seconds; none: the default.
  std::optional<double> SecondsPerTurn;
  // --play: turning by itself from the start, in this mode.
  std::optional<TPlayMode> Play;
  // --resume: turning by itself again this many seconds after the drag, key
  // or wheel that stopped it; 0 never; none: the window's own choice.
  std::optional<double> ResumeSeconds;
};

class TSpinTurning {
 public:
  static constexpr double kSecondsPerTurn = 4;
  static constexpr double kFewestSecondsPerTurn = 0.1;
  static constexpr double kMostSecondsPerTurn = 3600;
  // How long the readout stays after the last change.
  static constexpr unsigned kReadoutMs = 2000;

  // What a command or a tick changed, for the window showing the spin.
  struct TChange {
    bool Frame = false;    // the position moved: show its frame
    bool Turning = false;  // turning by itself started or stopped
    bool Readout = false;  // the readout says something else, or goes
    bool Taken = true;     // false: the command does nothing here (the key goes on unused)
    TChange& operator|=(const TChange& other);
  };

  explicit TSpinTurning(TSpinPosition& position) : FPosition(position) {}
  TSpinTurning(const TSpinTurning&) = delete;
  TSpinTurning& operator=(const TSpinTurning&) = delete;

  // The command line's ask: the direction, the speed and the wait; not the
  // start, which is Start's.
  void Ask(const TSpinOptions& options);
  // What another spin was asked and changed to (its speed, its wait), for a
  // spin opened after it.
  void TakeSettingsOf(const TSpinTurning& other);

  bool ByItself() const { return FByItself; }
  double SecondsPerTurn() const { return FSecondsPerTurn; }
  void SetSecondsPerTurn(double seconds);
  // Milliseconds between two frames turning by itself (at least 1).
  unsigned FrameInterval() const;
  // The wait before turning that input stopped comes back; 0: never. The
  // one asked for, or else the window's own (SetResumeDefault).
  double ResumeSeconds() const { return FResumeAsked.value_or(FResumeDefault); }
  // A window's own wait; none (0) cancels one under way.
  void SetResumeDefault(double seconds);
  bool ResumePending() const { return FResumeLeft > 0; }
  // The readout of the place (the stage's overlay) stays until kReadoutMs
  // after the last change; the speed's, after the last change of speed.
  bool ReadoutShown() const { return FReadoutLeft > 0; }
  bool SpeedShown() const { return FSpeedLeft > 0; }

  // Commands. By hand (Turn, TurnQuarters, Wheel across) stops turning by
  // itself, to come back after ResumeSeconds; moving a row, to the row's
  // ends or reversing lets it go on.
  TChange Turn(int frames);
  TChange TurnQuarters(int quarters);
  TChange MoveRow(int rows);  // nothing taken with a single row
  TChange ToRowStart();
  TChange ToRowEnd();
  TChange Reverse();
  TChange Start();
  TChange Stop();  // on purpose: nothing comes back
  TChange Toggle();
  TChange Faster();  // a fifth faster, within the limits
  TChange Slower();
  // The wheel's turning in eighths of a degree: its whole notches turn a
  // frame each, or with `rows` (and several rows) move a row each, away from
  // the user upward.
  TChange Wheel(int eighths, bool rows);
  // The wheel's whole notches alone, for what a window does with them itself.
  int WheelNotches(int eighths) { return FWheel.Add(eighths); }
  // A press on the picture: turning by itself stops when it is to come back
  // (the user takes the spin for a while); without a wait it goes on.
  TChange Hold();
  // Input that moves nothing of the spin: a wait under way starts again.
  TChange Input();
  // Something the readout says changed (a frame shown, a zoom): it stays
  // kReadoutMs from now.
  TChange Changed();

  // `elapsedMs` gone by since the last tick or command; `held` while the
  // user holds the spin (a drag), when a wait that ends starts again.
  TChange Tick(unsigned elapsedMs, bool held = false);
  // Milliseconds until the next tick is needed; none while nothing is under
  // way (not turning, no wait, no readout to end).
  std::optional<unsigned> NextTick() const;

 private:
  TSpinPosition& FPosition;
  bool FByItself = false;
  double FSecondsPerTurn = kSecondsPerTurn;
  std::optional<double> FResumeAsked;
  double FResumeDefault = 0;
  long long FFrameLeft = 0;  // milliseconds, while turning by itself
  long long FResumeLeft = 0;
  long long FReadoutLeft = 0;
  long long FSpeedLeft = 0;
  TWheelNotches FWheel;

  bool Empty() const { return FPosition.Count() <= 0; }
  long long ResumeMs() const;
  TChange StopForInput();
  TChange SpeedChanged(double seconds);
};
