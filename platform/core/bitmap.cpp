/*
 * Keeps a bitmap's size, format, palette and pixels in one shared image object, so that assigning
 * a bitmap copies only a pointer. Before a writable pointer is handed out, Unshare gives the
 * bitmap pixels of its own. A change of size or format builds a complete new image and only then
 * swaps it in, so a failed allocation leaves the old one in place. Calls that replace the image or
 * its palette end with Changed, while the writable ScanLine and Bits hand out raw pointers without
 * it.
 */
#include "platform/core/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/core/bitmap_image.h"
#include "platform/core/bmp_file.h"
#include "platform/core/canvas.h"
#include "platform/core/exceptions.h"
#include "platform/core/out_of_memory.h"
#include "platform/core/palette.h"
#include "platform/core/pixels.h"

// ---- image helpers -------------------------------------------------------------

int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf1bit:
      return 1;
    case TPixelFormat::pf4bit:
      return 4;
    case TPixelFormat::pf8bit:
      return 8;
    case TPixelFormat::pf16bit:
      return 16;
    case TPixelFormat::pf24bit:
      return 24;
    case TPixelFormat::pf32bit:
      return 32;
  }
  // Reached only by a value outside the enumerators, which counts as 32 bits.
  return 32;
}

// Three pixels of 24 bits are 72 bits; 72 + 31 is 103, which holds 3 whole groups of 32, so the
// row takes 12 bytes. The 64-bit product keeps wide rows from overflowing.
std::int64_t DIBStride(int width, int bitsPerPixel) { return (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4; }

bool IsIndexed(TPixelFormat format) { return BitsPerPixel(format) <= 8; }

std::shared_ptr<TBitmapImage> NewBitmapImage(int width, int height, TPixelFormat format, std::vector<TRGBQuad> palette,
                                             bool cleared) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
  std::int64_t stride = DIBStride(width, BitsPerPixel(format));
  // A row longer than INT_MAX bytes is too much whatever the height.
  const std::int64_t bytes = stride > INT_MAX ? kMaxPixelBytes + 1 : stride * height;
  // With the stride held to INT_MAX, stride times height fits 64 bits, so an oversized image is
  // recognised by its true size and not by a wrapped one.
  return AllocateOrFail(bytes, kMaxPixelBytes, [&] {
    if (IsIndexed(format) && palette.empty()) palette = DefaultPalette(format);
    auto image = std::make_shared<TBitmapImage>();
    image->Width = width;
    image->Height = height;
    image->Format = format;
    image->Palette = std::move(palette);
    image->Stride = int(stride);
    if (cleared)
      image->Bits.assign(std::size_t(stride * height), 0);
    else
      image->Bits.resize(std::size_t(stride * height));
    return image;
  });
}

std::shared_ptr<TBitmapImage> CopyBitmapImage(const TBitmapImage& image) {
  return AllocateOrFail([&] { return std::make_shared<TBitmapImage>(image); });
}

void ClearRowPadding(std::uint8_t* row, int width, int bitsPerPixel, int stride) {
  std::int64_t used = std::int64_t(width) * bitsPerPixel;
  std::int64_t full = used / 8;
  // Pixels fill a byte from its high bit down. Ten pixels of 1 bit use one full byte and 2 bits of
  // the next, so the mask is 0xC0 and the fill starts at the third byte.
  if (used % 8) row[full++] &= std::uint8_t(0xFF << (8 - used % 8));
  std::fill(row + full, row + stride, 0);
}

bool RowPaddingIsClear(const std::uint8_t* row, int width, int bitsPerPixel, int stride) {
  std::int64_t used = std::int64_t(width) * bitsPerPixel;
  std::int64_t full = used / 8;
  // The complement of the mask in ClearRowPadding: with 2 bits used, 0x3F picks out the 6 that
  // must be 0.
  if (used % 8 && (row[full++] & std::uint8_t(0xFF >> (used % 8)))) return false;
  return std::all_of(row + full, row + stride, [](std::uint8_t b) { return b == 0; });
}

// ---- TBitmap -------------------------------------------------------------------

