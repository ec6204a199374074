// The encoders of videos and animated images (FFmpeg, libwebp, giflib,
// libimagequant) live in a module of their own beside the programs, loaded
// only when such an export runs: a program that never exports one, such as the
// thumbnailer run once per file, starts without mapping those libraries.
#pragma once

#include <filesystem>
#include <memory>

#include "publish/encoder_entry.h"

// A loaded encoder module. Loading an absolute path: nothing is searched.
class TEncoderModule {
 public:
  // Exception saying the loader's reason when the file is missing, is no
  // library, or lacks this interface's entry.
  explicit TEncoderModule(const std::filesystem::path& file);

  // The kind's encoder writing into `file`; EExportWrite when it is refused.
  std::unique_ptr<TFrameEncoder> Make(TExportKind kind, const TEncoderSetup& setup, TReplacingFile& file) const;

 private:
  struct TClose {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, TClose> FHandle;
  TMakeEncoderEntry* FMake = nullptr;  // within FHandle's library
};

// Where the programs find the module: the folder it is installed in, named
// from the running program's own folder (bin/../lib/kelvaro360/modules/).
std::filesystem::path EncoderModuleFile();

// The program's module, loaded on the first call and kept. EExportWrite when
// it cannot be: "cannot export .mp4: the video encoders (FILE) could not be
// loaded: WHY"; the next call tries again.
const TEncoderModule& EncodersFor(TExportKind kind);
