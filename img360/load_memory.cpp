#include "load_memory.h"

#include <vector>

#include "container360.h"
#include "exceptions.h"
#include "frame_decoder.h"

TLoadMemory MeasureContainer(const std::string& fileName, TFrameSize box) {
  TMemoryStream image;
  image.LoadFromFile(fileName);
  std::vector<TFrameRecord> records;
  try {
    ReadFrameRecords(image, ReadFrameCount(image), records);
  } catch (const Exception&) {
  }
  TFrameDecoder headers(nullptr);
  headers.OnWarning = [](const std::string&) {};
  headers.SetFitBox(box.Width, box.Height);
  TLoadMemory memory;
  for (const TFrameRecord& record : records) {
    try {
      TFrameShape shape = headers.ReadShape({image.Memory() + record.Offset, std::size_t(record.Length)});
      memory.Natural += HeldFrameBytes(shape.Natural, shape.Gray);
      memory.Fitted += HeldFrameBytes(shape.Held, shape.Gray);
      ++memory.Frames;
    } catch (const Exception&) {
    }
  }
  return memory;
}

std::int64_t WholeMiB(std::int64_t bytes) { return (bytes + (std::int64_t(1) << 20) - 1) >> 20; }
