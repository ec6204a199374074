// Entering a JPEG datastream part way down, at a restart marker. A sequential
// scan with a restart interval starts its entropy decoding afresh after each
// marker, so the rows below one decode without the bytes above it: the
// datastream's header, its frame's height less the rows left out, followed by
// the scan's data after the marker, is a datastream of those rows alone, with
// the same pixels (but for the context its first rows lack at the top edge).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where the parts that entering changes lie in a datastream.
struct TScanPlace {
  std::size_t HeightField = 0;  // the frame header's 16-bit height
  std::size_t ScanData = 0;     // the first byte of the first scan's entropy-coded data
};

// The places in a datastream whose frame is sequential with Huffman coding
// (SOF0 or SOF1); nullopt for any other kind (progressive, arithmetic,
// lossless, hierarchical) and for a header that is cut short, malformed or
// has bytes between its segments (WalkMarkerSegments).
std::optional<TScanPlace> FindScanPlace(std::span<const std::uint8_t> datastream);

// The offset just after the count-th restart marker (count >= 1) of the scan
// data starting at scanData; nullopt when the scan ends before it, or when
// its markers do not number 0 to 7 in turn as a sound scan's do.
std::optional<std::size_t> FindRestartMarker(std::span<const std::uint8_t> datastream, std::size_t scanData,
                                             std::int64_t count);

// The lowest MCU row, at or above `row`, where the datastream can be entered:
// a restart interval begins there, and the marker before it is the eighth of
// a round (RST7), so the markers after it number from 0 as a datastream's
// first markers do. 0 when only the top is.
int RestartEntryRow(int row, std::int64_t mcusPerRow, int restartInterval);

// A datastream entered at an MCU row: its header, then its scan data.
struct TRestartEntry {
  std::vector<std::uint8_t> Header;    // up to the scan data, the height less the rows left out
  std::span<const std::uint8_t> Data;  // the scan's data after the marker, to the datastream's end
};

// The datastream of the rows from MCU row `row` (from RestartEntryRow) down,
// whose MCU rows are rowHeight image rows; nullopt when its marker is not
// found or the row is not above the image's bottom.
std::optional<TRestartEntry> EnterAtRestart(std::span<const std::uint8_t> datastream, const TScanPlace& place, int row,
                                            int rowHeight, std::int64_t mcusPerRow, int restartInterval);
