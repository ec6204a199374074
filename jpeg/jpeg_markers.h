// A JPEG datastream's header read marker segment by marker segment, without
// decoding: what describes a frame, and where its scan begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The start of scan, and the start of image that every datastream opens with.
constexpr int kMarkerSOS = 0xDA;
constexpr int kMarkerSOI = 0xD8;

// A frame header: SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(int marker);

// One segment: its marker, where its length field is (just after the
// marker), and that length (the field's two bytes and the data after them).
struct TMarkerSegment {
  int Marker = 0;
  std::size_t At = 0;
  std::size_t Length = 0;
  std::size_t End() const { return At + Length; }
};

// Calls `visit` with each segment from the start of image on, up to the
// first start of scan (which is visited too), while it returns true. Fill
// bytes and markers without a segment are passed over. Stops quietly at
// anything it cannot follow: not a start of image, bytes between segments,
// a segment past the end, the end of the image.
void WalkMarkerSegments(std::span<const std::uint8_t> datastream,
                        const std::function<bool(const TMarkerSegment&)>& visit);
