#include "retouch/first_harmonic.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

TWobble FitWobble(const std::vector<double>& places) {
  const std::size_t n = places.size();
  if (n < 3) throw std::invalid_argument("a swing over the turn needs three frames");
  // Over whole turns at equal steps the cosine and sine are orthogonal to
  // each other and to the mean: their least-squares weights are projections.
  double c = 0, s = 0;
  auto angle = [n](std::size_t i) { return 2 * std::numbers::pi * double(i) / double(n); };
  for (std::size_t i = 0; i < n; ++i) {
    c += places[i] * std::cos(angle(i));
    s += places[i] * std::sin(angle(i));
  }
  c *= 2.0 / double(n);
  s *= 2.0 / double(n);
  TWobble wobble;
  wobble.Amplitude = std::hypot(c, s);
  double phase = std::atan2(s, c) * 180 / std::numbers::pi;
  wobble.PhaseDegrees = phase < 0 ? phase + 360 : phase;
  for (std::size_t i = 0; i < n; ++i) wobble.Shifts.push_back(-(c * std::cos(angle(i)) + s * std::sin(angle(i))));
  return wobble;
}
