// How much of each pixel of a frame is its background, for making that
// background pure white: all of the pixels plainly of the background's
// colour, part of those at the soft edge between it and the object, none of
// the object's. Only what is reached from the frame's border without
// crossing the object counts, so that the object's own light parts (a white
// seat, a highlight) inside its outline are never whitened.
#pragma once

#include <cstdint>
#include <vector>

#include "retouch/background.h"
#include "retouch/bgr_rows.h"

// Weights of full background.
constexpr std::uint8_t kWhollyBackground = 127;

// One weight a pixel, row by row from the top: 0 (the object's) to
// kWhollyBackground.
std::vector<std::uint8_t> WhiteMask(TBGRRows& rows, const TBackground& background);
