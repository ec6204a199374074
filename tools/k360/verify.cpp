// k360 verify: the spin (a container, a folder, JPEG files) loads as the
// viewer loads it, every frame without a warning.
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "store_load.h"

int RunVerify(const TArgs& arguments) {
  TArgs options = arguments;
  const TArgs named = TakeOperandsAfterDashes(options);
  TFrameSize box = TakeFitOption(options);
  const TArgs args = Operands(options, named);
  if (args.empty()) throw EUsage("give one container, a folder or JPEG files: verify PATH...");
  const std::string& fileName = args[0];
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  TStoreLoad load = LoadThroughStore(store, args);
  if (!load.Opened) return 1;
  bool clean = load.Succeeded();
  for (std::size_t i = 0; i < load.Warnings.size(); ++i) {
    for (const std::string& warning : load.Warnings[i]) {
      std::fprintf(stderr, "k360: %s: %s\n", FrameName(int(i)).c_str(), warning.c_str());
      clean = false;
    }
  }
  if (!load.Succeeded()) return FailLoad(load, store);
  if (!clean) return 1;
  std::printf("%s: %d frames, all decode cleanly\n", fileName.c_str(), store.Count());
  return 0;
}
