// The device-independent bitmap.
//
// Pixels are held as a Windows DIB: rows bottom-up, each padded to 4 bytes;
// 1, 4 and 8 bits index the palette; 16 bits are 5-5-5; 24 bits are
// blue-green-red; 32 bits are blue-green-red-unused. Streams carry BMP file
// images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/graphics.h"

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
struct TBMPLayout;

// What Pixel answers for a point outside the bitmap.
constexpr TColor kInvalidColor = 0xFFFFFFFF;

class TBitmap : public TGraphic {
 public:
  // Empty, in the display's format (32 bits), as a bitmap made compatible
  // with the screen would be.
  TBitmap();
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  // Resizing keeps the pixels that stay inside; new pixels are 0. Negative
  // sizes raise EInvalidGraphic; a pixel block above 2 GiB, or one that cannot
  // be had, EOutOfMemory; either leaves the bitmap as it was.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  // Replaces the image by one of the size and format (with the palette, for
  // an indexed one) whose pixel bytes are left as the memory held them: for a
  // writer that fills every byte of every row, padding included, before the
  // bitmap is used. Pixel storage that only this bitmap holds and that has
  // that size and format is kept and written over, not replaced. Fails as
  // SetSize does, leaving the bitmap as it was.
  void NewImageForWriting(int width, int height, TPixelFormat format, std::vector<TRGBQuad> palette);
  // Swaps the images of the two bitmaps; both fire OnChange.
  void Exchange(TBitmap& other);

  TPixelFormat PixelFormat() const;
  // Converts the pixels to the new format (through the palette for indexed
  // ones). An indexed target keeps the palette the bitmap has when it fits,
  // else takes the default table of its depth (black and white; the 16
  // standard colours; a 6 x 6 x 6 colour cube and 40 greys); each pixel takes
  // the nearest entry. Between indexed formats with one palette the indices
  // stay. 16 bits keep the top 5 bits of each channel.
  void SetPixelFormat(TPixelFormat format);

  // The colour table of an indexed bitmap; a deeper bitmap may carry one too
  // (a palette it was drawn with), which its pixels do not use. An indexed
  // bitmap always has 1 to 2^bits entries: more raise EInvalidGraphic, none
  // gives the default table. Pixels whose index the table does not reach
  // read as black. Setting it leaves the pixel indices as they are.
  const std::vector<TRGBQuad>& Palette() const;
  void SetPalette(std::vector<TRGBQuad> palette);

  int Stride() const;
  // Row y of the image, 0 being the top row; EInvalidGraphic outside. The
  // writable forms give the bitmap its own copy of shared pixels first.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  // The whole pixel block, bottom row first, Stride() * Height() bytes.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;

  // The colour of one pixel, whatever the format; kInvalidColor outside.
  TColor Pixel(int x, int y) const;

  // A BMP file image, read from / written at the stream's position. Loading
  // reads only what the headers describe; a stream with nothing left, or an
  // image with a width or a height of 0, gives an empty 0 x 0 bitmap;
  // anything inconsistent raises EInvalidGraphic and leaves the bitmap and
  // the stream's position as they were. Run-length
  // compressed files are refused. An empty bitmap writes headers without
  // pixels, which read back as an empty bitmap of the same format.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // The rows of a BMP file image where they lie, read-only and not copied:
  // `image` is the image's first byte, `layout` what its headers say
  // (ReadBMPLayout), and `keeper` keeps those bytes unchanged while it lives.
  // The first write to the bitmap gives it a copy of its own.
  void LoadInPlace(const TBMPLayout& layout, const std::uint8_t* image, std::shared_ptr<const void> keeper);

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
