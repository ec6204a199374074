/*
 * Lets the lower rows of a sequential JPEG be decoded without the rows above them. FindScanPlace
 * locates the height field and the first scan byte, RestartEntryRow moves a wanted row up to one
 * where entry works, and EnterAtRestart counts markers to that row and pairs a patched copy of the
 * header with a view of the remaining data. Both row functions need the same MCU count and restart
 * interval, as the second refuses a row that does not fit them.
 */
#include "jpeg/restart_entry.h"

#include <cstring>
#include <numeric>

#include "jpeg/jpeg_markers.h"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr int kSOF0 = 0xC0, kSOF1 = 0xC1;
constexpr std::uint8_t kRST0 = 0xD0, kRST7 = 0xD7;

}  // namespace

std::optional<TScanPlace> FindScanPlace(std::span<const std::uint8_t> datastream) {
  std::optional<std::size_t> heightField;
  std::optional<TScanPlace> place;
  WalkMarkerSegments(datastream, [&](const TMarkerSegment& segment) {
    if (IsFrameHeader(segment.Marker)) {
      // One frame header, of the sequential Huffman kinds, with its height
      // after the length and the sample precision.
      if (heightField || (segment.Marker != kSOF0 && segment.Marker != kSOF1) || segment.Length < 8) return false;
      // At is the length field, so 3 skips its two bytes and the precision byte. Once this is set,
      // a second frame header stops the walk.
      heightField = segment.At + 3;
    } else if (segment.Marker == kMarkerSOS && heightField) {
      place = TScanPlace{*heightField, segment.End()};
    }
    return true;
  });
  return place;
}

std::optional<std::size_t> FindRestartMarker(std::span<const std::uint8_t> datastream, std::size_t scanData,
                                             std::int64_t count) {
  const std::uint8_t* bytes = datastream.data();
  const std::size_t size = datastream.size();
  if (count < 1) return std::nullopt;
  // With this many markers passed, the next must be RST number found % 8: the ninth, for one, is
  // RST0 again.
  std::int64_t found = 0;
  std::size_t at = scanData;
  while (at < size) {
    const void* hit = std::memchr(bytes + at, kMarker, size - at);
    if (!hit) return std::nullopt;
    std::size_t next = std::size_t(static_cast<const std::uint8_t*>(hit) - bytes) + 1;
    while (next < size && bytes[next] == kMarker) ++next;
    if (next >= size) return std::nullopt;
    const std::uint8_t code = bytes[next];
    at = next + 1;
    if (code == 0x00) continue;  // a stuffed data byte
    // Any other marker ends the scan.
    if (code < kRST0 || code > kRST7 || code - kRST0 != found % 8) return std::nullopt;
    if (++found == count) return at;
  }
  return std::nullopt;
}

int RestartEntryRow(int row, std::int64_t mcusPerRow, int restartInterval) {
  if (row <= 0 || mcusPerRow <= 0 || restartInterval <= 0) return 0;
  // Rows that start a restart interval whose number is a multiple of 8.
  const std::int64_t round = 8 * std::int64_t(restartInterval);
  // With 10 MCUs per row and an interval of 4, a round is 32 MCUs, the gcd is 2 and the step 16,
  // so row 20 gives 16: MCU 160, where interval 40 starts.
  const std::int64_t step = round / std::gcd(round, mcusPerRow);
  return int(row / step * step);
}

std::optional<TRestartEntry> EnterAtRestart(std::span<const std::uint8_t> datastream, const TScanPlace& place, int row,
                                            int rowHeight, std::int64_t mcusPerRow, int restartInterval) {
  if (row <= 0 || rowHeight <= 0 || restartInterval <= 0 || place.ScanData > datastream.size() ||
      place.HeightField + 2 > place.ScanData)
    return std::nullopt;
  const std::int64_t mcus = std::int64_t(row) * mcusPerRow;
  // The markers after the entry must number from 0.
  if (mcus % restartInterval != 0 || mcus / restartInterval % 8 != 0) return std::nullopt;
  const int height = datastream[place.HeightField] << 8 | datastream[place.HeightField + 1];
  // Never above the 16-bit height it is taken from, so two bytes hold it.
  const std::int64_t left = std::int64_t(height) - std::int64_t(row) * rowHeight;
  if (left <= 0) return std::nullopt;
  const std::optional<std::size_t> data = FindRestartMarker(datastream, place.ScanData, mcus / restartInterval);
  if (!data) return std::nullopt;
  TRestartEntry entry;
  entry.Header.assign(datastream.begin(), datastream.begin() + std::ptrdiff_t(place.ScanData));
  entry.Header[place.HeightField] = std::uint8_t(left >> 8);
  entry.Header[place.HeightField + 1] = std::uint8_t(left);
  // A view, not a copy: the datastream must outlive the entry.
  entry.Data = datastream.subspan(*data);
  return entry;
}
