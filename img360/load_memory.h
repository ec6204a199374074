// What a store would hold of a container, told from the frames' headers
// without decoding them: for k360 info and for saying what fit mode needs.
#pragma once

#include <cstdint>
#include <string>

#include "fit_size.h"

struct TLoadMemory {
  int Frames = 0;             // frames whose header could be read
  std::int64_t Natural = 0;   // bytes of their BMP images at natural size
  std::int64_t Fitted = 0;    // the same fitted to the box
};

// Reads the file; a container that cannot be read to its end counts the
// frames before the fault. Raises only when the file cannot be read at all.
TLoadMemory MeasureContainer(const std::string& fileName, TFrameSize box);

// Bytes in whole MiB, rounded up: what a user is told to have.
std::int64_t WholeMiB(std::int64_t bytes);
