#include "jpeg/datastream_end.h"

#include <algorithm>
#include <cstring>

#include "jpeg/jpeg_markers.h"

namespace {

// More than a sample can take: a 16-bit Huffman code and 16 bits of value,
// doubled for the zero stuffed after every 0xFF, and again for a progressive
// frame's end-of-band runs and refinement bits.
constexpr std::int64_t kBytesPerSample = 16;
// Tables and anything else between the frame header and the image's end.
constexpr std::int64_t kTablesBytes = std::int64_t(2) << 20;

constexpr int kMarkerEOI = 0xD9;

// Markers the library passes over as they stand: restarts and TEM.
bool IsStandalone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Markers followed by a length and a segment the library reads or skips:
// frame headers, tables (DHT, DAC, DQT, DNL, DRI), scans, APPn and COM.
// JPG (C8) and the reserved markers make the library stop with an error.
bool HasSegment(int marker) {
  return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8) || (marker >= 0xDA && marker <= 0xDD) ||
         (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

}  // namespace

std::int64_t MostDatastreamBytes(int width, int height, int components) {
  return kTablesBytes + kBytesPerSample * std::int64_t(width) * height * components;
}

void TDatastreamEnd::Stop(std::int64_t end) {
  FFound = true;
  FEnd = end;
}

void TDatastreamEnd::Marker(int marker, std::int64_t next) {
  FState = TState::Scan;
  // Stuffed zeros and what the library skips or takes in passing.
  if (marker == 0x00 || IsStandalone(marker)) return;
  // The end of the image; or where the library stops: a second start of
  // image, a second frame header, a scan before any, an unknown marker.
  if (marker == kMarkerEOI || marker == kMarkerSOI || !HasSegment(marker) ||
      (IsFrameHeader(marker) && FSawFrameHeader) || (marker == kMarkerSOS && !FSawFrameHeader))
    return Stop(next);
  FMarker = marker;
  FFrameHeaderBytes = 0;
  FState = TState::LengthHigh;
}

void TDatastreamEnd::SegmentDone(std::int64_t next) {
  FState = TState::Scan;
  if (!IsFrameHeader(FMarker)) return;
  const int height = (FFrameHeader[1] << 8) | FFrameHeader[2];
  const int width = (FFrameHeader[3] << 8) | FFrameHeader[4];
  const int components = FFrameHeader[5];
  // A header the library refuses: it reads nothing after it.
  if (FFrameHeaderBytes < int(sizeof FFrameHeader) || width == 0 || height == 0 || components == 0) return Stop(next);
  FSawFrameHeader = true;
  FWidth = width;
  FHeight = height;
  FMost = next + MostDatastreamBytes(width, height, components);
}

bool TDatastreamEnd::Take(std::span<const std::uint8_t> piece) {
  const std::uint8_t* data = piece.data();
  const std::size_t size = piece.size();
  std::size_t i = 0;
  while (!FFound && i < size) {
    switch (FState) {
      case TState::Start:
        FMarker = data[i++];
        FState = TState::Start2;
        break;
      case TState::Start2:
        // The library reads both bytes before it refuses a datastream that
        // does not start with them.
        if (FMarker != 0xFF || data[i] != kMarkerSOI) Stop(FTaken + std::int64_t(i) + 1);
        ++i;
        FState = TState::Scan;
        break;
      case TState::Scan:
        if (const void* at = std::memchr(data + i, 0xFF, size - i)) {
          i = std::size_t(static_cast<const std::uint8_t*>(at) - data) + 1;
          FState = TState::Fill;
        } else {
          i = size;
        }
        break;
      case TState::Fill:
        if (const int marker = data[i++]; marker != 0xFF) Marker(marker, FTaken + std::int64_t(i));
        break;
      case TState::LengthHigh:
        FSegmentLeft = std::int64_t(data[i++]) << 8;
        FState = TState::LengthLow;
        break;
      case TState::LengthLow:
        // The length counts its own two bytes.
        FSegmentLeft = (FSegmentLeft | data[i++]) - 2;
        FState = TState::Segment;
        if (FSegmentLeft <= 0) SegmentDone(FTaken + std::int64_t(i));
        break;
      case TState::Segment: {
        if (IsFrameHeader(FMarker))
          while (FFrameHeaderBytes < int(sizeof FFrameHeader) && FSegmentLeft > 0 && i < size) {
            FFrameHeader[FFrameHeaderBytes++] = data[i++];
            --FSegmentLeft;
          }
        const std::int64_t passed = std::min(FSegmentLeft, std::int64_t(size - i));
        i += std::size_t(passed);
        FSegmentLeft -= passed;
        if (FSegmentLeft == 0) SegmentDone(FTaken + std::int64_t(i));
        break;
      }
    }
  }
  FTaken += std::int64_t(size);
  return FFound;
}
