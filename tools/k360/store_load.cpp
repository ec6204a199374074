/*
 * Loads a spin into a store and records the outcome instead of letting load errors escape. Both
 * public loaders hand an opener to one shared routine, which opens the source, feeds it to the
 * store and sorts aborts from failures. The failure reporter then turns that record into messages
 * and an exit code.
 */
#include "tools/k360/store_load.h"

#include <cstdio>

#include "img360/load_memory.h"
#include "platform/core/exceptions.h"
#include "tools/k360/commands.h"
#include "tools/k360/tool_dialogs.h"

std::string FrameName(int index) { return "frame " + std::to_string(index); }

std::string MiBText(std::int64_t bytes) {
  // Room enough: even the largest 64-bit count prints as 8796093022208.0 MiB. 1572864 bytes give
  // 1.5 MiB.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
  return text;
}

namespace {

template <typename TOpen>
TStoreLoad LoadOpened(TBitmap360& store, const std::string& fileName, TOpen open,
                      const std::function<void(int)>& onFrame) {
  TStoreLoad load;
  load.FailureFile = fileName;
  try {
    load.Source = open();
  } catch (const EAbort&) {
    // An abort is caught ahead of Exception, so it leaves Failure null and only clears Opened.
    load.Opened = false;
    return load;
  } catch (const Exception&) {
    // What cannot be played at all (a folder without JPEG files, a file that
    // is neither kind): the source's message names the path.
    load.Failure = std::current_exception();
    return load;
  }
  TWarningCollector warnings;
  // The callback refers to locals of this call, so it is taken off the store again before
  // returning, on the failure paths too.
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
    // Warnings gathered since the last stored frame go to the failing one, as an extra last entry;
    // an empty store gets none.
    if (store.Count() > 0) load.Warnings.push_back(warnings.Take());
  }
  store.OnImageLoaded = nullptr;
  return load;
}

}  // namespace

TStoreLoad LoadThroughStore(TBitmap360& store, const std::vector<std::string>& paths,
                            const std::function<void(int)>& onFrame) {
  // front() on an empty vector is undefined, hence the test. The path check runs inside the
  // opener, so what it throws ends up in Failure as well.
  return LoadOpened(
      store, paths.empty() ? std::string() : paths.front(),
      [&] {
        // Said in the tool's words rather than the viewer's box.
        CheckPathsOpen(paths);
        return OpenFrameSource(paths);
      },
      onFrame);
}

TStoreLoad LoadContainerThroughStore(TBitmap360& store, const std::string& fileName) {
  return LoadOpened(store, fileName, [&] { return std::make_unique<TContainerSource>(fileName); }, {});
}

int FailLoad(const TStoreLoad& load, const TBitmap360& store) {
  Fail(LoadFailureText(load.Failure, load.FailureFile));
  // Source is null when opening failed, and then there is nothing to measure.
  if (load.OutOfMemory && store.FitWidth() == 0 && load.Source) {
    // Measuring can fail as well; that drops only the hint, since the failure itself is already
    // printed.
    try {
      TLoadMemory memory = MeasureFrames(*load.Source, kViewerBox);
      std::fprintf(stderr, "k360: fit mode needs only %s (--fit %dx%d)\n", MiBText(memory.Fitted).c_str(),
                   kViewerBox.Width, kViewerBox.Height);
    } catch (const Exception&) {
    }
  }
  return 1;
}
