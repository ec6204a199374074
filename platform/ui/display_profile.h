// The colour profile of the display, as a colour manager publishes it on X:
// the bytes of the root window's _ICC_PROFILE property (the first monitor's).
#pragma once

#include <cstdint>
#include <vector>

// Empty when no colour manager set one, or the program does not run on X.
std::vector<std::uint8_t> DisplayColourProfile();
