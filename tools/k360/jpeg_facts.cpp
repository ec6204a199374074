/*
 * Reads a JPEG's basic facts by walking its markers up to the first frame header.
 */
#include "tools/k360/jpeg_facts.h"

#include "jpeg/jpeg_markers.h"

TJPEGFacts ReadJPEGFacts(const std::uint8_t* data, std::size_t size) {
  TJPEGFacts facts;
  WalkMarkerSegments({data, size}, [&](const TMarkerSegment& segment) {
    if (!IsFrameHeader(segment.Marker)) return true;
    // Eight bytes reach from segment.At to p[5], the last byte read below.
    if (segment.Length < 8) return false;
    const std::uint8_t* p = data + segment.At + 2;
    facts.Height = (p[1] << 8) | p[2];
    facts.Width = (p[3] << 8) | p[4];
    facts.Components = p[5];
    const int marker = segment.Marker;
    facts.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    facts.Arithmetic = marker >= 0xC9;
    facts.Found = true;
    return false;
  });
  // Skipped when no header was found, which leaves Upright.
  if (facts.Found) facts.Orientation = ExifOrientation({data, size});
  return facts;
}
