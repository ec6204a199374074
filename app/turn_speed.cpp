/*
 * Steps to the nearest strictly longer or shorter interval of an ascending table: 15 goes to 20 or
 * 10, while 320 has nothing longer and stays.
 */
#include "app/turn_speed.h"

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
