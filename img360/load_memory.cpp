#include "load_memory.h"

#include <vector>

#include "container_file.h"
#include "exceptions.h"
#include "frame_decoder.h"

TLoadMemory MeasureContainer(const std::string& fileName, TFrameSize box) {
  TContainerFile file(fileName);
  std::vector<TFrameRecord> records;
  try {
    file.ReadRecords(file.ReadCount(), records);
  } catch (const Exception&) {
  }
  TFrameShapeReader shapes(file, box);
  TLoadMemory memory;
  for (const TFrameRecord& record : records) {
    try {
      TFrameShape shape = shapes.Read(record);
      memory.Natural += HeldFrameBytes(shape.Natural, shape.Gray);
      memory.Fitted += HeldFrameBytes(shape.Held, shape.Gray);
      ++memory.Frames;
    } catch (const Exception&) {
    }
  }
  return memory;
}

std::int64_t WholeMiB(std::int64_t bytes) { return (bytes + (std::int64_t(1) << 20) - 1) >> 20; }
