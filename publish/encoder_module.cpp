/*
 * Loads the encoder library on first use and keeps it for later exports. EncodersFor finds the
 * file beside or relative to the running program, opens it through TEncoderModule and turns a
 * loading failure into EExportWrite. Make then calls the one function looked up in the library to
 * build an encoder.
 */
#include "publish/encoder_module.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::string LoaderError() {
  // dlerror returns null when no error is pending, and reading it clears the error.
  const char* error = dlerror();
  return error ? error : "unknown loader error";
}

const char* KindEnding(TExportKind kind) {
  switch (kind) {
    case TExportKind::MP4:
      return ".mp4";
    case TExportKind::WebM:
      return ".webm";
    case TExportKind::WebP:
      return ".webp";
    case TExportKind::GIF:
      return ".gif";
    case TExportKind::WebPage:
      break;
  }
  return "a web page";
}

}  // namespace

void TEncoderModule::TClose::operator()(void* handle) const { dlclose(handle); }

TEncoderModule::TEncoderModule(const std::filesystem::path& file) {
  // Never unmapped: the encoders' libraries keep threads (OpenMP's pool) that
  // outlive the export that started them.
  FHandle.reset(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!FHandle) throw Exception(LoaderError());
  FMake = reinterpret_cast<TMakeEncoderEntry*>(dlsym(FHandle.get(), kMakeEncoderEntry));
  // FHandle already holds the library here, so throwing from the constructor still releases the
  // handle through TClose.
  if (!FMake) throw Exception(LoaderError());
}

std::unique_ptr<TFrameEncoder> TEncoderModule::Make(TExportKind kind, const TEncoderSetup& setup,
                                                    TReplacingFile& file) const {
  std::unique_ptr<TFrameEncoder> made;
  FMake({kind, setup, file.TemporaryName(), file.Stream()}, made);
  return made;
}

std::filesystem::path EncoderModuleFile() {
  // The program's own path, never the working folder: a relative name would
  // load whatever lies there.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Exception("/proc/self/exe: " + error.message());
  // The ending is joined to the program's folder, and any ".." is resolved in the text alone:
  // /opt/app/bin with ../lib/x.so gives /opt/app/lib/x.so.
  return (program.parent_path() / KELVARO_ENCODER_MODULE).lexically_normal();
}

const TEncoderModule& EncodersFor(TExportKind kind) {
  static std::mutex lock;
  static std::unique_ptr<TEncoderModule> loaded;
  // Held during loading too, so that exports starting together load the library once.
  const std::scoped_lock guard(lock);
  if (!loaded) {
    // Names the library in the error message should EncoderModuleFile itself throw.
    std::string file = "libk360-encoders.so";
    try {
      file = EncoderModuleFile().string();
      // Assigned only once the constructor succeeds; after a failure it stays empty and the next
      // call tries again.
      loaded = std::make_unique<TEncoderModule>(file);
    } catch (const Exception& e) {
      throw EExportWrite(std::string("cannot export ") + KindEnding(kind) + ": the " +
                         (IsVideo(kind) ? "video" : "image") + " encoders (" + file +
                         ") could not be loaded: " + e.Message());
    }
  }
  return *loaded;
}
