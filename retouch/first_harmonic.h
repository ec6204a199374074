// The once-per-turn swing of the object's place across the frames of one row.
// An object standing off the turntable's axis moves its silhouette by exactly
// one sine over the turn; whatever its own shape adds moves it at other
// rates, so only that first harmonic is taken out.
#pragma once

#include <vector>

struct TWobble {
  double Amplitude = 0;  // pixels either side of the mean place
  // Where in the turn the object stands furthest right: 0 at frame 0, in
  // degrees of the turn, 0 to 360.
  double PhaseDegrees = 0;
  // For each frame, the shift (pixels, to the right) that takes the swing out.
  std::vector<double> Shifts;
};

// The first harmonic of places taken at equal steps over one turn (at least
// three of them; fewer raise std::invalid_argument).
TWobble FitWobble(const std::vector<double>& places);
