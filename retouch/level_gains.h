// The exposure of a row's frames evened out: one gain per channel and frame
// that brings the frame's background and object to the levels of the row's
// median frame (a light that flickered, a camera that metered each shot).
#pragma once

#include <vector>

#include "retouch/channels.h"
#include "retouch/silhouette.h"

// For each frame, the gains (blue, green, red) that take its background and
// object levels closest, in least squares weighed by their pixels, to those
// of the frame whose background is of the median brightness.
std::vector<TChannels> LevelGains(const std::vector<TSilhouette>& frames);

// How far a row's frames stray from its median frame, in per cent of that
// frame's levels, as the range over the turn (largest less smallest):
// `Exposure` of each frame's brightness (its levels' luma against the median
// frame's), `Colour` of its balance (red against green and blue against
// green, the larger of the two ranges). A light that dims by 6 % over the
// turn spreads the exposure by 6 % and the colour by none.
struct TLevelSpread {
  double Exposure = 0;
  double Colour = 0;
};

// The spread of frames that the gains LevelGains found take to the median
// frame: each frame's levels against that frame's are their inverse.
TLevelSpread LevelSpread(const std::vector<TChannels>& gains);
