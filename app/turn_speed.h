// The speeds of the bundled file's automatic turning: + and - step through a
// table of timer intervals in milliseconds, the first, the fastest, the
// viewer's own. (Spins the user opens turn by the clock: spin_turning.h.)
#pragma once

#include <array>

inline constexpr std::array<unsigned, 7> kTurnIntervals = {1, 10, 20, 40, 80, 160, 320};

// The next interval of the table, longer or shorter, from where `interval`
// lies; the ends stay.
unsigned SlowerTurnInterval(unsigned interval);
unsigned FasterTurnInterval(unsigned interval);
