// Loading a spin through the store as the viewer does, keeping what the tool
// needs to say about each frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "img360/bitmap360.h"
#include "img360/fit_size.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"

struct TStoreLoad {
  std::unique_ptr<TFrameSource> Source;            // what was opened; null when nothing could be
  bool Opened = true;                              // false: the store's own message was shown
  std::vector<std::vector<std::string>> Warnings;  // per frame loaded, and the failing one
  std::exception_ptr Failure;                      // null when the load succeeded
  bool OutOfMemory = false;                        // the failure was the memory a load may take
  std::string FailureFile;                         // the path given, where the failure names none
  bool Succeeded() const { return Opened && !Failure; }
};

// Opens the paths as the viewer opens them (a .360, a folder, JPEG files) and
// loads them into the store. onFrame, when given, runs after each frame is
// stored, with its index. Nothing escapes but std::bad_alloc.
TStoreLoad LoadThroughStore(TBitmap360& store, const std::vector<std::string>& paths,
                            const std::function<void(int)>& onFrame = {});
// The same for one file read as a container, whatever its name.
TStoreLoad LoadContainerThroughStore(TBitmap360& store, const std::string& fileName);

// "frame 7"
std::string FrameName(int index);

// "62.8 MiB": the one unit the tool gives sizes in, beside the exact bytes.
std::string MiBText(std::int64_t bytes);

// Says the load's failure on standard error, one line naming the file
// (LoadFailureText), and returns 1. When the load ran
// out of its budget at natural size, says too what fit mode needs.
int FailLoad(const TStoreLoad& load, const TBitmap360& store);
