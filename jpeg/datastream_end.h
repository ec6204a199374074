// Where a JPEG datastream ends inside bytes that may go on after it: a frame
// record or a file holds its datastream and possibly anything after it. The
// library stops reading at the end-of-image marker, so nothing beyond it need
// be read, and a datastream that never reaches one cannot hold more than its
// frame header's samples can use.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

// The most bytes a datastream whose frame header declares width x height
// pixels of `components` components can hold: every sample coded at more
// than the widest Huffman or lossless code and every byte stuffed, plus
// room for a header of tables, profiles and metadata. Real datastreams are a
// tenth of it or less.
std::int64_t MostDatastreamBytes(int width, int height, int components);

// Follows a datastream as the library reads it, its bytes given a piece at a
// time: marker segments passed over by their lengths (so that an embedded
// thumbnail's markers are not taken for the datastream's), the bytes between
// them (entropy-coded data, or what the library skips as extraneous) looked
// through for the next marker.
class TDatastreamEnd {
 public:
  // Takes the next piece; true once the end has been found (in this piece or
  // an earlier one), when nothing after End() is read by the library.
  bool Take(std::span<const std::uint8_t> piece);
  bool Found() const { return FFound; }
  // The offset just after the end-of-image marker, or after the marker at
  // which the library stops with an error (a second start of image, a scan
  // before the frame header, a marker it does not know).
  std::int64_t End() const { return FEnd; }
  // MostDatastreamBytes of the frame header read so far; the most a
  // datastream can hold at all before one.
  std::int64_t Most() const { return FMost; }
  // What the frame header declares; 0 before one.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  enum class TState { Start, Start2, Scan, Fill, LengthHigh, LengthLow, Segment };
  // What the marker read, whose next byte lies at `next`, leads to.
  void Marker(int marker, std::int64_t next);
  void SegmentDone(std::int64_t next);
  void Stop(std::int64_t end);

  TState FState = TState::Start;
  std::int64_t FTaken = 0;  // offset of the first byte of the next piece
  bool FFound = false;
  std::int64_t FEnd = 0;
  std::int64_t FMost = std::numeric_limits<std::int64_t>::max();
  int FMarker = 0;                 // of the segment being passed over
  std::int64_t FSegmentLeft = 0;   // its bytes still to come
  std::uint8_t FFrameHeader[6]{};  // the first bytes of a frame header: precision, height, width, components
  int FFrameHeaderBytes = 0;
  bool FSawFrameHeader = false;
  int FWidth = 0;
  int FHeight = 0;
};
