/*
 * Steps through a JPEG header by jumping from one length field to the next, so entropy-coded data
 * is never read, and hands each segment to a callback that decides whether to go on.
 */
#include "jpeg/jpeg_markers.h"

namespace {

bool IsStandalone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

bool IsFrameHeader(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void WalkMarkerSegments(std::span<const std::uint8_t> datastream,
                        const std::function<bool(const TMarkerSegment&)>& visit) {
  const std::uint8_t* data = datastream.data();
  const std::size_t size = datastream.size();
  if (size < 4 || data[0] != 0xFF || data[1] != kMarkerSOI) return;
  std::size_t at = 2;
  while (at + 1 < size) {
    if (data[at] != 0xFF) return;
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return;
    const int marker = data[at++];
    if (IsStandalone(marker)) continue;
    if (marker == 0xD9 || marker == kMarkerSOI || marker == 0x00 || at + 2 > size) return;
    const TMarkerSegment segment{marker, at, (std::size_t(data[at]) << 8) | data[at + 1]};
    // The length counts its own two bytes, so anything below 2 is malformed. A segment may end
    // exactly at the datastream's end and is still visited.
    if (segment.Length < 2 || segment.End() > size) return;
    if (!visit(segment) || marker == kMarkerSOS) return;
    at = segment.End();
  }
}
