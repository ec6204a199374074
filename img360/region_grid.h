// Which sharp region of a frame a zoomed view needs, and at which DCT scale:
// none while the frame as held already has as many pixels as the view shows
// or any decode could give; otherwise the part of the frame in view, at the
// cheapest scale not below the zoom (RegionScaleEighths), widened to a grid
// of scaled pixels so that small pans find what was decoded before.
#pragma once

#include <optional>

#include "img360/region_decoder.h"
#include "img360/zoom_view.h"

// A region of a frame decoded at Eighths / 8 of its natural size, in pixels
// of that scaled frame.
struct TScaledRegion {
  int Eighths = 8;
  TRegionDecoder::TRegion Region;
  friend bool operator==(const TScaledRegion&, const TScaledRegion&) = default;
};

// Regions start and end on this grid of scaled pixels (or at the frame's
// edge).
inline constexpr int kRegionGrid = 64;

// The region `view` needs of a frame of `natural` size held `heldWidth`
// pixels wide; none when the frame as held is sharp enough, or either size
// is unknown (0).
std::optional<TScaledRegion> RegionInView(const TZoomView& view, TFrameSize natural, int heldWidth);

// Where a scaled region lies in the frame, in its natural pixels.
TFrameRect FrameRectOf(const TScaledRegion& region);
