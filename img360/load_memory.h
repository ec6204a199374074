// What a store would hold of a spin, told from the frames' headers without
// decoding them: for k360 info and for saying what fit mode needs.
#pragma once

#include <cstdint>
#include <string>

#include "img360/fit_size.h"

class TFrameSource;

struct TLoadMemory {
  int Frames = 0;            // frames whose header could be read
  std::int64_t Natural = 0;  // bytes of their BMP images at natural size
  std::int64_t Fitted = 0;   // the same fitted to the box
};

// Reads the source's frames (as many as a spin may have); a source whose
// frames cannot all be found counts those before the fault. Raises only when the source cannot be read at all.
TLoadMemory MeasureFrames(TFrameSource& source, TFrameSize box);
// The same for a .360 container.
TLoadMemory MeasureContainer(const std::string& fileName, TFrameSize box);

// Bytes in whole MiB, rounded up: what a user is told to have.
std::int64_t WholeMiB(std::int64_t bytes);
