#include "platform/core/pixels.h"

namespace {

// 5-bit channels widen by repeating their top bits, so 31 becomes 255.
std::uint8_t Widen5(unsigned v) { return std::uint8_t((v << 3) | (v >> 2)); }

// A palette may be shorter than the format allows, so the index is checked before use. Clearing
// Reserved keeps whatever the table stored there out of the result.
TRGBQuad Entry(const std::vector<TRGBQuad>& palette, unsigned index) {
  if (index >= palette.size()) return {};
  TRGBQuad c = palette[index];
  c.Reserved = 0;
  return c;
}

}  // namespace

std::uint8_t IndexAt(TPixelFormat format, const std::uint8_t* row, int x) {
  switch (format) {
    case TPixelFormat::pf1bit:
      // The leftmost pixel is the highest bit. For x = 10 this reads byte 1 and shifts by 7 - 2 =
      // 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case TPixelFormat::pf4bit:
      // Two pixels share a byte, the even x in the high half: x = 4 and x = 5 both lie in byte 2.
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}

void SetIndexAt(TPixelFormat format, std::uint8_t* row, int x, std::uint8_t index) {
  switch (format) {
    case TPixelFormat::pf1bit: {
      std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
      // Seven other pixels share this byte, so one bit is set or cleared and the rest are kept.
      // Only the lowest bit of index counts.
      row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case TPixelFormat::pf4bit: {
      std::uint8_t& b = row[x >> 1];
      // The neighbour's half is masked in unchanged. Index bits above the low four are lost, by
      // the mask for odd x and by the narrowing cast for even x.
      b = (x & 1) ? std::uint8_t((b & 0xF0) | (index & 0x0F)) : std::uint8_t((b & 0x0F) | (index << 4));
      break;
    }
    default:
      row[x] = index;
  }
}

void DecodePixels(TPixelFormat format, const std::vector<TRGBQuad>& palette, const std::uint8_t* row, int x, int count,
                  TRGBQuad* out) {
  switch (format) {
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
      for (int i = 0; i < count; ++i) out[i] = Entry(palette, IndexAt(format, row, x + i));
      break;
    case TPixelFormat::pf8bit:
      for (int i = 0; i < count; ++i) out[i] = Entry(palette, row[x + i]);
      break;
    case TPixelFormat::pf16bit:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 2 * (x + i);
        // Assembled byte by byte, so neither alignment nor the host's byte order matters. Blue is
        // in the low five bits, then green, then red; bit 15 is ignored. For example, 0x7C00
        // decodes to red 255 with green and blue 0.
        unsigned v = unsigned(p[0]) | (unsigned(p[1]) << 8);
        out[i] = {Widen5(v & 0x1F), Widen5((v >> 5) & 0x1F), Widen5((v >> 10) & 0x1F), 0};
      }
      break;
    case TPixelFormat::pf24bit:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 3 * (x + i);
        out[i] = {p[0], p[1], p[2], 0};
      }
      break;
    case TPixelFormat::pf32bit:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 4 * (x + i);
        // The fourth byte of the pixel is skipped, not passed on as Reserved.
        out[i] = {p[0], p[1], p[2], 0};
      }
      break;
  }
}

void EncodePixels(TPixelFormat format, TColorMatcher* matcher, std::uint8_t* row, int x, int count,
                  const TRGBQuad* in) {
  switch (format) {
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
      // The matcher is dereferenced for each pixel, so it must not be null for an indexed format,
      // and its palette must be the one the row is later decoded with.
      for (int i = 0; i < count; ++i) SetIndexAt(format, row, x + i, matcher->Index(in[i]));
      break;
    case TPixelFormat::pf16bit:
      for (int i = 0; i < count; ++i) {
        // Dropping the low three bits loses precision: a channel of 200 is stored as 25 and
        // decodes as 206, while 0 and 255 survive exactly.
        unsigned v = (unsigned(in[i].Red >> 3) << 10) | (unsigned(in[i].Green >> 3) << 5) | unsigned(in[i].Blue >> 3);
        row[2 * (x + i)] = std::uint8_t(v);
        row[2 * (x + i) + 1] = std::uint8_t(v >> 8);
      }
      break;
    case TPixelFormat::pf24bit:
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 3 * (x + i);
        p[0] = in[i].Blue;
        p[1] = in[i].Green;
        p[2] = in[i].Red;
      }
      break;
    case TPixelFormat::pf32bit:
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 4 * (x + i);
        p[0] = in[i].Blue;
        p[1] = in[i].Green;
        p[2] = in[i].Red;
        p[3] = 0;
      }
      break;
  }
}
