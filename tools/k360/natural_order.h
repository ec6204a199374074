// File names in the order people number them: "frame_2" before "frame_10".
#pragma once

#include <string>

// Runs of digits compare by their value (then the shorter run, fewer leading
// zeros, first); other characters compare without regard to ASCII case. Names
// equal by both rules fall back to plain byte order, so the order is total.
bool NaturalLess(const std::string& a, const std::string& b);
