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

// The gains (blue, green, red) that make the background of that median frame
// neutral: each channel brought to its brightest, so that a background shot
// white under a tinted light is white again.
TChannels NeutralGains(const std::vector<TSilhouette>& frames);
