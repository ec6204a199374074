// A message made one line of the stage's overlay: messages break lines with
// CR, the overlay takes one.
#pragma once

#include <string>

std::string OneLine(std::string text);
