// The JPEG picture class: a bitmap that loads itself from a JPEG datastream
// and saves itself as one (or as BMP, when saved to a file whose extension is
// not a JPEG one).
#pragma once

#include <memory>
#include <string>

#include "jpeg/jpeg_compressor.h"
#include "jpeg/jpeg_decompressor.h"
#include "platform/core/bitmap.h"

class TJPEGBitmap : public TBitmap {
 public:
  // Sends a starting and an ending progress notification around the work and
  // the components' progress in between. A stream that cannot be decoded
  // leaves the image as it was.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void SaveToFile(const std::string& fileName) override;
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TJPEGBitmap>(); }

 private:
  void DecompressProgress(TObject* sender);
  void CompressProgress(TObject* sender);

  bool FSaveAsBitmap = false;
  TJPEGStreamDecompressor* FActiveDecompressor = nullptr;
  TJPEGStreamCompressor* FActiveCompressor = nullptr;
  TNotifyEvent FSavedProgressReport;
};

// Registers TJPEGBitmap with the picture class for "jpg" and "jpeg" as "JPEG
// Image", once; unregistered at exit. Every JPEG component calls it, so any
// program that links one has it done at start.
void RegisterJPEGBitmap();
