// File names in the order people number them: "frame_2" before "frame_10".
#pragma once

#include <string>

// Runs of digits compare by their value; other characters compare without
// regard to ASCII case. Ties go to the name with fewer leading zeros at the
// first run where they differ, then to plain byte order, so the order is total.
bool NaturalLess(const std::string& a, const std::string& b);
