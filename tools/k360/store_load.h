// Loading a container through the store as the viewer does, keeping what the
// tool needs to say about each frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bitmap360.h"
#include "fit_size.h"

struct TStoreLoad {
  bool Opened = true;                               // false: the store's own message was shown
  std::vector<std::vector<std::string>> Warnings;   // per frame loaded, and the failing one
  std::string Failure;                              // empty when the load succeeded
  bool OutOfMemory = false;                         // the failure was the memory a load may take
  std::string FailureWhere;                         // "frame count" or "frame N"
  bool Succeeded() const { return Opened && Failure.empty(); }
};

// Loads the file into the store. onFrame, when given, runs after each frame is
// stored, with its index. Nothing escapes but std::bad_alloc.
TStoreLoad LoadThroughStore(TBitmap360& store, const std::string& fileName,
                            const std::function<void(int)>& onFrame = {});

// "frame 7"
std::string FrameName(int index);

// Says the load's failure on standard error and returns 1. When the load ran
// out of its budget at natural size, says too what fit mode needs.
int FailLoad(const TStoreLoad& load, const std::string& fileName, const TBitmap360& store);
