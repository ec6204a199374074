// k360 verify: the spin (a container, a folder, JPEG files) loads as the
// viewer loads it, every frame without a warning.
#include <cstdio>

#include "tools/k360/commands.h"
#include "tools/k360/options.h"
#include "tools/k360/spin_rows.h"
#include "tools/k360/store_load.h"

namespace {

// " in 3 rows of 12"; nothing for one row.
std::string InRows(const TSpinLayout& layout) {
  if (layout.Rows <= 1) return "";
  return " in " + std::to_string(layout.Rows) + " rows of " + std::to_string(layout.FramesPerRow);
}

}  // namespace

int RunVerify(const TArgs& arguments) {
  TFrameSize box;
  TOptionParser options;
  AddFitOption(options, box);
  const TArgs args = options.Parse(arguments);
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
  // A trailer the viewer would ignore loses the rows it was written for.
  const TSourceRows rows = RowsOf(*load.Source, store.Count());
  if (!rows.Note.empty()) return Fail(fileName + ": " + rows.Note + "; the frames are one row");
  // The viewer opens it, but a writer set bits this version does not know.
  if (!rows.Warning.empty()) return Fail(fileName + ": " + rows.Warning);
  if (!clean) return 1;
  std::printf("%s: %d frames%s, all decode cleanly\n", fileName.c_str(), store.Count(), InRows(rows.Layout).c_str());
  return 0;
}