// A new bitmap takes the display's format, as one made compatible with the
// screen would.
TBitmap::TBitmap() : FImage(NewBitmapImage(0, 0, TPixelFormat::pf32bit, {})) {}

// Defined here and not in the header because the unique_ptr to TCanvas needs the complete type to
// delete it.
TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->Width; }
int TBitmap::Height() const { return FImage->Height; }
void TBitmap::SetWidth(int width) { SetSize(width, Height()); }
void TBitmap::SetHeight(int height) { SetSize(Width(), height); }

void TBitmap::NewImageForWriting(int width, int height, TPixelFormat format, std::vector<TRGBQuad> palette) {
  TBitmapImage& old = *FImage;
  // Storage is kept only if no other bitmap shares it and it is not borrowed; otherwise the writer
  // would change pixels that someone else still reads.
  if (FImage.use_count() == 1 && !old.Bits.Borrowed() && old.Width == width && old.Height == height &&
      old.Format == format) {
    if (IsIndexed(format) && palette.empty()) palette = DefaultPalette(format);
    old.Palette = std::move(palette);
  } else {
    FImage = NewBitmapImage(width, height, format, std::move(palette), false);
  }
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  const TBitmapImage& old = *FImage;
  auto image = NewBitmapImage(width, height, old.Format, old.Palette);
  int keptWidth = std::min(width, old.Width);
  int keptRows = std::min(height, old.Height);
  std::int64_t keptBits = std::int64_t(keptWidth) * BitsPerPixel(old.Format);
  // Rows count from the top, so a change of height adds or drops rows at the bottom of the picture
  // although the storage is bottom-up.
  for (int y = 0; y < keptRows; ++y) {
    std::memcpy(image->Row(y), old.Row(y), std::size_t((keptBits + 7) / 8));
    // The last byte copied can hold bits of dropped pixels. Cutting a 1-bit row from 16 pixels to
    // 10 copies 2 bytes, and the low 6 bits of the second must go.
    ClearRowPadding(image->Row(y), keptWidth, BitsPerPixel(old.Format), image->Stride);
  }
  FImage = std::move(image);
  Changed();
}

void TBitmap::Exchange(TBitmap& other) {
  if (&other == this) return;
  // Only the images change places. Each canvas was made for its own bitmap and stays with it.
  std::swap(FImage, other.FImage);
  Changed();
  other.Changed();
}

TPixelFormat TBitmap::PixelFormat() const { return FImage->Format; }

void TBitmap::SetPixelFormat(TPixelFormat format) {
  const TBitmapImage& old = *FImage;
  if (format == old.Format) return;
  // An indexed target keeps the current palette when it fits, so that pixels
  // drawn with it keep their colours; otherwise it gets the default one.
  std::vector<TRGBQuad> palette = old.Palette;
  // A table of 20 colours does not fit 4 bits, which index 16, so it is emptied here and
  // NewBitmapImage puts in the default one.
  if (IsIndexed(format) && palette.size() > (std::size_t(1) << BitsPerPixel(format))) palette.clear();
  auto image = NewBitmapImage(old.Width, old.Height, format, std::move(palette));
  // Compared after NewBitmapImage has settled the palette, so a table replaced by the default one
  // sends the pixels through their colours instead. Copying indices also keeps apart entries that
  // have equal colours, which matching by colour could merge.
  bool sameIndices = IsIndexed(old.Format) && IsIndexed(format) && image->Palette == old.Palette;
  TColorMatcher matcher(image->Palette);
  std::vector<TRGBQuad> colours(std::size_t(old.Width));
  for (int y = 0; y < old.Height; ++y) {
    if (sameIndices) {
      for (int x = 0; x < old.Width; ++x) SetIndexAt(format, image->Row(y), x, IndexAt(old.Format, old.Row(y), x));
    } else {
      DecodePixels(old.Format, old.Palette, old.Row(y), 0, old.Width, colours.data());
      EncodePixels(format, &matcher, image->Row(y), 0, old.Width, colours.data());
    }
  }
  FImage = std::move(image);
  Changed();
}

