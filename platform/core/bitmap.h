// The device-independent bitmap and the canvas that draws onto it.
//
// Pixels are held as a Windows DIB: rows bottom-up, each padded to 4 bytes;
// 1, 4 and 8 bits index the palette; 16 bits are 5-5-5; 24 bits are
// blue-green-red; 32 bits are blue-green-red-unused. Streams carry BMP file
// images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics.h"

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit };

int BitsPerPixel(TPixelFormat format);
// Row length in bytes of a DIB: (width * bits + 31) / 32 * 4.
std::int64_t DIBStride(int width, int bitsPerPixel);

struct TRGBQuad {
  std::uint8_t Blue = 0;
  std::uint8_t Green = 0;
  std::uint8_t Red = 0;
  std::uint8_t Reserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

class TCanvas;
struct TBitmapImage;

// What Pixel answers for a point outside the bitmap.
constexpr TColor kInvalidColor = 0xFFFFFFFF;

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  // Resizing keeps the pixels that stay inside; new pixels are 0.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const;
  // Converts the pixels to the new format (through the palette for indexed ones).
  void SetPixelFormat(TPixelFormat format);

  // The colour table of an indexed bitmap; a deeper bitmap may carry one too
  // (a palette it was drawn with), which its pixels do not use.
  const std::vector<TRGBQuad>& Palette() const;
  void SetPalette(std::vector<TRGBQuad> palette);

  int Stride() const;
  // Row y of the image, 0 being the top row.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  // The whole pixel block, bottom row first, Stride() * Height() bytes.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;

  // The colour of one pixel, whatever the format; kInvalidColor outside.
  TColor Pixel(int x, int y) const;

  // A BMP file image, read from / written at the stream's position. Loading
  // reads only what the headers describe; a stream with nothing left gives an
  // empty 0 x 0 bitmap; anything inconsistent raises EInvalidGraphic.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  void Assign(const TGraphic& source) override;
  std::unique_ptr<TGraphic> NewEmpty() const override;

  // Drawing onto this bitmap; each drawing call fires OnChange.
  TCanvas& Canvas();

  // Called by the canvas after it has drawn.
  void NotifyChanged() { Changed(); }

 private:
  void Unshare();

  std::shared_ptr<TBitmapImage> FImage;  // shared between copies until one writes
  std::unique_ptr<TCanvas> FCanvas;
};

class TCanvas : public TObject {
 public:
  explicit TCanvas(TBitmap& target) : FTarget(target) {}

  // Draws the graphic with its top-left corner at x, y, clipped to the target,
  // converting to the target's pixel format (the nearest palette entry for
  // indexed targets).
  void Draw(int x, int y, const TGraphic& graphic);
  void FillRect(const TRect& rect, TColor color);
  TColor Pixel(int x, int y) const { return FTarget.Pixel(x, y); }
  void SetPixel(int x, int y, TColor color);

 private:
  TBitmap& FTarget;
};
