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
    // A failure before the list is sized leaves the store empty: the count was at fault.
    load.FailureWhere = store.Count() == 0 ? "frame count" : FrameName(int(load.Warnings.size()));
    if (store.Count() > 0) load.Warnings.push_back(warnings.Take());
  }
  store.OnImageLoaded = nullptr;
  return load;
}

int FailLoad(const TStoreLoad& load, const std::string& fileName, const TBitmap360& store) {
  Fail(load.FailureWhere + ": " + load.Failure);
  if (load.Failure == EOutOfMemory().Message() && store.FitWidth() == 0) {
    try {
      TLoadMemory memory = MeasureContainer(fileName, kViewerBox);
      std::fprintf(stderr, "k360: fit mode needs only %lld MB (--fit %dx%d)\n",
                   static_cast<long long>(WholeMiB(memory.Fitted)), kViewerBox.Width, kViewerBox.Height);
    } catch (const Exception&) {
    }
  }
  return 1;
}

TFrameSize TakeFitOption(TArgs& args) {
  TFrameSize box;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--fit") {
      if (i + 1 >= args.size()) throw EUsage("--fit needs a size, such as --fit 640x480");
      value = args[i + 1];
      args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
    } else if (args[i].rfind("--fit=", 0) == 0) {
      value = args[i].substr(6);
      args.erase(args.begin() + std::ptrdiff_t(i));
    } else {
      continue;
    }
    int width = 0, height = 0, used = 0;
    if (std::sscanf(value.c_str(), "%dx%d%n", &width, &height, &used) != 2 || used != int(value.size()) ||
        width < 1 || height < 1 || value[0] == '+' || value[0] == ' ')
      throw EUsage("--fit needs a size such as 640x480, not '" + value + "'");
    box = {width, height};
    --i;
  }
  return box;
}