const std::vector<TRGBQuad>& TBitmap::Palette() const { return FImage->Palette; }

void TBitmap::SetPalette(std::vector<TRGBQuad> palette) {
  TPixelFormat format = PixelFormat();
  if (IsIndexed(format)) {
    if (palette.size() > (std::size_t(1) << BitsPerPixel(format)))
      throw EInvalidGraphic("Palette has more colours than the pixel format can index");
    if (palette.empty()) palette = DefaultPalette(format);
  }
  // The palette is part of the shared image, so without this every bitmap sharing it would change
  // colours too.
  Unshare();
  FImage->Palette = std::move(palette);
  Changed();
}

int TBitmap::Stride() const { return FImage->Stride; }

std::uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) throw EInvalidGraphic("Scan line index out of range");
  // The pointer belongs to the present image; a later resize, load or change of format may free
  // it.
  Unshare();
  return FImage->Row(y);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) throw EInvalidGraphic("Scan line index out of range");
  // A const shared_ptr still gives non-const access to its image. Without as_const the writable
  // Row would be chosen, and merely reading would copy a borrowed block.
  return std::as_const(*FImage).Row(y);
}

std::uint8_t* TBitmap::Bits() {
  Unshare();
  return FImage->Bits.data();
}

const std::uint8_t* TBitmap::Bits() const { return std::as_const(*FImage).Bits.data(); }

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return kInvalidColor;
  TRGBQuad colour;
  DecodePixels(FImage->Format, FImage->Palette, std::as_const(*FImage).Row(y), x, 1, &colour);
  return ColorOfQuad(colour);
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Pixels that only this bitmap holds are written over by an image of their
  // size: showing frame after frame then needs no fresh block each time.
  std::shared_ptr<TBitmapImage> reusable;
  // Left null when the pixels are shared or borrowed, since ReadBMP must not write over those.
  if (FImage.use_count() == 1 && !FImage->Bits.Borrowed()) reusable = FImage;
  auto image = ReadBMP(stream, std::move(reusable));
  // A null result empties the bitmap but keeps its format and, if indexed, its palette.
  if (!image)
    image = NewBitmapImage(0, 0, PixelFormat(), IsIndexed(PixelFormat()) ? Palette() : std::vector<TRGBQuad>{});
  FImage = std::move(image);
  Changed();
}

void TBitmap::LoadInPlace(const TBMPLayout& layout, const std::uint8_t* image, std::shared_ptr<const void> keeper) {
  // A fresh image, because other bitmaps may still share the present one. The caller must see to
  // it that the bytes at `image` reach past PixelOffset by Stride times Height.
  auto shown = AllocateOrFail([] { return std::make_shared<TBitmapImage>(); });
  static_cast<TImageShape&>(*shown) = layout;
  shown->Bits.Borrow(image + layout.PixelOffset, std::size_t(layout.Stride) * std::size_t(layout.Height),
                     std::move(keeper));
  FImage = std::move(shown);
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) { WriteBMP(*FImage, stream); }

void TBitmap::Assign(const TGraphic& source) {
  auto* bitmap = dynamic_cast<const TBitmap*>(&source);
  if (!bitmap) throw EInvalidGraphic("Cannot assign this graphic to a bitmap");
  if (bitmap == this) return;
  // Both bitmaps now hold one image; whichever asks for writable access first gets the copy.
  FImage = bitmap->FImage;
  Changed();
}

std::unique_ptr<TGraphic> TBitmap::NewEmpty() const { return std::make_unique<TBitmap>(); }

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

void TBitmap::Unshare() {
  // Copying an image whose block is borrowed copies the pointer and the keeper, not the pixels, so
  // the data() call below is still needed. It comes second so that the borrowed bytes are copied
  // into this bitmap's own image and not into the shared one.
  if (FImage.use_count() > 1) FImage = CopyBitmapImage(*FImage);
  // Pixels read where something else holds them are copied before any write.
  FImage->Bits.data();
}

namespace {

const TGraphicClassRegistration<TBitmap> kBitmapRegistration({"bmp"}, "Bitmaps");

}  // namespace
