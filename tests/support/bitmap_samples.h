// Bitmaps with known content for the graphics tests, and comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

// A graphic that is not a bitmap: one character of text, 7 x 2 "pixels".
class TNote : public TGraphic {
 public:
  int Width() const override { return 7; }
  int Height() const override { return 2; }
  void LoadFromStream(TStream& stream) override {
    char c = 0;
    stream.Read(&c, 1);
    FText = std::string(1, c);
    Changed();
  }
  void SaveToStream(TStream& stream) override { stream.WriteBuffer(FText.data(), std::int64_t(FText.size())); }
  void Assign(const TGraphic& source) override {
    auto* note = dynamic_cast<const TNote*>(&source);
    if (!note) throw EInvalidGraphic("not a note");
    FText = note->FText;
    Changed();
  }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TNote>(); }
  void Report(const std::string& message) { Progress(this, TProgressStage::psRunning, 50, false, {}, message); }
  std::string FText = "n";
};

// A bitmap of the format whose every pixel differs from its neighbours: the
// raw bytes of deep formats follow a pattern; indexed ones use a palette of
// 2^bits - 1 entries (1 bit: 2) so that short colour tables are exercised.
std::unique_ptr<TBitmap> PatternBitmap(TPixelFormat format, int width, int height);

// A bitmap of the format with these colours, top row first.
std::unique_ptr<TBitmap> ColourBitmap(TPixelFormat format, const std::vector<std::vector<TColor>>& rows);

// A bitmap filled with one colour.
std::unique_ptr<TBitmap> FlatBitmap(TPixelFormat format, int width, int height, TColor colour);

// The BMP file image the bitmap writes.
std::vector<std::uint8_t> BMPBytes(TBitmap& bitmap);
// A memory stream holding the bytes, at position 0.
void FillStream(TMemoryStream& stream, const std::vector<std::uint8_t>& bytes);

// Same size, format and palette, and the same colour at every pixel.
::testing::AssertionResult SameImage(const TBitmap& expected, const TBitmap& actual);

std::string FormatName(TPixelFormat format);
