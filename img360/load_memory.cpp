#include "load_memory.h"

#include <vector>

#include "container360.h"
#include "exceptions.h"
#include "frame_decoder.h"
#include "frame_workers.h"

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
      TBytesReader datastream(image.Memory() + record.Offset, record.Length);
      TFrameShape shape = headers.ReadShape(datastream);
      memory.Natural += HeldFrameBytes(shape.Natural, shape.Gray);
      memory.Fitted += HeldFrameBytes(shape.Held, shape.Gray);
      ++memory.Frames;
    } catch (const Exception&) {
    }
  }
  return memory;
}

std::int64_t WholeMiB(std::int64_t bytes) { return (bytes + (std::int64_t(1) << 20) - 1) >> 20; }
