#include "store_load.h"

#include <cstdio>

#include "commands.h"
#include "exceptions.h"
#include "load_memory.h"
#include "tool_dialogs.h"

std::string FrameName(int index) { return "frame " + std::to_string(index); }

TStoreLoad LoadThroughStore(TBitmap360& store, const std::string& fileName,
                            const std::function<void(int)>& onFrame) {
  TStoreLoad load;
  TWarningCollector warnings;
  store.OnImageLoaded = [&](TObject*) {
    load.Warnings.push_back(warnings.Take());
    if (onFrame) onFrame(store.Current());
  };
  try {
    store.LoadFromFile(fileName);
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

int FailLoad(const TStoreLoad& load, const std::string& fileName, const TBitmap360& store) {
  Fail(load.FailureWhere + ": " + load.Failure);
  if (load.OutOfMemory && store.FitWidth() == 0) {
    try {
      TLoadMemory memory = MeasureContainer(fileName, kViewerBox);
      std::fprintf(stderr, "k360: fit mode needs only %lld MB (--fit %dx%d)\n",
                   static_cast<long long>(WholeMiB(memory.Fitted)), kViewerBox.Width, kViewerBox.Height);
    } catch (const Exception&) {
    }
  }
  return 1;
}
