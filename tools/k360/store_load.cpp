#include "store_load.h"

#include <cstdio>

#include "commands.h"
#include "exceptions.h"
#include "load_memory.h"
#include "tool_dialogs.h"

std::string FrameName(int index) { return "frame " + std::to_string(index); }

namespace {

template <typename TOpen>
TStoreLoad LoadOpened(TBitmap360& store, TOpen open, const std::function<void(int)>& onFrame) {
  TStoreLoad load;
  try {
    load.Source = open();
  } catch (const EAbort&) {
    load.Opened = false;
    return load;
  } catch (const Exception& e) {
    load.Failure = e.Message();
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
    load.Failure = e.Message();
    load.OutOfMemory = dynamic_cast<const EOutOfMemory*>(&e) != nullptr;
    // A failure before the list is sized leaves the store empty: the count was at fault.
    load.FailureWhere = store.Count() == 0 ? "frame count" : FrameName(int(load.Warnings.size()));
    if (store.Count() > 0) load.Warnings.push_back(warnings.Take());
  }
  store.OnImageLoaded = nullptr;
  return load;
}

}  // namespace

TStoreLoad LoadThroughStore(TBitmap360& store, const std::vector<std::string>& paths,
                            const std::function<void(int)>& onFrame) {
  return LoadOpened(store, [&] { return OpenFrameSource(paths); }, onFrame);
}

TStoreLoad LoadContainerThroughStore(TBitmap360& store, const std::string& fileName) {
  return LoadOpened(
      store,
      [&]() -> std::unique_ptr<TFrameSource> {
        try {
          return std::make_unique<TContainerSource>(fileName);
        } catch (const ECannotOpen&) {
          RaiseLoadFailure(std::current_exception());
        }
      },
      {});
}

int FailLoad(const TStoreLoad& load, const TBitmap360& store) {
  Fail(load.FailureWhere.empty() ? load.Failure : load.FailureWhere + ": " + load.Failure);
  if (load.OutOfMemory && store.FitWidth() == 0 && load.Source) {
    try {
      TLoadMemory memory = MeasureFrames(*load.Source, kViewerBox);
      std::fprintf(stderr, "k360: fit mode needs only %lld MB (--fit %dx%d)\n",
                   static_cast<long long>(WholeMiB(memory.Fitted)), kViewerBox.Width, kViewerBox.Height);
    } catch (const Exception&) {
    }
  }
  return 1;
}
