// The speeds of automatic turning. The bundled file's + and - step through a
// table of timer intervals in milliseconds, the first, the fastest, the
// viewer's own.
#pragma once

#include <array>

inline constexpr std::array<unsigned, 7> kTurnIntervals = {1, 10, 20, 40, 80, 160, 320};

// The next interval of the table, longer or shorter, from where `interval`
// lies; the ends stay.
unsigned SlowerTurnInterval(unsigned interval);
unsigned FasterTurnInterval(unsigned interval);

// Spins the user opens, and the stage, turn by the clock instead: one turn in
// so many seconds whatever the frame count, + and - a fifth faster or slower.
inline constexpr double kSecondsPerTurn = 4;
inline constexpr double kFewestSecondsPerTurn = 0.1;
inline constexpr double kMostSecondsPerTurn = 3600;

// The timer interval that turns `framesPerRow` frames in `secondsPerTurn`
// (at least 1 ms).
unsigned TurnInterval(double secondsPerTurn, int framesPerRow);
// A fifth faster (4/5 of the time) or slower (5/4), within the limits above.
double FasterTurn(double secondsPerTurn);
double SlowerTurn(double secondsPerTurn);
