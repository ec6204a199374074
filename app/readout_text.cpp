/*
 * Builds the readout strings from a spin's position or its turning speed, passing the sentences
 * through Tr.
 */
#include "app/readout_text.h"

#include <cmath>
#include <cstdio>

#include "app/translations.h"
#include "img360/spin_position.h"

std::string PlaceReadout(const TSpinPosition& position) {
  std::string text = std::to_string(position.Frame() + 1) + "/" + std::to_string(position.FramesPerRow());
  if (position.Rows() > 1)
    text += "  " + Tr("row %1", std::to_string(position.Row() + 1) + "/" + std::to_string(position.Rows()));
  return text;
}

std::string SpeedReadout(double secondsPerTurn) {
  char seconds[32];
  // Within 0.05 of a whole number the decimal goes: 2.96 gives 3, not 3.0, while 3.2 stays 3.2.
  const bool whole = std::abs(secondsPerTurn - std::round(secondsPerTurn)) < 0.05;
  std::snprintf(seconds, sizeof seconds, whole ? "%.0f" : "%.1f", secondsPerTurn);
  return Tr("one turn in %1 s", seconds);
}
