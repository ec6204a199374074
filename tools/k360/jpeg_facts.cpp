#include "jpeg_facts.h"

namespace {

bool IsFrameHeader(int marker) {
  // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsStandalone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

TJPEGFacts ReadJPEGFacts(const std::uint8_t* data, std::size_t size) {
  TJPEGFacts facts;
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return facts;
  std::size_t at = 2;
  while (at + 1 < size) {
    if (data[at] != 0xFF) return facts;
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return facts;
    int marker = data[at++];
    if (IsStandalone(marker)) continue;
    if (marker == 0xD9 || marker == 0xDA || at + 2 > size) return facts;
    std::size_t length = (std::size_t(data[at]) << 8) | data[at + 1];
    if (length < 2 || at + length > size) return facts;
    if (IsFrameHeader(marker)) {
      if (length < 8) return facts;
      const std::uint8_t* p = data + at + 2;
      facts.Height = (p[1] << 8) | p[2];
      facts.Width = (p[3] << 8) | p[4];
      facts.Components = p[5];
      facts.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      facts.Arithmetic = marker >= 0xC9;
      facts.Found = true;
      return facts;
    }
    at += length;
  }
  return facts;
}
