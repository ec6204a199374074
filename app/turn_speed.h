// The speeds of automatic turning that + and - step through: timer intervals
// in milliseconds. The first, the fastest, is the viewer's own.
#pragma once

#include <array>

inline constexpr std::array<unsigned, 7> kTurnIntervals = {1, 10, 20, 40, 80, 160, 320};

// The next interval of the table, longer or shorter, from where `interval`
// lies; the ends stay.
unsigned SlowerTurnInterval(unsigned interval);
unsigned FasterTurnInterval(unsigned interval);
