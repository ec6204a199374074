#include "store_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "commands.h"
#include "exceptions.h"
#include "load_memory.h"
#include "tool_dialogs.h"

std::string FrameName(int index) { return "frame " + std::to_string(index); }

std::string MiBText(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
  return text;
}

namespace {

template <typename TOpen>
TStoreLoad LoadOpened(TBitmap360& store, TOpen open, const std::function<void(int)>& onFrame) {
  TStoreLoad load;
  try {
    load.Source = open();
  } catch (const EAbort&) {
    load.Opened = false;
    return load;
  } catch (const ECannotOpen& e) {
    load.Failure = std::current_exception();
    load.FailureFile = e.Path();
    return load;
  } catch (const Exception&) {
    // What cannot be played at all (a folder without JPEG files, a file that
    // is neither kind): the source's message names the path.
    load.Failure = std::current_exception();
    return load;
  }
  TWarningCollector warnings;
  store.OnImageLoaded = [&](TObject*) {
    load.Warnings.push_back(warnings.Take());
    if (onFrame) onFrame(store.Current());
  };
  try {
    store.LoadFrom(*load.Source);
  } catch (const EAbort&) {
    load.Opened = false;
  } catch (const Exception& e) {
    load.Failure = std::current_exception();
    load.OutOfMemory = dynamic_cast<const EOutOfMemory*>(&e) != nullptr;
    // A failure before the list is sized leaves the store empty: the count was at fault.
    if (store.Count() > 0) {
      load.FailureFrame = int(load.Warnings.size());
      load.Warnings.push_back(warnings.Take());
    }
    // A frame of its own file: that file is what failed.
    const auto* files = dynamic_cast<const TFileListSource*>(load.Source.get());
    if (files && load.FailureFrame != kWholeFile && std::size_t(load.FailureFrame) < files->Files().size()) {
      load.FailureFile = files->Files()[std::size_t(load.FailureFrame)];
      load.FailureFrame = kWholeFile;
    }
  }
  store.OnImageLoaded = nullptr;
  return load;
}

// A path that cannot be opened, found before the source is: said in the
// tool's words rather than the viewer's box.
std::exception_ptr FirstUnopenable(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return std::make_exception_ptr(ECannotOpen(path));
    ::close(handle);
  }
  return nullptr;
}

}  // namespace

TStoreLoad LoadThroughStore(TBitmap360& store, const std::vector<std::string>& paths,
                            const std::function<void(int)>& onFrame) {
  TStoreLoad load = LoadOpened(
      store,
      [&] {
        if (std::exception_ptr failure = FirstUnopenable(paths)) std::rethrow_exception(failure);
        return OpenFrameSource(paths);
      },
      onFrame);
  if (load.FailureFile.empty() && !paths.empty()) load.FailureFile = paths.front();
  return load;
}

TStoreLoad LoadContainerThroughStore(TBitmap360& store, const std::string& fileName) {
  TStoreLoad load = LoadOpened(store, [&] { return std::make_unique<TContainerSource>(fileName); }, {});
  if (load.FailureFile.empty()) load.FailureFile = fileName;
  return load;
}

int FailLoad(const TStoreLoad& load, const TBitmap360& store) {
  Fail(LoadFailureText(load.Failure, load.FailureFile, load.FailureFrame));
  if (load.OutOfMemory && store.FitWidth() == 0 && load.Source) {
    try {
      TLoadMemory memory = MeasureFrames(*load.Source, kViewerBox);
      std::fprintf(stderr, "k360: fit mode needs only %s (--fit %dx%d)\n", MiBText(memory.Fitted).c_str(),
                   kViewerBox.Width, kViewerBox.Height);
    } catch (const Exception&) {
    }
  }
  return 1;
}
