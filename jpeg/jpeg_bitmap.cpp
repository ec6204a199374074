/*
 * Moves pictures between a bitmap and the JPEG components, and registers the picture class. A load
 * or save borrows the shared component, or makes a temporary one, and swaps its progress handler
 * for one that calls the earlier handler and then sends the bitmap's own notification. Scope
 * guards undo the swap, so their declaration order matters. Saving to a file picks JPEG or BMP by
 * extension and passes the choice to the stream save through a flag.
 */
#include "jpeg/jpeg_bitmap.h"

#include "platform/core/file_names.h"
#include "platform/core/scope_guard.h"

namespace {

const TRect kNoRect{0, 0, 0, 0};

// The shared components, or a temporary one that the holder frees.
template <class Component>
struct TActive {
  Component* component;
  std::unique_ptr<Component> temporary;
  // With no shared component, temporary owns a new one. Holders declare this before their scope
  // guards, so the component outlives the guard that restores its handler.
  explicit TActive(Component* shared) : component(shared) {
    if (!component) {
      temporary = std::make_unique<Component>(nullptr);
      component = temporary.get();
    }
  }
};

}  // namespace

void TJPEGBitmap::LoadFromStream(TStream& stream) {
  TActive<TJPEGStreamDecompressor> active(DefaultDecompressorInstance);
  TJPEGStreamDecompressor& decompressor = *active.component;
  // The component gets its own handler back and this bitmap lets go of it
  // however the load ends, also when a progress handler throws: a shared
  // component must never keep calling into a bitmap that is gone.
  FActiveDecompressor = &decompressor;
  FSavedProgressReport = decompressor.OnProgressReport;
  auto restore = OnScopeExit([&] {
    decompressor.OnProgressReport = std::move(FSavedProgressReport);
    FActiveDecompressor = nullptr;
  });
  Progress(this, TProgressStage::psStarting, 0, false, kNoRect, "Opening JPEG Image");
  decompressor.OnProgressReport = [this](TObject* sender) { DecompressProgress(sender); };
  // Declared after restore, so it runs first: the ending notice goes out, on failure too, while
  // the handler is still swapped. If the starting notice throws, no ending follows.
  auto finish =
      OnScopeExit([&] { Progress(this, TProgressStage::psEnding, 0, false, kNoRect, "Decompression completed"); });
  std::unique_ptr<TBitmap> decoded = decompressor.DecompressStream(stream);
  Assign(*decoded);
}

void TJPEGBitmap::SaveToStream(TStream& stream) {
  if (FSaveAsBitmap) {
    TBitmap::SaveToStream(stream);
    return;
  }
  TActive<TJPEGStreamCompressor> active(DefaultCompressorInstance);
  TJPEGStreamCompressor& compressor = *active.component;
  FActiveCompressor = &compressor;
  FSavedProgressReport = compressor.OnProgressReport;
  auto restore = OnScopeExit([&] {
    compressor.OnProgressReport = std::move(FSavedProgressReport);
    FActiveCompressor = nullptr;
  });
  Progress(this, TProgressStage::psStarting, 0, false, kNoRect, "Compressing JPEG Image");
  compressor.OnProgressReport = [this](TObject* sender) { CompressProgress(sender); };
  auto finish =
      OnScopeExit([&] { Progress(this, TProgressStage::psEnding, 0, false, kNoRect, "Compression completed"); });
  compressor.CompressBitmapToStream(*this, stream);
}

void TJPEGBitmap::SaveToFile(const std::string& fileName) {
  FSaveAsBitmap = !HasFileExtension(fileName, {"jpg", "jpeg"});
  // Cleared even when saving throws; otherwise a later direct SaveToStream would still write BMP.
  auto reset = OnScopeExit([this] { FSaveAsBitmap = false; });
  TBitmap::SaveToFile(fileName);
}

void TJPEGBitmap::DecompressProgress(TObject* sender) {
  // The earlier handler goes first; if it throws, this bitmap sends no notification for that step.
  if (FSavedProgressReport) FSavedProgressReport(sender);
  Progress(sender, TProgressStage::psRunning, std::uint8_t(FActiveDecompressor->PercentDone()), false, kNoRect,
           "Decompressing Image");
}

void TJPEGBitmap::CompressProgress(TObject* sender) {
  if (FSavedProgressReport) FSavedProgressReport(sender);
  Progress(sender, TProgressStage::psRunning, std::uint8_t(FActiveCompressor->PercentDone()), false, kNoRect,
           "Compressing Image");
}

// ---- registration ------------------------------------------------------------------

void RegisterJPEGBitmap() {
  // Constructed on the first call, so registration works even when another file's static
  // initialiser calls this before the constant below is set.
  static const TGraphicClassRegistration<TJPEGBitmap> registration({"jpg", "jpeg"}, "JPEG Image");
}

namespace {

const bool kRegisteredAtStart = (RegisterJPEGBitmap(), true);

}  // namespace
