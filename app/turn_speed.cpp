#include "app/turn_speed.h"

#include <algorithm>
#include <cmath>

unsigned SlowerTurnInterval(unsigned interval) {
  for (unsigned step : kTurnIntervals)
    if (step > interval) return step;
  return kTurnIntervals.back();
}

unsigned FasterTurnInterval(unsigned interval) {
  for (auto it = kTurnIntervals.rbegin(); it != kTurnIntervals.rend(); ++it)
    if (*it < interval) return *it;
  return kTurnIntervals.front();
}

unsigned TurnInterval(double secondsPerTurn, int framesPerRow) {
  return unsigned(std::max(1L, std::lround(secondsPerTurn * 1000 / std::max(1, framesPerRow))));
}

double FasterTurn(double secondsPerTurn) { return std::max(kFewestSecondsPerTurn, secondsPerTurn * 4 / 5); }

double SlowerTurn(double secondsPerTurn) { return std::min(kMostSecondsPerTurn, secondsPerTurn * 5 / 4); }
