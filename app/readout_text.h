// What the windows say of the spin they show, counted from 1 for the user:
// the frame of the row ("12/36"), then the row when there are several
// ("12/36  row 2/3"), and the speed of automatic turning.
#pragma once

#include <string>

class TSpinPosition;

std::string PlaceReadout(const TSpinPosition& position);
// "one turn in 3.2 s" (whole seconds without a decimal).
std::string SpeedReadout(double secondsPerTurn);
