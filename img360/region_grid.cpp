#include "img360/region_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::optional<TScaledRegion> RegionInView(const TZoomView& view, TFrameSize natural, int heldWidth) {
  if (natural.Width <= 0 || natural.Height <= 0 || heldWidth <= 0) return std::nullopt;
  // Sharp enough as held: the held frame has a pixel for each screen pixel,
  // or as many as any decode would give.
  if (view.Zoom() * natural.Width <= heldWidth * 1.001) return std::nullopt;
  const int eighths = RegionScaleEighths(view.Zoom());
  if ((std::int64_t(natural.Width) * eighths + 7) / 8 <= heldWidth) return std::nullopt;
  const double scale = eighths / 8.0;
  const TFrameRect visible = view.Visible();
  const int left = int(std::floor(visible.Left * scale / kRegionGrid)) * kRegionGrid;
  const int top = int(std::floor(visible.Top * scale / kRegionGrid)) * kRegionGrid;
  const int right = int(std::ceil((visible.Left + visible.Width) * scale / kRegionGrid)) * kRegionGrid;
  const int bottom = int(std::ceil((visible.Top + visible.Height) * scale / kRegionGrid)) * kRegionGrid;
  // The scaled frame's size as libjpeg gives it: rounded up.
  const int scaledWidth = int((std::int64_t(natural.Width) * eighths + 7) / 8);
  const int scaledHeight = int((std::int64_t(natural.Height) * eighths + 7) / 8);
  const TScaledRegion region{eighths,
                             {left, top, std::min(right, scaledWidth) - left, std::min(bottom, scaledHeight) - top}};
  if (region.Region.Width <= 0 || region.Region.Height <= 0) return std::nullopt;
  return region;
}

TFrameRect FrameRectOf(const TScaledRegion& region) {
  const double scale = region.Eighths / 8.0;
  return {region.Region.Left / scale, region.Region.Top / scale, region.Region.Width / scale,
          region.Region.Height / scale};
}
