// The pixels behind a TBitmap, shared between bitmaps until one of them writes.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/out_of_memory.h"

// Leaves new elements as they are in memory unless a value is given, so that
// a pixel block about to be written in full is not cleared first.
template <class T>
struct TUnclearedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUnclearedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The pixel bytes of an image: its own, or bytes it reads where another
// object holds them (a frame of a store), kept alive by `keeper` and never
// written there. Any writable access first gives the block its own copy, so a
// borrowed block is read-only whatever the caller does. Shaped like the vector
// it stands for.
class TPixelBlock {
 public:
  using TBytes = std::vector<std::uint8_t, TUnclearedAllocator<std::uint8_t>>;

  std::size_t size() const { return FBorrowed ? FBorrowedSize : FOwn.size(); }
  const std::uint8_t* data() const { return FBorrowed ? FBorrowed : FOwn.data(); }
  std::uint8_t* data() {
    Own();
    return FOwn.data();
  }
  const std::uint8_t& operator[](std::size_t i) const { return data()[i]; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  // As the vector's: the bytes kept are the block's own afterwards.
  void resize(std::size_t size) {
    Own();
    FOwn.resize(size);
  }
  void resize(std::size_t size, std::uint8_t value) {
    Own();
    FOwn.resize(size, value);
  }
  void assign(std::size_t size, std::uint8_t value) {
    Release();
    FOwn.assign(size, value);
  }

  // Reads `size` bytes at `bytes`, which `keeper` keeps unchanged for as long as it lives.
  void Borrow(const std::uint8_t* bytes, std::size_t size, std::shared_ptr<const void> keeper) {
    FOwn = TBytes();
    FBorrowed = bytes;
    FBorrowedSize = size;
    FKeeper = std::move(keeper);
  }
  bool Borrowed() const { return FBorrowed != nullptr; }

 private:
  // A borrowed block becomes a copy of its own (EOutOfMemory when it cannot be had).
  void Own() {
    if (!FBorrowed) return;
    AllocateOrFail([&] { FOwn.assign(FBorrowed, FBorrowed + FBorrowedSize); });
    Release();
  }
  void Release() {
    FBorrowed = nullptr;
    FBorrowedSize = 0;
    FKeeper.reset();
  }

  TBytes FOwn;
  const std::uint8_t* FBorrowed = nullptr;
  std::size_t FBorrowedSize = 0;
  std::shared_ptr<const void> FKeeper;
};

// What an image's pixel block holds: its size, format, palette and row length.
struct TImageShape {
  int Width = 0;
  int Height = 0;
  TPixelFormat Format = TPixelFormat::pf32bit;
  // Indexed formats always carry 1 to 2^bits entries; deeper ones may carry any.
  std::vector<TRGBQuad> Palette;
  int Stride = 0;
};

struct TBitmapImage : TImageShape {
  TPixelBlock Bits;  // bottom row first

  // Row y counted from the top.
  std::uint8_t* Row(int y) { return Bits.data() + std::size_t(Height - 1 - y) * std::size_t(Stride); }
  const std::uint8_t* Row(int y) const { return Bits.data() + std::size_t(Height - 1 - y) * std::size_t(Stride); }
};

// The largest pixel block a bitmap may have; larger ones fail as out of memory
// before anything is allocated.
constexpr std::int64_t kMaxPixelBytes = 0x7FFFFFFF;

bool IsIndexed(TPixelFormat format);

// A zero-filled image, or with `cleared` false one whose pixel bytes are
// whatever the memory held, for a writer that fills every byte. Negative sizes
// raise EInvalidGraphic; a pixel block above kMaxPixelBytes, or one that
// cannot be allocated, EOutOfMemory. An indexed format without a palette gets
// DefaultPalette.
std::shared_ptr<TBitmapImage> NewBitmapImage(int width, int height, TPixelFormat format, std::vector<TRGBQuad> palette,
                                             bool cleared = true);
// A private copy of an image, EOutOfMemory when it cannot be had.
std::shared_ptr<TBitmapImage> CopyBitmapImage(const TBitmapImage& image);

// Sets the bits of a row beyond its last pixel to 0, or tells whether they are.
void ClearRowPadding(std::uint8_t* row, int width, int bitsPerPixel, int stride);
bool RowPaddingIsClear(const std::uint8_t* row, int width, int bitsPerPixel, int stride);
