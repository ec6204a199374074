/*
 * Adds up what a spin's frames would take in memory, at natural size and fitted to a box, from
 * each located frame's shape.
 */
#include "img360/load_memory.h"

#include <algorithm>

#include "img360/frame_decoder.h"
#include "img360/frame_plan.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

TLoadMemory MeasureFrames(TFrameSource& source, TFrameSize box) {
  try {
    source.Locate(std::min(source.Count(), kInputLimits.SpinFrames));
  } catch (const Exception&) {
  }
  TFrameShapeReader shapes(source, {box.Width, box.Height});
  TLoadMemory memory;
  for (std::size_t i = 0; i < source.Located(); ++i) {
    try {
      // Read comes before the sums, so a frame whose shape cannot be read adds to none of them.
      const TFrameShape shape = shapes.Read(i);
      memory.Natural += HeldFrameBytes(shape.Natural, shape.Gray);
      memory.Fitted += HeldFrameBytes(shape.Held, shape.Gray);
      ++memory.Frames;
    } catch (const Exception&) {
    }
  }
  return memory;
}

TLoadMemory MeasureContainer(const std::string& fileName, TFrameSize box) {
  TContainerSource source(fileName);
  return MeasureFrames(source, box);
}

// Rounds up: 1048576 bytes give 1, 1048577 give 2.
std::int64_t WholeMiB(std::int64_t bytes) { return (bytes + (std::int64_t(1) << 20) - 1) >> 20; }
