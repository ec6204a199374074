// How the command line asks spins opened to turn, in either window.
#pragma once

#include <optional>

#include "img360/spin_position.h"

struct TSpinOptions {
  // --reverse: the other way than the spin would turn.
  bool Reverse = false;
  // --speed: one turn by itself in this many seconds; none: the window's own.
  std::optional<double> SecondsPerTurn;
  // --play: turning by itself from the start, in this mode.
  std::optional<TPlayMode> Play;
  // --resume: turning by itself again this many seconds after the drag, key
  // or wheel that stopped it; 0 never; none: the window's own choice.
  std::optional<double> ResumeSeconds;
};
